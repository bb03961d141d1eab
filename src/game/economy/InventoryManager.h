#pragma once
// Behind the placement panel's buttons: puts a bought machine of a kind on the selected spot,
// or shows the no-item panel when none of that kind is owned. The first machine ever placed
// calls the first customer to the front desk.
#include "platform/scene/TypeRegistry.h"

class InventoryManager : public ih::Component {
public:
    static constexpr const char* type_name = "InventoryManager";
    static void describe(ih::Describe<InventoryManager>& d);

    void OnPlaceBtn(int Index);
    bool CheckIfItCanPLace(int Type);
    void DedecutItemPlaced(int Index);

private:
    bool ReturnValue = false;
};
