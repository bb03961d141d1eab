#pragma once
// Who a registration customer is and which membership they want ("Standard", "LowClass" or
// "Vip"). Scene fields: Name, Surname, State.
#include "platform/scene/TypeRegistry.h"

class Registerinfo : public ih::Component {
public:
    static constexpr const char* type_name = "Registerinfo";
    static void describe(ih::Describe<Registerinfo>& d) {
        d.field("Name", &Registerinfo::Name).field("Surname", &Registerinfo::Surname).field("State", &Registerinfo::State);
    }

    std::string Name;
    std::string Surname;
    std::string State;
};
