#pragma once

#include "engine/reflect/CallArg.h"
#include "engine/reflect/FieldReader.h"
#include "engine/reflect/Object.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine
{

struct FieldType;
struct TypeInfo;
template <typename T> class TypeBuilder;

/// The field type of a C++ type; specialised for every supported kind (engine/reflect/FieldTraits.h, handles
/// to scene objects and components in engine/scene/ObjectTraits.h). A type that is none of them fails to
/// compile as a field.
template <typename V, typename = void> struct FieldTraits;

/// One editor field of a registered type.
struct FieldInfo
{
    std::string name;
    const FieldType* type;
    /// The field's storage in an object of the type (see TypeInfo for what `self` is).
    std::function<void*(void* self)> address;
};

/// One public operation of a registered type, reachable from call lists and by name.
struct MethodInfo
{
    std::string name;
    ArgKind kind = ArgKind::None;
    /// Component parameters: whether a component is of the parameter's type.
    bool (*accepts)(const Object&) = nullptr;
    /// Component, asset and firing parameters: the C++ type expected.
    std::type_index argType = typeid(void);
    std::string argTypeName;
    std::function<void(void* self, const CallArg& arg)> invoke;
};

/// A registered enumeration: names and numbers.
struct EnumInfo
{
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
    const std::string* NameOf(long long value) const;
    const long long* ValueOf(std::string_view name) const;
};

/// A registered type: a component, a plain record (a struct with its own field list) or GameObject.
/// For types derived from Object `self` pointers are `Object*`, for the others pointers to the type itself.
struct TypeInfo
{
    std::string name;
    std::type_index cppType = typeid(void);
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    /// Creation and update order: lower first; ties by creation order (see engine/reflect/Priorities.h).
    int priority = 0;
    /// Components: which per-frame notifications the type overrides.
    std::uint8_t hooks = 0;
    /// Components: a new default instance; null for abstract types and the Transform.
    std::unique_ptr<Object> (*create)() = nullptr;
    std::deque<FieldInfo> fields;
    std::deque<MethodInfo> methods;

    /// By name, base types included.
    const FieldInfo* FindField(std::string_view fieldName) const;
    /// Every operation of that name (all argument kinds), this type's before its bases'.
    std::vector<const MethodInfo*> FindMethods(std::string_view methodName) const;
    /// The overload taking that kind of argument (an integer also reaches a float overload). Of several
    /// overloads taking components, the first that accepts `component` when it is given, else the first.
    const MethodInfo* FindMethod(std::string_view methodName, ArgKind kind, const Object* component = nullptr) const;
    /// Every field, base types' first.
    std::vector<const FieldInfo*> AllFields() const;
    bool IsA(const TypeInfo& other) const;
};

/// The pointer a TypeInfo expects as `self` for an object of C++ type T.
template <typename T> void* SelfOf(T* object)
{
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<Object*>(object);
    else
        return object;
}
template <typename T> T* FromSelf(void* self)
{
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<T*>(static_cast<Object*>(self));
    else
        return static_cast<T*>(self);
}

/// What binding adds for a kind of type before its own Bind runs. Plain records need nothing; components and
/// scene objects are specialised in engine/scene/ObjectTraits.h (reached through engine/scene/Component.h),
/// which every file binding one of them must see.
template <typename T, typename = void> struct BindTraits
{
    static_assert(!std::is_base_of_v<Object, T>, "binding a scene type needs engine/scene/Component.h");
    static void Bind(TypeInfo&) {}
};

/// The process-wide registry of types, fields and operations. Types register once, before first use
/// (ENGINE_REGISTER_TYPE in their .cpp); the registry binds them all on its first look-up.
class Registry
{
public:
    /// Queues a type for registration under `name`; its static Bind(TypeBuilder<T>&) fills in fields and
    /// operations. Returns true, so it can initialise a static.
    template <typename T> static bool Add(std::string name);

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    /// The registered type of T, registering a plain record with a Bind on first use.
    template <typename T> static const TypeInfo* Of();
    /// Every registered type, in registration order.
    static std::vector<const TypeInfo*> Types();

    /// Registers an enumeration's names (used by scene files, which may give enums by name or number).
    template <typename E>
        requires std::is_enum_v<E>
    static void Enum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values);
    /// The same from a list made at run time.
    template <typename E>
        requires std::is_enum_v<E>
    static void Enum(std::string name, const std::vector<std::pair<std::string, E>>& values);
    static const EnumInfo* FindEnum(std::type_index type);

    /// Calls the operation `operation` taking `arg`'s kind on a component or object, as call lists do.
    /// False, with an error naming the target, when there is no such operation.
    static bool Invoke(Object& target, std::string_view operation, const CallArg& arg = {});

    /// Plain records as JSON: fields in declaration order; reading keeps fields absent from the text.
    template <typename T> static nlohmann::ordered_json WriteRecord(const T& record);
    template <typename T> static bool ReadRecord(T& record, const nlohmann::json& json, std::string_view source);
    /// The same through `reader`, which resolves the references and assets the record holds.
    template <typename T> static bool ReadRecord(T& record, const nlohmann::json& json, FieldReader& reader);
    static nlohmann::ordered_json WriteFields(const TypeInfo& type, const void* self);
    /// Reads the members of a JSON object into the fields of `self`; unknown names and values that do not
    /// fit are reported to `reader` and skipped. False when anything was reported.
    static bool ReadFields(const TypeInfo& type, void* self, const nlohmann::json& json, FieldReader& reader);
    /// Copies every field of `from` into `to` (both of this type).
    static void CopyFields(const TypeInfo& type, void* to, const void* from, FieldCopier& copier);

    /// The readable name of a C++ type ("Engine::Sprite").
    static std::string Demangle(const char* name);

private:
    template <typename T> friend class TypeBuilder;
    struct Pending
    {
        std::string name;
        std::type_index type;
        void (*bind)(TypeInfo&);
    };
    static std::vector<Pending>& PendingTypes();
    static TypeInfo& Create(std::string name, std::type_index type);
    static void BindPending();
    static void AddEnum(std::type_index type, EnumInfo info);
    template <typename T> static void BindType(TypeInfo& info);
};

/// Fills in a registered type; what each type's static Bind receives.
///
///     void Lamp::Bind(Engine::TypeBuilder<Lamp>& t)
///     {
///         t.Field("period", &Lamp::period)
///          .Method("Toggle", &Lamp::Toggle)                // no argument
///          .Method<int>("Blink", &Lamp::Blink)             // by argument kind
///          .Priority(Engine::Priorities::Lamp);            // from the priorities table
///     }
template <typename T> class TypeBuilder
{
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}
    TypeInfo& info() { return _info; }

    /// An editor field; its kind follows from the member's type.
    template <typename V, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(std::string_view name, V C::*member);

    /// An operation without argument.
    template <typename R, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Method(std::string_view name, R (C::*method)());
    template <typename R, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Method(std::string_view name, R (C::*method)() const);
    /// An operation with one argument of type A (given explicitly, which picks the overload).
    template <typename A, typename R, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Method(std::string_view name, R (C::*method)(std::type_identity_t<A>));
    template <typename A, typename R, typename C>
        requires(std::is_base_of_v<C, T> && !std::is_reference_v<A> && !std::is_pointer_v<A>)
    TypeBuilder& Method(std::string_view name, R (C::*method)(const std::type_identity_t<A>&));
    /// An operation given as a callable taking (T&) or (T&, A).
    template <typename A = void, typename F> TypeBuilder& Function(std::string_view name, F function);

    /// Creation and update order of the type's components (default 0; lower first). Give a row of the
    /// priorities table, never a bare number.
    TypeBuilder& Priority(int priority)
    {
        _info.priority = priority;
        return *this;
    }
    /// Inherits the fields and operations registered for a base type.
    template <typename B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Base()
    {
        _info.base = Registry::Of<B>();
        return *this;
    }

private:
    template <typename A, typename Call> TypeBuilder& AddMethod(std::string_view name, Call call);
    TypeInfo& _info;
};

template <typename T> void Registry::BindType(TypeInfo& info)
{
    BindTraits<T>::Bind(info);
    if constexpr (requires(TypeBuilder<T>& b) { T::Bind(b); })
    {
        TypeBuilder<T> builder(info);
        T::Bind(builder);
    }
}

template <typename T> bool Registry::Add(std::string name)
{
    PendingTypes().push_back({std::move(name), typeid(T), [](TypeInfo& info) { BindType<T>(info); }});
    return true;
}

template <typename T> const TypeInfo* Registry::Of()
{
    if (const TypeInfo* t = Find(typeid(T)))
        return t;
    TypeInfo& info = Create(Demangle(typeid(T).name()), typeid(T));
    BindType<T>(info);
    return &info;
}

template <typename E>
    requires std::is_enum_v<E>
void Registry::Enum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values)
{
    EnumInfo info{std::move(name), {}};
    for (const auto& [n, v] : values)
        info.values.emplace_back(std::string(n), static_cast<long long>(v));
    AddEnum(typeid(E), std::move(info));
}

template <typename E>
    requires std::is_enum_v<E>
void Registry::Enum(std::string name, const std::vector<std::pair<std::string, E>>& values)
{
    EnumInfo info{std::move(name), {}};
    for (const auto& [n, v] : values)
        info.values.emplace_back(n, static_cast<long long>(v));
    AddEnum(typeid(E), std::move(info));
}

template <typename T> nlohmann::ordered_json Registry::WriteRecord(const T& record)
{
    return WriteFields(*Of<T>(), SelfOf(const_cast<T*>(&record)));
}

template <typename T> bool Registry::ReadRecord(T& record, const nlohmann::json& json, std::string_view source)
{
    FieldReader reader{std::string(source)};
    return ReadRecord(record, json, reader);
}

template <typename T> bool Registry::ReadRecord(T& record, const nlohmann::json& json, FieldReader& reader)
{
    return ReadFields(*Of<T>(), SelfOf(&record), json, reader);
}

template <typename T>
template <typename V, typename C>
    requires std::is_base_of_v<C, T>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string_view name, V C::*member)
{
    _info.fields.push_back(
        {std::string(name), &FieldTraits<V>::Type(), [member](void* self) -> void* {
             return &(static_cast<C&>(*FromSelf<T>(self)).*member);
         }});
    return *this;
}

template <typename T>
template <typename A, typename Call>
TypeBuilder<T>& TypeBuilder<T>::AddMethod(std::string_view name, Call call)
{
    MethodInfo m;
    m.name = std::string(name);
    if constexpr (std::is_void_v<A>)
    {
        m.kind = ArgKind::None;
        m.invoke = [call](void* self, const CallArg&) { call(*FromSelf<T>(self)); };
    }
    else
    {
        using Traits = ArgTraits<A>;
        m.kind = Traits::kind;
        if constexpr (Traits::kind == ArgKind::Component)
        {
            m.accepts = &Traits::Accepts;
            m.argType = typeid(std::remove_pointer_t<A>);
            m.argTypeName = Registry::Demangle(typeid(std::remove_pointer_t<A>).name());
        }
        if constexpr (Traits::kind == ArgKind::Firing || Traits::kind == ArgKind::Asset)
        {
            m.argType = typeid(typename Traits::Type);
            m.argTypeName = Registry::Demangle(typeid(typename Traits::Type).name());
        }
        m.invoke = [call](void* self, const CallArg& arg) { call(*FromSelf<T>(self), Traits::From(arg)); };
    }
    _info.methods.push_back(std::move(m));
    return *this;
}

template <typename T>
template <typename R, typename C>
    requires std::is_base_of_v<C, T>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string_view name, R (C::*method)())
{
    return AddMethod<void>(name, [method](T& self) { (static_cast<C&>(self).*method)(); });
}

template <typename T>
template <typename R, typename C>
    requires std::is_base_of_v<C, T>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string_view name, R (C::*method)() const)
{
    return AddMethod<void>(name, [method](T& self) { (static_cast<C&>(self).*method)(); });
}

template <typename T>
template <typename A, typename R, typename C>
    requires std::is_base_of_v<C, T>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string_view name, R (C::*method)(std::type_identity_t<A>))
{
    return AddMethod<A>(name, [method](T& self, auto&& arg) { (static_cast<C&>(self).*method)(arg); });
}

template <typename T>
template <typename A, typename R, typename C>
    requires(std::is_base_of_v<C, T> && !std::is_reference_v<A> && !std::is_pointer_v<A>)
TypeBuilder<T>& TypeBuilder<T>::Method(std::string_view name, R (C::*method)(const std::type_identity_t<A>&))
{
    return AddMethod<A>(name, [method](T& self, auto&& arg) { (static_cast<C&>(self).*method)(arg); });
}

template <typename T>
template <typename A, typename F>
TypeBuilder<T>& TypeBuilder<T>::Function(std::string_view name, F function)
{
    if constexpr (std::is_void_v<A>)
        return AddMethod<void>(name, [function](T& self) { function(self); });
    else
        return AddMethod<A>(name, [function](T& self, auto&& arg) { function(self, arg); });
}

} // namespace Engine

#define ENGINE_REGISTRY_CONCAT2(a, b) a##b
#define ENGINE_REGISTRY_CONCAT(a, b) ENGINE_REGISTRY_CONCAT2(a, b)
/// Registers a type under its own name; put it in the type's .cpp, inside its namespace.
#define ENGINE_REGISTER_TYPE(Type)                                                                                 \
    [[maybe_unused]] static const bool ENGINE_REGISTRY_CONCAT(registered_, __COUNTER__) =                          \
        ::Engine::Registry::Add<Type>(#Type)
/// Registers a type under a given name (nested types: "TaskData::State").
#define ENGINE_REGISTER_TYPE_AS(Type, name)                                                                        \
    [[maybe_unused]] static const bool ENGINE_REGISTRY_CONCAT(registered_, __COUNTER__) =                          \
        ::Engine::Registry::Add<Type>(name)
