/*
 * Converts JSON to field values, unpacks method arguments and keeps the table of component types.
 * The readers check a value before assigning it, so a refused one throws FieldError and leaves the
 * variable as it was. A type is added with a copy of its base's fields and methods, which its own
 * Reflect then extends, so lookups by name need not walk the base chain. That makes order matter:
 * a base must be fully registered before the types derived from it.
 */
#include "engine/core/reflection.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/world.h"

namespace ss {

const char* JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value of another kind";
    }
}

namespace {
[[noreturn]] void Expected(const char* what, const Json& j) {
    throw FieldError(std::string("expected ") + what + ", got " + JsonTypeName(j));
}
float Number(const Json& j) {
    if (!j.is_number()) Expected("a number", j);
    // A double past float's range does not convert (undefined behaviour), it is refused.
    double d = j.get<double>();
    // The isfinite test is needed because NaN would pass the comparison: NaN > max is false.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw FieldError("number out of range");
    return static_cast<float>(d);
}
std::vector<float> Numbers(const Json& j, size_t minN, size_t maxN, const char* what) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) Expected(what, j);
    std::vector<float> out;
    for (const Json& e : j) out.push_back(Number(e));
    return out;
}
}  // namespace

void FieldTraits<int>::FromJson(int& v, const Json& j, FieldContext&) {
    // is_number_integer is also true for unsigned values, so these go first: read as int64_t,
    // 18446744073709551615 would turn into -1 and pass the range check.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) throw FieldError("integer out of range");
        v = static_cast<int>(j.get<uint64_t>());
        return;
    }
    if (j.is_number_integer()) {
        auto n = j.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) throw FieldError("integer out of range");
        v = static_cast<int>(n);
        return;
    }
    Expected("an integer", j);
}
void FieldTraits<float>::FromJson(float& v, const Json& j, FieldContext&) {
    v = Number(j);
}
void FieldTraits<double>::FromJson(double& v, const Json& j, FieldContext&) {
    if (!j.is_number()) Expected("a number", j);
    v = j.get<double>();
}
void FieldTraits<bool>::FromJson(bool& v, const Json& j, FieldContext&) {
    if (!j.is_boolean()) Expected("true or false", j);
    v = j.get<bool>();
}
void FieldTraits<std::string>::FromJson(std::string& v, const Json& j, FieldContext&) {
    if (!j.is_string()) Expected("a string", j);
    v = j.get<std::string>();
}
void FieldTraits<Vector2>::FromJson(Vector2& v, const Json& j, FieldContext&) {
    auto n = Numbers(j, 2, 2, "[x, y]");
    v = {n[0], n[1]};
}
void FieldTraits<Vector3>::FromJson(Vector3& v, const Json& j, FieldContext&) {
    auto n = Numbers(j, 3, 3, "[x, y, z]");
    v = {n[0], n[1], n[2]};
}
void FieldTraits<Quaternion>::FromJson(Quaternion& v, const Json& j, FieldContext&) {
    auto n = Numbers(j, 3, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    // Only the four-number form is normalized, so its input need not have unit length. ToJson
    // writes Euler angles whichever form was read.
    v = n.size() == 3 ? Quaternion::Euler(n[0], n[1], n[2]) : Quaternion{n[0], n[1], n[2], n[3]}.normalized();
}
Json FieldTraits<Quaternion>::ToJson(const Quaternion& v, FieldContext&) {
    Vector3 e = v.eulerAngles();
    return Json::array({e.x, e.y, e.z});
}
void FieldTraits<Color>::FromJson(Color& v, const Json& j, FieldContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int read = 0;
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        if (ok) {
            // Each %2x takes up to two hex digits, and the count tells whether all the pairs were
            // read. "#ff8000" gives 3 with r = 255, g = 128, b = 0, and a keeps its preset 255, so
            // the colour is opaque.
            read = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a);
            ok = read == (s.size() == 7 ? 3 : 4);
        }
        if (!ok) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    auto n = Numbers(j, 3, 4, "a colour [r, g, b(, a)]");
    v = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

namespace detail {
// Takes the first match in the object's component order. A named type also matches types derived
// from it, and the component must still pass isT, since the name may be of a type that does not
// fit the reference. An unknown name throws, while no match returns null and leaves the error to
// the caller.
Component* FindComponentForRef(GameObject& object, std::string_view typeName,
                               const std::function<bool(Component*)>& isT) {
    const TypeInfo* wanted = nullptr;
    if (!typeName.empty()) {
        wanted = object.world().registry().Find(typeName);
        if (!wanted) throw FieldError("unknown component type #" + std::string(typeName));
    }
    for (Component* c : object.components())
        if ((!wanted || c->type().IsA(*wanted)) && isT(c)) return c;
    return nullptr;
}

// get_if matches only the exact alternative held, so each conversion is spelled out: a bool
// becomes 0 or 1, but a float is refused rather than truncated.
int ArgToInt(const MethodArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    throw ArgError("expected an integer argument");
}
// An int widens to float, but a bool is refused here although ArgToInt takes one.
float ArgToFloat(const MethodArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    throw ArgError("expected a number argument");
}
bool ArgToBool(const MethodArg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    throw ArgError("expected a boolean argument");
}
std::string ArgToString(const MethodArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    throw ArgError("expected a string argument");
}
// No argument counts as null, and so does a handle whose target is gone, so methods taking an
// object must expect null.
GameObject* ArgToObject(const MethodArg& a) {
    if (auto* r = std::get_if<Ref<GameObject>>(&a)) return r->Get();
    if (std::holds_alternative<std::monostate>(a)) return nullptr;
    throw ArgError("expected an object argument");
}
}  // namespace detail

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
    }
    return "?";
}

// Search direction does not matter here: TypeBuilder replaces an inherited field of the same name
// in place, so a name occurs once.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const FieldInfo& f : fields_)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    // Derived types come last, so search backwards: an override wins.
    for (auto it = methods_.rbegin(); it != methods_.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

void Transform::Reflect(TypeBuilder<Transform>& t) {
    t.Method("SetActive", &Transform::SetObjectActive);
}

void Behaviour::Reflect(TypeBuilder<Behaviour>& t) {
    // Loading and copying go through the setter, so its effects happen then too.
    t.Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
}

Registry::Registry() {
    // The root goes in through Add directly, because Register requires a base that is already in
    // the table.
    Add("Component", typeid(Component), nullptr);
}

TypeInfo& Registry::Add(std::string name, std::type_index type, const TypeInfo* base) {
    if (byName_.count(name)) throw std::logic_error("component type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name_ = name;
    info->cppType_ = type;
    info->base_ = base;
    if (base) {
        info->fields_ = base->fields_;
        info->methods_ = base->methods_;
    }
    // Taken before info is moved into byName_, which owns the TypeInfo; byType_ only points at it.
    TypeInfo* p = info.get();
    byType_[type] = p;
    byName_.emplace(std::move(name), std::move(info));
    return *p;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The map is sorted by key, so the types come out in name order.
std::vector<const TypeInfo*> Registry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

}  // namespace ss
