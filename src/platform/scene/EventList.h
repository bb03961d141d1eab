#pragma once
// Configured event lists: calls written in the scene file and run in order when fired.
//
//   "OnClick": [
//     {"target": "@Canvas/ShopPanel", "call": "set_active", "arg": false},
//     {"target": "@Managers:BuyManager", "call": "OnBuyCLick", "arg": 2}
//   ]
//
// A call is `set_active` on an object, or a registered operation of a component with no argument
// or one boolean, integer, number, string, object ("@Path") or colour argument. Targets are checked when
// the scene loads; a target removed since is skipped with an error line.
#include <string>
#include <vector>

#include "platform/scene/TypeRegistry.h"
#include "platform/scene/Value.h"

namespace ih {

class Log;

struct EventCall {
    ObjectRef object;        // set for set_active
    ComponentRef component;  // set for operations
    std::string operation;
    const OpInfo* op = nullptr;
    Value arg;
};

struct EventList {
    std::vector<EventCall> calls;

    void invoke(Log& log) const;
    bool calls_operation(const std::string& operation) const;
    // Whether one call names `operation` with an argument whose text is `arg`.
    bool calls_operation(const std::string& operation, const std::string& arg) const;
};

template <>
struct FieldCodec<EventList> {
    static void load(EventList& out, const Json& j, LoadContext& ctx);
    static void copy(const EventList& src, EventList& dst, const CopyMap& map);
    static Value value(const EventList& list) { return static_cast<int>(list.calls.size()); }
};

}  // namespace ih
