#pragma once
// Names of component types, their fields and methods: content loading, Invoke, SendMessage,
// UI bindings, animation events and the automation driver all resolve names through this table.
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/method_arg.h"

namespace ss {

using Json = nlohmann::json;
class Asset;

// A value that does not fit its field: the message says what was expected.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What field conversion needs from whoever is reading or writing values: content loading and the
// automation driver resolve object paths and assets; Instantiate remaps references.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // An object by path ("/Root/Child", "./Child", "../Sibling") or a prefab asset path. Throws FieldError.
    virtual GameObject* ResolveObject(std::string_view path) = 0;
    // An asset of the given type by content path. Throws FieldError.
    virtual std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) = 0;
    virtual std::string PathOf(const GameObject& object) = 0;
};

// Maps references inside a copied tree to the copy (Instantiate).
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* Remap(Object* original) = 0;  // returns the original when it lies outside the copy
};

const char* JsonTypeName(const Json& j);

// How one field type converts. Specialise for new field types (UI bindings, curves...).
template <class T, class Enable = void>
struct FieldTraits;

// Copying a field for Instantiate: plain values copy, references are remapped.
template <class T>
void CopyField(T& dst, const T& src, CopyContext& ctx) {
    if constexpr (requires { FieldTraits<T>::Copy(dst, src, ctx); }) {
        FieldTraits<T>::Copy(dst, src, ctx);
    } else {
        dst = src;
    }
}

template <>
struct FieldTraits<int> {
    static void FromJson(int& v, const Json& j, FieldContext&);
    static Json ToJson(const int& v, FieldContext&) { return v; }
};
template <>
struct FieldTraits<float> {
    static void FromJson(float& v, const Json& j, FieldContext&);
    static Json ToJson(const float& v, FieldContext&) { return v; }
};
template <>
struct FieldTraits<double> {
    static void FromJson(double& v, const Json& j, FieldContext&);
    static Json ToJson(const double& v, FieldContext&) { return v; }
};
template <>
struct FieldTraits<bool> {
    static void FromJson(bool& v, const Json& j, FieldContext&);
    static Json ToJson(const bool& v, FieldContext&) { return v; }
};
template <>
struct FieldTraits<std::string> {
    static void FromJson(std::string& v, const Json& j, FieldContext&);
    static Json ToJson(const std::string& v, FieldContext&) { return v; }
};
template <>
struct FieldTraits<Vector2> {
    static void FromJson(Vector2& v, const Json& j, FieldContext&);
    static Json ToJson(const Vector2& v, FieldContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldTraits<Vector3> {
    static void FromJson(Vector3& v, const Json& j, FieldContext&);
    static Json ToJson(const Vector3& v, FieldContext&) { return Json::array({v.x, v.y, v.z}); }
};
// Euler angles in degrees [x, y, z], or a quaternion [x, y, z, w].
template <>
struct FieldTraits<Quaternion> {
    static void FromJson(Quaternion& v, const Json& j, FieldContext&);
    static Json ToJson(const Quaternion& v, FieldContext&);
};
// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static void FromJson(Color& v, const Json& j, FieldContext&);
    static Json ToJson(const Color& v, FieldContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// Enums take their number, or their name when the enum provides EnumNames(E) by ADL.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::convertible_to<std::vector<std::string_view>>;
};
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void FromJson(E& v, const Json& j, FieldContext&) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                std::vector<std::string_view> names = EnumNames(E{});
                for (size_t i = 0; i < names.size(); ++i)
                    if (names[i] == j.get<std::string>()) {
                        v = static_cast<E>(i);
                        return;
                    }
                std::string all;
                for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
                throw FieldError("unknown value \"" + j.get<std::string>() + "\" (expected one of " + all +
                                 ")");
            }
        }
        throw FieldError(std::string("expected an enum value, got ") + JsonTypeName(j));
    }
    static Json ToJson(const E& v, FieldContext&) {
        if constexpr (NamedEnum<E>) {
            std::vector<std::string_view> names = EnumNames(E{});
            size_t i = static_cast<size_t>(v);
            if (i < names.size()) return std::string(names[i]);
        }
        return static_cast<int>(v);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void FromJson(std::vector<T>& v, const Json& j, FieldContext& ctx) {
        if (!j.is_array()) throw FieldError(std::string("expected an array, got ") + JsonTypeName(j));
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::FromJson(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(out);
    }
    static Json ToJson(const std::vector<T>& v, FieldContext& ctx) {
        Json out = Json::array();
        for (const T& e : v) out.push_back(FieldTraits<T>::ToJson(e, ctx));
        return out;
    }
    static void Copy(std::vector<T>& dst, const std::vector<T>& src, CopyContext& ctx) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) CopyField<T>(dst[i], src[i], ctx);
    }
};

namespace detail {
// Finds a component of the named type (or, with an empty name, the first one that is a T).
Component* FindComponentForRef(GameObject& object, std::string_view typeName,
                               const std::function<bool(Component*)>& isT);
}  // namespace detail

// References to objects and components: a path, optionally "#Type" for a component, or null.
template <class T>
struct FieldTraits<Ref<T>> {
    static void FromJson(Ref<T>& v, const Json& j, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) throw FieldError(std::string("expected a path, got ") + JsonTypeName(j));
        std::string s = j.get<std::string>();
        std::string typeName;
        if (auto hash = s.find('#'); hash != std::string::npos) {
            typeName = s.substr(hash + 1);
            s.resize(hash);
        }
        GameObject* obj = ctx.ResolveObject(s);
        if constexpr (std::is_same_v<T, GameObject>) {
            if (!typeName.empty()) throw FieldError("a reference to an object takes no #Type");
            v = obj;
        } else {
            Component* c = detail::FindComponentForRef(
                *obj, typeName, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
            if (!c)
                throw FieldError("no suitable component on " + ctx.PathOf(*obj) +
                                 (typeName.empty() ? std::string() : " (#" + typeName + ")"));
            v = dynamic_cast<T*>(c);
        }
    }
    static Json ToJson(const Ref<T>& v, FieldContext& ctx) {
        T* p = v.Get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return ctx.PathOf(*p);
        } else {
            return ctx.PathOf(p->gameObject()) + "#" + p->typeName();
        }
    }
    static void Copy(Ref<T>& dst, const Ref<T>& src, CopyContext& ctx) {
        T* p = src.Get();
        dst = p ? static_cast<T*>(ctx.Remap(p)) : nullptr;
    }
};

// One reflected field of a component type, type-erased.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, FieldContext&)> fromJson;
    std::function<Json(const Component&, FieldContext&)> toJson;
    std::function<void(Component& dst, const Component& src, CopyContext&)> copy;
};

enum class ArgKind { None, Int, Float, Bool, String, Object };
const char* ArgKindName(ArgKind kind);

class ArgError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One reflected method: zero or one argument, optionally a result.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<MethodArg(Component&, const MethodArg&)> call;  // throws ArgError on a wrong argument
};

namespace detail {
int ArgToInt(const MethodArg& a);
float ArgToFloat(const MethodArg& a);
bool ArgToBool(const MethodArg& a);
std::string ArgToString(const MethodArg& a);
GameObject* ArgToObject(const MethodArg& a);

template <class A>
constexpr ArgKind KindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, GameObject*>)
        return ArgKind::Object;
    else
        static_assert(sizeof(A) == 0, "unsupported method argument type");
}
template <class A>
std::decay_t<A> ArgAs(const MethodArg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>)
        return ArgToInt(a);
    else if constexpr (std::is_same_v<D, float>)
        return ArgToFloat(a);
    else if constexpr (std::is_same_v<D, bool>)
        return ArgToBool(a);
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgToString(a);
    else if constexpr (std::is_same_v<D, GameObject*>)
        return ArgToObject(a);
}
template <class R>
MethodArg Wrap(R&& r) {
    using D = std::decay_t<R>;
    if constexpr (std::is_enum_v<D>)
        return static_cast<int>(r);
    else if constexpr (std::is_same_v<D, GameObject*>)
        return Ref<GameObject>(r);
    else
        return MethodArg(std::forward<R>(r));
}
}  // namespace detail

class TypeInfo {
public:
    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    std::type_index cppType() const { return cppType_; }
    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base_)
            if (t == &other) return true;
        return false;
    }
    bool creatable() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> Create() const { return factory_(); }
    // Whether components of this type have their own FixedUpdate, Update or LateUpdate: the world
    // calls only those (true when it cannot be told from here, a callback that is not public).
    bool hasFixedUpdate() const { return fixedUpdate_; }
    bool hasUpdate() const { return update_; }
    bool hasLateUpdate() const { return lateUpdate_; }
    // Own and inherited, base first.
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<MethodInfo>& methods() const { return methods_; }
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;

private:
    friend class Registry;
    friend class Component;
    friend class World;
    // The world's list of live components of exactly this type (World::ForEachOfType), once it has one.
    mutable uint32_t listIndex_ = UINT32_MAX;
    // Component::As's answers for components of exactly this type, by the asked type's slot: where
    // its part lies in the object (Component::kNotA when it is none, kUnknown before asking).
    mutable std::vector<std::ptrdiff_t> casts_;
    template <class T>
    friend class TypeBuilder;
    std::string name_;
    const TypeInfo* base_ = nullptr;
    std::type_index cppType_ = typeid(void);
    std::function<std::unique_ptr<Component>()> factory_;
    bool fixedUpdate_ = true, update_ = true, lateUpdate_ = true;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.fromJson = [member](Component& c, const Json& j, FieldContext& ctx) {
            FieldTraits<V>::FromJson(static_cast<T&>(c).*member, j, ctx);
        };
        f.toJson = [member](const Component& c, FieldContext& ctx) {
            return FieldTraits<V>::ToJson(static_cast<const T&>(c).*member, ctx);
        };
        f.copy = [member](Component& dst, const Component& src, CopyContext& ctx) {
            CopyField<V>(static_cast<T&>(dst).*member, static_cast<const T&>(src).*member, ctx);
        };
        Add(std::move(f));
        return *this;
    }

    // A field read and written through accessors (for values whose change has effects).
    template <class V, class Owner, class SetArg>
    TypeBuilder& Property(std::string name, V (Owner::*getter)() const, void (Owner::*setter)(SetArg)) {
        FieldInfo f;
        f.name = std::move(name);
        f.fromJson = [getter, setter](Component& c, const Json& j, FieldContext& ctx) {
            auto& self = static_cast<T&>(c);
            std::decay_t<V> v = (self.*getter)();
            FieldTraits<std::decay_t<V>>::FromJson(v, j, ctx);
            (self.*setter)(v);
        };
        f.toJson = [getter](const Component& c, FieldContext& ctx) {
            return FieldTraits<std::decay_t<V>>::ToJson((static_cast<const T&>(c).*getter)(), ctx);
        };
        f.copy = [getter, setter](Component& dst, const Component& src, CopyContext& ctx) {
            std::decay_t<V> v = (static_cast<T&>(dst).*getter)();
            CopyField<std::decay_t<V>>(v, (static_cast<const T&>(src).*getter)(), ctx);
            (static_cast<T&>(dst).*setter)(v);
        };
        Add(std::move(f));
        return *this;
    }

    // A field the component sets itself (found at set-up, derived, or from the build's settings):
    // readable by name, but content and the driver cannot write it and a copy finds its own.
    template <class V>
    TypeBuilder& ReadOnly(std::string name, V T::*member) {
        return ReadOnly(std::move(name), [member](const T& c, FieldContext& ctx) {
            return FieldTraits<V>::ToJson(c.*member, ctx);
        });
    }
    TypeBuilder& ReadOnly(std::string name, std::function<Json(const T&, FieldContext&)> read) {
        FieldInfo f;
        f.name = name;
        f.fromJson = [name = std::move(name)](Component&, const Json&, FieldContext&) {
            throw FieldError(name + " is read-only: the component sets it itself");
        };
        f.toJson = [read = std::move(read)](const Component& c, FieldContext& ctx) {
            return read(static_cast<const T&>(c), ctx);
        };
        f.copy = [](Component&, const Component&, CopyContext&) {};
        Add(std::move(f));
        return *this;
    }

    template <class R, class Owner>
    TypeBuilder& Method(std::string name, R (Owner::*fn)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.arg = ArgKind::None;
        m.call = [fn](Component& c, const MethodArg&) -> MethodArg {
            auto& self = static_cast<T&>(c);
            if constexpr (std::is_void_v<R>) {
                (self.*fn)();
                return {};
            } else {
                return detail::Wrap((self.*fn)());
            }
        };
        AddMethod(std::move(m));
        return *this;
    }
    template <class R, class Owner>
    TypeBuilder& Method(std::string name, R (Owner::*fn)() const) {
        MethodInfo m;
        m.name = std::move(name);
        m.call = [fn](Component& c, const MethodArg&) -> MethodArg {
            if constexpr (std::is_void_v<R>) {
                (static_cast<const T&>(c).*fn)();
                return {};
            } else {
                return detail::Wrap((static_cast<const T&>(c).*fn)());
            }
        };
        AddMethod(std::move(m));
        return *this;
    }
    template <class R, class Owner, class A>
    TypeBuilder& Method(std::string name, R (Owner::*fn)(A)) {
        MethodInfo m;
        m.name = std::move(name);
        m.arg = detail::KindOf<A>();
        m.call = [fn](Component& c, const MethodArg& a) -> MethodArg {
            auto& self = static_cast<T&>(c);
            auto value = detail::ArgAs<A>(a);
            if constexpr (std::is_void_v<R>) {
                (self.*fn)(value);
                return {};
            } else {
                return detail::Wrap((self.*fn)(value));
            }
        };
        AddMethod(std::move(m));
        return *this;
    }

private:
    // A name registered again (by a derived type) replaces the inherited entry.
    void Add(FieldInfo f) {
        for (FieldInfo& e : info_.fields_)
            if (e.name == f.name) {
                e = std::move(f);
                return;
            }
        info_.fields_.push_back(std::move(f));
    }
    void AddMethod(MethodInfo m) { info_.methods_.push_back(std::move(m)); }
    TypeInfo& info_;
};

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

// Every component type the world knows, by name and by C++ type.
class Registry {
public:
    Registry();
    // Registers T under `name`; its base must be registered first. T::Reflect(TypeBuilder<T>&) adds
    // its own fields and methods.
    template <class T, class Base = Behaviour>
    TypeInfo& Register(std::string name) {
        static_assert(std::is_base_of_v<Base, T>);
        const TypeInfo* base = &Of<Base>();
        TypeInfo& info = Add(std::move(name), typeid(T), base);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        // A callback named through T is Component's own (empty) unless T or a base between
        // overrides it.
        if constexpr (requires { &T::FixedUpdate; })
            info.fixedUpdate_ = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        if constexpr (requires { &T::Update; })
            info.update_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        if constexpr (requires { &T::LateUpdate; })
            info.lateUpdate_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        if constexpr (Reflectable<T>) {
            TypeBuilder<T> b(info);
            T::Reflect(b);
        }
        return info;
    }
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo& Of() const {
        const TypeInfo* t = Find(typeid(T));
        if (!t) throw std::logic_error(std::string("component type not registered: ") + typeid(T).name());
        return *t;
    }
    std::vector<const TypeInfo*> All() const;

private:
    TypeInfo& Add(std::string name, std::type_index type, const TypeInfo* base);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace ss
