#pragma once
// An animation controller with boolean parameters ("Idle", "Walk"...). The renderer poses the
// figure from them. Field set by the scene: "parameters", the names that start true.
#include <map>

#include "platform/scene/TypeRegistry.h"

namespace ih {

class Animator : public Component {
public:
    static constexpr const char* type_name = "Animator";
    static void describe(Describe<Animator>& d) { d.field("parameters", &Animator::parameters); }

    std::vector<std::string> parameters;

    void on_create() override {
        for (auto& p : parameters) values_[p] = true;
    }
    bool get_bool(const std::string& name) const;
    void set_bool(const std::string& name, bool value);

private:
    std::map<std::string, bool> values_;
};

}  // namespace ih
