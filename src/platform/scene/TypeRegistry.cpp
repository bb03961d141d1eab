/*
 * Looks up types, fields and operations by name, and converts field values from JSON to typed
 * values and on to display text. The loaders check kind, length and range before they return a
 * value, and report a mismatch by throwing FieldError. Vectors and rotations become plain strings,
 * while value_text turns whatever a Value holds into text.
 */
#include "platform/scene/TypeRegistry.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/scene/Transform.h"

namespace ih {

// The result points into the vector, so adding a field afterwards can leave it dangling.
const FieldInfo* TypeInfo::field(const std::string& field_name) const {
    for (auto& f : fields)
        if (f.name == field_name) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& op_name) const {
    for (auto& o : ops)
        if (o.name == op_name) return &o;
    return nullptr;
}

// The registry owns each TypeInfo through its own pointer, so a result stays valid while more
// types are added.
const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

const char* to_string(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Bool: return "a boolean";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::String: return "a string";
        case ArgKind::Object: return "an object reference";
        case ArgKind::Color: return "a colour";
    }
    return "?";
}

// Wording for the "got ..." part of errors. 3.0 counts as a number and not an integer, so an int
// field refuses it.
std::string json_kind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

float load_float(const Json& j) {
    // Checked as a double: casting one beyond a float's range is undefined.
    double d = j.get<double>();
    // 1e39 is a finite double but lies beyond the largest float, about 3.4e38, so it is refused
    // here.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        throw FieldError("numbers must be finite and within a float's range");
    return static_cast<float>(d);
}

namespace {

template <int N>
glm::vec<N, float> load_floats(const Json& j) {
    // The length must match exactly: a shorter array is not padded and a longer one is not cut.
    if (!j.is_array() || j.size() != N)
        throw FieldError("expected an array of " + std::to_string(N) + " numbers, got " + json_kind(j));
    glm::vec<N, float> v(0.0f);
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) throw FieldError("expected an array of " + std::to_string(N) + " numbers");
        v[i] = load_float(j[i]);
    }
    return v;
}

std::string format_float(float f) {
    char buf[32];
    // %g keeps six significant digits, so 0.1f prints as 0.1 and 1234567 as 1.23457e+06. The text
    // is for reading and may not restore the exact float.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

}  // namespace

glm::vec2 load_vec2(const Json& j) { return load_floats<2>(j); }
glm::vec3 load_vec3(const Json& j) { return load_floats<3>(j); }
glm::vec4 load_vec4(const Json& j) { return load_floats<4>(j); }

Color load_color(const Json& j) {
    if (j.is_string()) {
        auto c = parse_color(j.get<std::string>());
        if (!c) throw FieldError("unknown colour \"" + j.get<std::string>() + "\" (use #RRGGBB, #RRGGBBAA or a name)");
        return *c;
    }
    // Three numbers give an opaque colour. Components are checked only as floats, not limited to 0
    // to 1; an array of another length falls through to the error below.
    if (j.is_array() && j.size() == 3) {
        auto v = load_floats<3>(j);
        return {v.x, v.y, v.z, 1.0f};
    }
    if (j.is_array() && j.size() == 4) {
        auto v = load_floats<4>(j);
        return {v.x, v.y, v.z, v.w};
    }
    throw FieldError("expected a colour (\"#RRGGBB\" or [r, g, b(, a)]), got " + json_kind(j));
}

// Reads n consecutive floats starting at v, so callers pass the address of a vector's first
// component. (1, 0.5, 0) becomes "1 0.5 0".
std::string vec_text(const float* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += format_float(v[i]);
    }
    return s;
}

void FieldCodec<glm::quat>::load(glm::quat& out, const Json& j, LoadContext&) {
    out = quat_from_euler_degrees(load_vec3(j));
}

// The angles are recovered from the quaternion and can differ from those loaded: a yaw of 270
// reads back as about -90.
Value FieldCodec<glm::quat>::value(const glm::quat& q) {
    glm::vec3 e = euler_degrees_from_quat(q);
    return vec_text(&e.x, 3);
}

// An empty or dead reference gives "null", the same text as a string holding that word, so the
// text alone does not tell them apart.
std::string value_text(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return format_float(f); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const ObjectRef& r) const { return r.alive() ? r->path() : "null"; }
        std::string operator()(const Color& c) const { return color_text(c); }
        std::string operator()(const ComponentRef& r) const {
            // A Button on Key below Gym reads "Gym/Key:Button".
            return r.alive() ? r->object().path() + ":" + r->type().name : "null";
        }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace ih
