/*
 * Turns JSON binding entries into checked calls on components, and runs them when a control fires.
 * Reading resolves the target, finds a component that has the method, and converts the argument to
 * the kind that method takes, so a mismatch surfaces as a FieldError. Invoking searches for the
 * receiver again through the same FindReceiver, because the target or its components can change
 * after loading. Writing and copying handle the object references inside a binding separately from
 * its plain values.
 */
#include "engine/ui/ui_binding.h"

#include "engine/core/world.h"

namespace ss {

namespace {

// The first component of `object` that has `method`, restricted to `typeName` when given.
Component* FindReceiver(GameObject& object, std::string_view typeName, std::string_view method) {
    // An unregistered type name yields no receiver, rather than falling back to a search of all
    // components.
    const TypeInfo* wanted = nullptr;
    if (!typeName.empty()) {
        wanted = object.world().registry().Find(typeName);
        if (!wanted) return nullptr;
    }
    // IsA also accepts components derived from the wanted type. With several matches, the earliest
    // in the object's component order receives the call.
    for (Component* c : object.components())
        if ((!wanted || c->type().IsA(*wanted)) && c->type().FindMethod(method)) return c;
    return nullptr;
}

const char* KindPhrase(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::String:
            return "a string";
        case ArgKind::Object:
            return "an object path";
        case ArgKind::None:
            break;
    }
    return "nothing";
}

std::string Describe(const UiBinding& b) {
    return (b.component.empty() ? std::string() : b.component + ".") + b.method;
}

}  // namespace

Component* UiBinding::Receiver() const {
    GameObject* obj = target.Get();
    return obj ? FindReceiver(*obj, component, method) : nullptr;
}

bool UiBinding::Invoke(World& world, const MethodArg* value, std::string_view where) const {
    // The target is held as a Ref and can be gone by now, so it is read once and tested before
    // use.
    GameObject* obj = target.Get();
    if (!obj) {
        world.log().Error(std::string(where) + ": the target of " + Describe(*this) + " is gone");
        return false;
    }
    Component* c = FindReceiver(*obj, component, method);
    if (!c) {
        world.log().Error(std::string(where) + ": no component with method " + Describe(*this) + " on " +
                          obj->path());
        return false;
    }
    // Controls without a value pass null here. The test must come before the call below, which
    // dereferences the pointer for dynamic bindings.
    if (dynamic && !value) {
        world.log().Error(std::string(where) + ": " + Describe(*this) +
                          " wants the control's value, but this control has none");
        return false;
    }
    // A dynamic binding ignores its stored argument and a static one ignores the control's value:
    // a toggle switched on passes true to the first, while the second still gets, say, its stored
    // 3.
    return world.CallMethod(*c, method, dynamic ? *value : arg);
}

void InvokeBindings(World& world, const std::vector<UiBinding>& list, const MethodArg* value,
                    std::string_view where) {
    // A callback may change the list (a prefab swap, a reload); walk a copy.
    std::vector<UiBinding> calls = list;
    // The result is ignored, so a binding that fails logs its error and the later ones still run.
    for (const UiBinding& b : calls) b.Invoke(world, value, where);
}

// Everything is gathered in a local binding and moved into `v` at the very end, so a FieldError
// leaves `v` as it was. The target must be resolved first: both the component check and the method
// search work through that object.
void FieldTraits<UiBinding>::FromJson(UiBinding& v, const Json& j, FieldContext& ctx) {
    if (!j.is_object()) throw FieldError(std::string("expected a binding object, got ") + JsonTypeName(j));
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "component" && key != "method" && key != "arg" && key != "dynamic")
            throw FieldError("unknown key \"" + key +
                             "\" (expected target, component, method, arg, dynamic)");
    UiBinding b;
    auto target = j.find("target");
    if (target == j.end() || !target->is_string()) throw FieldError("target: expected an object path");
    GameObject* obj;
    try {
        obj = ctx.ResolveObject(target->get<std::string>());
    } catch (const FieldError& e) {
        // Rethrown with the key in front, so the message tells a bad target from a bad object
        // argument.
        throw FieldError(std::string("target: ") + e.what());
    }
    b.target = obj;
    if (auto c = j.find("component"); c != j.end()) {
        if (!c->is_string()) throw FieldError("component: expected a component type name");
        b.component = c->get<std::string>();
        // Checked apart from the method search, so a misspelled type is reported as such and not
        // as a missing method.
        if (!b.component.empty() && !obj->world().registry().Find(b.component))
            throw FieldError("component: unknown component type \"" + b.component + "\"");
    }
    auto method = j.find("method");
    if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
        throw FieldError("method: expected a method name");
    b.method = method->get<std::string>();
    if (auto d = j.find("dynamic"); d != j.end()) {
        if (!d->is_boolean()) throw FieldError("dynamic: expected true or false");
        b.dynamic = d->get<bool>();
    }

    Component* receiver = FindReceiver(*obj, b.component, b.method);
    std::string where = ctx.PathOf(*obj);
    if (!receiver)
        throw FieldError("method: " + where + " has no " +
                         (b.component.empty() ? std::string("component") : b.component) + " with a method " +
                         b.method);
    // Not null, since FindReceiver only returns components whose type has this method. Its
    // argument kind decides below whether "arg" is required, forbidden or replaced by the
    // control's value.
    const MethodInfo* m = receiver->type().FindMethod(b.method);
    const ArgKind kind = m->arg;
    auto arg = j.find("arg");
    if (b.dynamic) {
        if (arg != j.end())
            throw FieldError("arg: a dynamic binding passes the control's value, not an argument");
        // A method without a parameter has nowhere to put the control's value.
        if (kind == ArgKind::None)
            throw FieldError("dynamic: " + receiver->typeName() + "." + b.method + " takes no argument");
    } else if (kind == ArgKind::None) {
        if (arg != j.end())
            throw FieldError("arg: " + receiver->typeName() + "." + b.method + " takes no argument");
    } else {
        if (arg == j.end())
            throw FieldError("arg: " + receiver->typeName() + "." + b.method + " takes " + KindPhrase(kind) +
                             "; give \"arg\" or \"dynamic\": true");
        // From here on "arg" is present and the method takes a parameter; each case checks the
        // JSON kind before converting.
        const Json& a = *arg;
        auto expected = [&](const char* what) {
            return FieldError("arg: " + receiver->typeName() + "." + b.method + " takes " + what + ", got " +
                              JsonTypeName(a));
        };
        switch (kind) {
            case ArgKind::Int:
                // Stricter than the Float case: 3.0 is refused for an integer parameter, while a
                // plain 3 is accepted for a number.
                if (!a.is_number_integer()) throw expected("an integer");
                b.arg = a.get<int>();
                break;
            case ArgKind::Float:
                if (!a.is_number()) throw expected("a number");
                b.arg = a.get<float>();
                break;
            case ArgKind::Bool:
                if (!a.is_boolean()) throw expected("true or false");
                b.arg = a.get<bool>();
                break;
            case ArgKind::String:
                if (!a.is_string()) throw expected("a string");
                b.arg = a.get<std::string>();
                break;
            case ArgKind::Object:
                // An explicit null is a valid object argument and stores an empty reference;
                // leaving the key out was already refused above.
                if (a.is_null()) {
                    b.arg = Ref<GameObject>();
                } else {
                    if (!a.is_string()) throw expected("an object path");
                    try {
                        b.arg = Ref<GameObject>(ctx.ResolveObject(a.get<std::string>()));
                    } catch (const FieldError& e) {
                        throw FieldError(std::string("arg: ") + e.what());
                    }
                }
                break;
            case ArgKind::None:
                break;
        }
    }
    v = std::move(b);
}

Json FieldTraits<UiBinding>::ToJson(const UiBinding& v, FieldContext& ctx) {
    Json j = Json::object();
    // References are written as paths through the context, and an empty one as null.
    j["target"] = v.target ? Json(ctx.PathOf(*v.target)) : Json(nullptr);
    if (!v.component.empty()) j["component"] = v.component;
    j["method"] = v.method;
    if (v.dynamic) j["dynamic"] = true;
    // The JSON kind follows the type held in the variant. An integer 3 becomes "arg": 3, an object
    // becomes its path, and monostate, meaning no argument was stored, writes no key at all.
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, Ref<GameObject>>) {
                j["arg"] = a ? Json(ctx.PathOf(*a)) : Json(nullptr);
            } else if constexpr (!std::is_same_v<A, std::monostate>) {
                j["arg"] = a;
            }
        },
        v.arg);
    return j;
}

void FieldTraits<UiBinding>::Copy(UiBinding& dst, const UiBinding& src, CopyContext& ctx) {
    // Plain values are copied as they are; then the two possible object references, the target and
    // an object argument, are replaced by what the context maps them to. Empty references skip
    // Remap and stay empty.
    dst = src;
    if (GameObject* t = src.target.Get()) dst.target = static_cast<GameObject*>(ctx.Remap(t));
    if (auto* r = std::get_if<Ref<GameObject>>(&src.arg))
        if (GameObject* o = r->Get()) dst.arg = Ref<GameObject>(static_cast<GameObject*>(ctx.Remap(o)));
}

}  // namespace ss
