#pragma once
// A loosely typed value: event-list arguments, delayed-call arguments and the fields that
// scenarios read. Never used on a per-frame path.
#include <string>
#include <variant>

#include <glm/glm.hpp>

#include "platform/scene/Color.h"
#include "platform/scene/Handle.h"

namespace ih {

enum class ArgKind { None, Bool, Int, Float, String, Object, Color };

const char* to_string(ArgKind kind);

using Value = std::variant<std::monostate, bool, int, float, std::string, ObjectRef, ComponentRef, Color>;

// Text of a value as scenarios print and compare it: integers in decimal, floats shortest,
// booleans true/false, strings as they are, objects by path ("null" when dead or unset).
std::string value_text(const Value& v);

}  // namespace ih
