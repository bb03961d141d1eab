#pragma once
// "Type.Field[.Field][i]": a field of a scene's component, named the way scenarios and tools name
// it and read through the type tables. The first part is the first component of that type in
// the tree (inactive objects too, in scene order); each further part is a field of the component
// reached so far, followed through references, or, on an object, one of its components. Every
// object also reads "active" and "position" (world), every component "enabled". An array field
// named last without an index reads as the list of its entries.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/Value.h"

namespace ih {

class Component;
class SceneObject;

// A path that names nothing; the text says why, quoting the path.
struct FieldPathError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FieldValues {
    std::vector<Value> values;
    bool list = false;  // an array field named without an index
};

class FieldPath {
public:
    explicit FieldPath(std::string text);

    // Throws FieldPathError when a part names nothing or an index is bad or past the end.
    FieldValues read(const std::vector<std::unique_ptr<SceneObject>>& roots) const;

private:
    // Follows one part after the first from `current`. False when the part was an array read
    // whole: its entries are in `out` and the path ends there.
    bool step(Value& current, std::size_t part, FieldValues& out) const;

    std::string text_;
    std::vector<std::string> parts_;
};

// The object a value names: itself, or the one a component sits on; null when dead or neither.
SceneObject* value_object(const Value& v);

}  // namespace ih
