/*
 * Turns a JSON array of calls into resolved EventCalls, fires them in order and remaps their
 * references when a list is copied. Loading splits on the operation name: set_active fills the
 * object handle, while other operations fill the component handle and the operation pointer.
 * invoke makes the same split, so both must agree on which handle is set. Arguments are converted
 * at load to the kind the operation declares, which leaves only the target's liveness to check
 * when firing.
 */
#include "platform/scene/EventList.h"

#include "platform/log/Log.h"

namespace ih {

// Each handle is resolved when its turn comes, so a call that removes a later call's target leads
// to an error line there. A missing target skips that one call and the rest still run.
void EventList::invoke(Log& log) const {
    // Copy: a call may reload the scene or change the list's owner.
    auto snapshot = calls;
    for (auto& call : snapshot) {
        // set_active has no OpInfo, so op is null for it and this branch must come before the call
        // through op.
        if (call.operation == "set_active") {
            if (SceneObject* obj = call.object.get()) {
                // std::get throws if the argument holds another type; load guarantees a bool for
                // set_active, and code that fills a list by hand must do the same.
                obj->set_active(std::get<bool>(call.arg));
            } else {
                log.error("Event list: the object of set_active is gone");
            }
            continue;
        }
        Component* c = call.component.get();
        if (!c) {
            log.error("Event list: the target of " + call.operation + " is gone");
            continue;
        }
        // op is non-null for lists that came through load, which rejects operations the
        // component's type does not have.
        call.op->call(*c, call.arg);
    }
}

bool EventList::calls_operation(const std::string& operation) const {
    for (auto& c : calls)
        if (c.operation == operation) return true;
    return false;
}

// Both texts must match on the same call; an operation matching in one call and an argument in
// another do not count.
bool EventList::calls_operation(const std::string& operation, const std::string& arg) const {
    for (auto& c : calls)
        if (c.operation == operation && value_text(c.arg) == arg) return true;
    return false;
}

namespace {

// Kinds are checked strictly: 1 is not taken as a boolean, nor 2.0 as an integer. An omitted
// argument arrives here as null, which is what None requires.
Value load_arg(ArgKind kind, const Json& j, LoadContext& ctx) {
    switch (kind) {
        case ArgKind::None:
            if (!j.is_null()) throw FieldError("this operation takes no argument");
            return Value();
        case ArgKind::Bool:
            if (!j.is_boolean()) throw FieldError("the argument must be true or false");
            return Value(j.get<bool>());
        case ArgKind::Int:
            if (!j.is_number_integer()) throw FieldError("the argument must be an integer");
            // Non-negative numbers are stored unsigned, and one above the int64 range would turn
            // negative if read as signed and could pass the check. So 3000000000 is compared
            // unsigned and rejected, while -5 takes the signed branch.
            if (j.is_number_unsigned() ? j.get<uint64_t>() > INT32_MAX
                                       : j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX)
                throw FieldError("the argument is out of an integer's range");
            return Value(j.get<int>());
        case ArgKind::Float:
            if (!j.is_number()) throw FieldError("the argument must be a number");
            return Value(load_float(j));
        case ArgKind::String:
            if (!j.is_string()) throw FieldError("the argument must be a string");
            return Value(j.get<std::string>());
        case ArgKind::Object:
            if (!j.is_string()) throw FieldError("the argument must be a reference \"@Path\"");
            return Value(ctx.resolve_object(j.get<std::string>()));
        case ArgKind::Color:
            return Value(load_color(j));
    }
    return Value();
}

}  // namespace

// Replaces the old list. When entry i fails, the error is prefixed with its position, such as
// "[1]: ", and the entries before it stay in the list.
void FieldCodec<EventList>::load(EventList& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected an array of calls, got " + json_kind(j));
    out.calls.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        std::string where = "[" + std::to_string(i) + "]: ";
        try {
            if (!e.is_object()) throw FieldError("expected {\"target\": ..., \"call\": ...}");
            for (auto it = e.begin(); it != e.end(); ++it)
                if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
                    throw FieldError("unknown key \"" + it.key() + "\" (target, call, arg)");
            if (!e.contains("target") || !e["target"].is_string()) throw FieldError("\"target\" must be a reference");
            if (!e.contains("call") || !e["call"].is_string()) throw FieldError("\"call\" must name an operation");
            EventCall call;
            call.operation = e["call"].get<std::string>();
            std::string target = e["target"].get<std::string>();
            Json arg = e.contains("arg") ? e["arg"] : Json();
            if (call.operation == "set_active") {
                // A colon marks a component target, as in "@Managers:BuyManager". Targets starting
                // with "@template:" carry a colon of their own, so they are left to
                // resolve_object.
                if (target.find(':') != std::string::npos && target.rfind("@template:", 0) != 0)
                    throw FieldError("set_active is called on an object, not on a component");
                call.object = ctx.resolve_object(target);
                call.arg = load_arg(ArgKind::Bool, arg, ctx);
            } else {
                // The filter accepts any component, so the type named in the target, if there is
                // one, is what narrows the choice.
                call.component = ctx.resolve_component(target, [](Component&) { return true; }, "a component");
                const TypeInfo& type = call.component->type();
                call.op = type.op(call.operation);
                if (!call.op) throw FieldError(type.name + " has no operation \"" + call.operation + "\"");
                try {
                    call.arg = load_arg(call.op->arg, arg, ctx);
                } catch (const FieldError& err) {
                    // Adds the operation and the kind it expects; the outer handler then puts the
                    // entry's position in front.
                    throw FieldError(type.name + "." + call.operation + " takes " + to_string(call.op->arg) +
                                     ": " + err.what());
                }
            }
            out.calls.push_back(std::move(call));
        } catch (const FieldError& err) {
            throw FieldError(where + err.what());
        }
    }
}

// Copies the list, then passes its handles through the map. op is kept as it is because it was
// looked up on the component's type, not on the instance.
void FieldCodec<EventList>::copy(const EventList& src, EventList& dst, const CopyMap& map) {
    dst = src;
    for (auto& call : dst.calls) {
        call.object = map.map_object(call.object);
        call.component = map.map_component(call.component);
        // An object argument is a reference too; it is the one reference kind load_arg produces.
        if (auto* obj = std::get_if<ObjectRef>(&call.arg)) *obj = map.map_object(*obj);
    }
}

}  // namespace ih
