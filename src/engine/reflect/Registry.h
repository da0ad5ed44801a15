#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine
{

struct TypeInfo;
template <typename T> class TypeBuilder;
class FieldReader;
class FieldCopier;

/// What an editor field holds.
enum class FieldKind
{
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Color,
    Quaternion,
    ObjectRef,
    ComponentRef,
    AssetRef,
    CallList,
    Record,
    List,
};

/// The kind of the one argument an operation takes.
enum class ArgKind
{
    None,
    Int,
    Float,
    Text,
    Flag,
    /// A scene object.
    Object,
    /// A component of the parameter's type: a fixed one or the firing component.
    Component,
    /// An asset by resource path.
    Asset,
    /// Only the firing object of the call list (a parameter of a plain record type).
    Firing,
};

const char* FieldKindName(FieldKind kind);
const char* ArgKindName(ArgKind kind);

/// The argument handed to an operation for one call. Pointers are good for that call only.
struct CallArg
{
    ArgKind kind = ArgKind::None;
    long long intValue = 0;
    double floatValue = 0;
    bool flag = false;
    std::string text;
    GameObject* object = nullptr;
    Component* component = nullptr;
    std::shared_ptr<const void> asset;
    /// Firing object of a plain record type, with its type.
    const void* firing = nullptr;
    std::type_index firingType = typeid(void);

    static CallArg None() { return {}; }
    static CallArg Int(long long v)
    {
        CallArg a;
        a.kind = ArgKind::Int;
        a.intValue = v;
        return a;
    }
    static CallArg Float(double v)
    {
        CallArg a;
        a.kind = ArgKind::Float;
        a.floatValue = v;
        return a;
    }
    static CallArg Text(std::string v)
    {
        CallArg a;
        a.kind = ArgKind::Text;
        a.text = std::move(v);
        return a;
    }
    static CallArg Flag(bool v)
    {
        CallArg a;
        a.kind = ArgKind::Flag;
        a.flag = v;
        return a;
    }
    static CallArg ObjectArg(GameObject* v)
    {
        CallArg a;
        a.kind = ArgKind::Object;
        a.object = v;
        return a;
    }
    static CallArg ComponentArg(Component* v)
    {
        CallArg a;
        a.kind = ArgKind::Component;
        a.component = v;
        return a;
    }
};

/// How one C++ field type is read from scene files, written out and copied. One static instance per type.
struct FieldType
{
    FieldKind kind;
    /// Reads `json` into the value at `address`; false (with an error reported to `reader`) when it does
    /// not fit, in which case the value is left as it was.
    bool (*read)(void* address, const nlohmann::json& json, FieldReader& reader);
    /// The value as JSON (objects and components by path, assets by resource path).
    nlohmann::ordered_json (*write)(const void* address);
    /// Copies a value, mapping references into a copied hierarchy (Instantiate).
    void (*copy)(void* to, const void* from, FieldCopier& copier);
    /// Lists: the element type. Records: their registered type (looked up on use).
    const FieldType* (*element)() = nullptr;
    const TypeInfo* (*record)() = nullptr;
};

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
    Component* (*acceptsComponent)(Component*) = nullptr;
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
/// For component types `self` pointers are `Component*`, for the others pointers to the type itself.
struct TypeInfo
{
    std::string name;
    std::type_index cppType = typeid(void);
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    /// Creation and update order: lower first; ties by creation order.
    int priority = 0;
    std::uint8_t hooks = 0;
    /// Components: a new default instance; null for abstract types and the Transform.
    std::function<std::unique_ptr<Component>()> create;
    std::deque<FieldInfo> fields;
    std::deque<MethodInfo> methods;

    /// By name, base types included.
    const FieldInfo* FindField(std::string_view fieldName) const;
    /// Every operation of that name (all argument kinds), this type's before its bases'.
    std::vector<const MethodInfo*> FindMethods(std::string_view methodName) const;
    /// The overload taking that kind of argument (an integer also reaches a float overload).
    const MethodInfo* FindMethod(std::string_view methodName, ArgKind kind) const;
    /// Every field, base types' first.
    std::vector<const FieldInfo*> AllFields() const;
    bool IsA(const TypeInfo& other) const;
};

/// The pointer a TypeInfo expects as `self` for an object of C++ type T.
template <typename T> void* SelfOf(T* object)
{
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<Component*>(object);
    else
        return object;
}
template <typename T> T* FromSelf(void* self)
{
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(static_cast<Component*>(self));
    else
        return static_cast<T*>(self);
}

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
    /// Calls the operation on every component of `object` that has it; false when none has.
    static bool SendMessage(GameObject& object, std::string_view operation, const CallArg& arg = {});

    /// Plain records as JSON: fields in declaration order; reading keeps fields absent from the text.
    template <typename T> static nlohmann::ordered_json WriteRecord(const T& record);
    template <typename T> static bool ReadRecord(T& record, const nlohmann::json& json, std::string_view source);
    static nlohmann::ordered_json WriteFields(const TypeInfo& type, const void* self);
    /// Reads the members of a JSON object into the fields of `self`; unknown names and values that do not
    /// fit are reported to `reader` and skipped. False when anything was reported.
    static bool ReadFields(const TypeInfo& type, void* self, const nlohmann::json& json, FieldReader& reader);
    /// Copies every field of `from` into `to` (both of this type).
    static void CopyFields(const TypeInfo& type, void* to, const void* from, FieldCopier& copier);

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
    static std::string Demangle(const char* name);
    template <typename T> static void BindType(TypeInfo& info);
};

/// Fills in a registered type; what each type's static Bind receives.
///
///     void Lamp::Bind(Engine::TypeBuilder<Lamp>& t)
///     {
///         t.Field("period", &Lamp::period)
///          .Method("Toggle", &Lamp::Toggle)            // no argument
///          .Method<int>("Blink", &Lamp::Blink)         // by argument kind
///          .Priority(-10);                             // created and updated before the others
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

    /// Creation and update order of the type's components (default 0; lower first).
    TypeBuilder& Priority(int priority)
    {
        _info.priority = priority;
        return *this;
    }
    /// Inherits the fields and operations registered for a base component type.
    template <typename B>
        requires(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>)
    TypeBuilder& Base()
    {
        _info.base = Registry::Of<B>();
        return *this;
    }

private:
    template <typename A, typename Call> TypeBuilder& AddMethod(std::string_view name, Call call);
    TypeInfo& _info;
};

// ---- field types

/// The field type of a C++ type; specialised below for every supported kind. A type that is none of them
/// fails to compile as a field.
template <typename V, typename = void> struct FieldTraits;

/// Collects problems while reading fields, naming the file and the entry of each. Scene loading and record
/// reading provide the references and assets they know.
class FieldReader
{
public:
    explicit FieldReader(std::string source) : _source(std::move(source)) {}
    virtual ~FieldReader() = default;

    /// Reports a problem with the current entry.
    void Error(std::string_view message);
    std::size_t errorCount() const { return _errors; }
    /// The file and entry being read, as messages name them ("level.scene.json: object \"Door\", ...").
    std::string Where() const;

    /// Names a nested entry for the messages given while it lives.
    class Entry
    {
    public:
        Entry(FieldReader& reader, std::string name) : _reader(reader) { _reader._entries.push_back(std::move(name)); }
        ~Entry() { _reader._entries.pop_back(); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        FieldReader& _reader;
    };

    /// An object of the file by id; null when there is none (reported by the caller).
    virtual GameObject* FindObject(std::string_view id);
    /// A component by component id, or the first component `accepts` takes on the object with that id.
    virtual Component* FindComponent(std::string_view id, Component* (*accepts)(Component*));
    /// An asset of the C++ type `type` by resource path; null (reported) when it cannot be loaded.
    virtual std::shared_ptr<const void> LoadAsset(std::type_index type, std::string_view path);

protected:
    virtual void OnError(const std::string& where, std::string_view message);

private:
    std::string _source;
    std::vector<std::string> _entries;
    std::size_t _errors = 0;
};

/// Maps references while a hierarchy is copied: a reference into the copied hierarchy goes to the copy.
class FieldCopier
{
public:
    virtual ~FieldCopier() = default;
    virtual Object* Map(Object* original) { return original; }
};

namespace Detail
{
template <typename V> nlohmann::ordered_json WriteAs(const void* a) { return *static_cast<const V*>(a); }
template <typename V> void CopyAs(void* to, const void* from, FieldCopier&)
{
    *static_cast<V*>(to) = *static_cast<const V*>(from);
}
bool ReadBool(void* a, const nlohmann::json& j, FieldReader& r);
bool ReadString(void* a, const nlohmann::json& j, FieldReader& r);
/// Integers of any width: in range or reported.
bool ReadInteger(const nlohmann::json& j, FieldReader& r, long long min, unsigned long long max, long long& out,
                 unsigned long long& outUnsigned, bool isUnsigned);
bool ReadDouble(const nlohmann::json& j, FieldReader& r, double& out);
bool ReadFloats(const nlohmann::json& j, FieldReader& r, float* out, int count, int minCount,
                const char* const* names);
nlohmann::ordered_json WriteFloats(const float* v, int count);
bool ReadColor(void* a, const nlohmann::json& j, FieldReader& r);
bool ReadQuaternion(void* a, const nlohmann::json& j, FieldReader& r);
bool ReadEnum(const nlohmann::json& j, FieldReader& r, std::type_index type, long long& out);
nlohmann::ordered_json WriteEnum(std::type_index type, long long value);
bool ReadObjectRef(void* a, const nlohmann::json& j, FieldReader& r);
nlohmann::ordered_json WriteObjectRef(const void* a);
void CopyObjectRef(void* to, const void* from, FieldCopier& c);
bool ReadComponentRef(Ref<Component>& out, const nlohmann::json& j, FieldReader& r,
                      Component* (*accepts)(Component*));
nlohmann::ordered_json WriteComponentRef(const Ref<Component>& ref);
Ref<Component> CopyComponentRef(const Ref<Component>& from, FieldCopier& c);
bool ReadRecordValue(const TypeInfo* type, void* a, const nlohmann::json& j, FieldReader& r);
bool ExpectArray(const nlohmann::json& j, FieldReader& r);

template <typename U> Component* AcceptAs(Component* c) { return dynamic_cast<U*>(c); }
template <typename T>
concept BoundRecord = requires(TypeBuilder<T>& b) { T::Bind(b); } && !std::is_base_of_v<Component, T>;
} // namespace Detail

template <> struct FieldTraits<bool>
{
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::Bool, &Detail::ReadBool, &Detail::WriteAs<bool>, &Detail::CopyAs<bool>};
        return t;
    }
};

template <typename V> struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        long long s = 0;
        unsigned long long u = 0;
        if (!Detail::ReadInteger(j, r, static_cast<long long>(std::numeric_limits<V>::min()),
                                 static_cast<unsigned long long>(std::numeric_limits<V>::max()), s, u,
                                 std::is_unsigned_v<V>))
            return false;
        *static_cast<V*>(a) = std::is_unsigned_v<V> ? static_cast<V>(u) : static_cast<V>(s);
        return true;
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::Int, &Read, &Detail::WriteAs<V>, &Detail::CopyAs<V>};
        return t;
    }
};

template <typename V> struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        double d = 0;
        if (!Detail::ReadDouble(j, r, d))
            return false;
        *static_cast<V*>(a) = static_cast<V>(d);
        return true;
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::Float, &Read, &Detail::WriteAs<V>, &Detail::CopyAs<V>};
        return t;
    }
};

template <> struct FieldTraits<std::string>
{
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::String, &Detail::ReadString, &Detail::WriteAs<std::string>,
                                 &Detail::CopyAs<std::string>};
        return t;
    }
};

template <typename E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        long long v = 0;
        if (!Detail::ReadEnum(j, r, typeid(E), v))
            return false;
        *static_cast<E*>(a) = static_cast<E>(v);
        return true;
    }
    static nlohmann::ordered_json Write(const void* a)
    {
        return Detail::WriteEnum(typeid(E), static_cast<long long>(*static_cast<const E*>(a)));
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::Enum, &Read, &Write, &Detail::CopyAs<E>};
        return t;
    }
};

namespace Detail
{
inline void ToFloats(const Vector2& v, float* f) { f[0] = v.x, f[1] = v.y; }
inline void ToFloats(const Vector3& v, float* f) { f[0] = v.x, f[1] = v.y, f[2] = v.z; }
inline void ToFloats(const Vector4& v, float* f) { f[0] = v.x, f[1] = v.y, f[2] = v.z, f[3] = v.w; }
inline void ToFloats(const Color& v, float* f) { f[0] = v.r, f[1] = v.g, f[2] = v.b, f[3] = v.a; }
inline void ToFloats(const Quaternion& v, float* f) { f[0] = v.x, f[1] = v.y, f[2] = v.z, f[3] = v.w; }
inline void FromFloats(Vector2& v, const float* f) { v = {f[0], f[1]}; }
inline void FromFloats(Vector3& v, const float* f) { v = {f[0], f[1], f[2]}; }
inline void FromFloats(Vector4& v, const float* f) { v = {f[0], f[1], f[2], f[3]}; }
inline void FromFloats(Color& v, const float* f) { v = {f[0], f[1], f[2], f[3]}; }
inline void FromFloats(Quaternion& v, const float* f) { v = {f[0], f[1], f[2], f[3]}; }
} // namespace Detail

/// Vectors as [x, y(, z(, w))] or {"x":..., ...}; a Vector3 may leave out z.
template <typename V, FieldKind K, int N, int Min> struct FloatTupleTraits
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        static const char* const names[] = {"x", "y", "z", "w"};
        float v[N];
        Detail::ToFloats(*static_cast<const V*>(a), v);
        if (!Detail::ReadFloats(j, r, v, N, Min, names))
            return false;
        Detail::FromFloats(*static_cast<V*>(a), v);
        return true;
    }
    static nlohmann::ordered_json Write(const void* a)
    {
        float v[N];
        Detail::ToFloats(*static_cast<const V*>(a), v);
        return Detail::WriteFloats(v, N);
    }
    static const FieldType& Type()
    {
        static const FieldType t{K, &Read, &Write, &Detail::CopyAs<V>};
        return t;
    }
};
template <> struct FieldTraits<Vector2> : FloatTupleTraits<Vector2, FieldKind::Vector2, 2, 2>
{
};
template <> struct FieldTraits<Vector3> : FloatTupleTraits<Vector3, FieldKind::Vector3, 3, 2>
{
};
template <> struct FieldTraits<Vector4> : FloatTupleTraits<Vector4, FieldKind::Vector4, 4, 4>
{
};

/// Colours as [r, g, b(, a)] from 0 to 1, {"r":...}, or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldTraits<Color>
{
    static nlohmann::ordered_json Write(const void* a)
    {
        float v[4];
        Detail::ToFloats(*static_cast<const Color*>(a), v);
        return Detail::WriteFloats(v, 4);
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::Color, &Detail::ReadColor, &Write, &Detail::CopyAs<Color>};
        return t;
    }
};

/// Rotations as Euler degrees [x, y, z] (applied z, x, y), {"euler": [...]}, or {"x","y","z","w"}.
template <> struct FieldTraits<Quaternion>
{
    static nlohmann::ordered_json Write(const void* a)
    {
        float v[4];
        Detail::ToFloats(*static_cast<const Quaternion*>(a), v);
        return Detail::WriteFloats(v, 4);
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::Quaternion, &Detail::ReadQuaternion, &Write, &Detail::CopyAs<Quaternion>};
        return t;
    }
};

/// Object references by the id of an object in the same file (null for none).
template <> struct FieldTraits<Ref<GameObject>>
{
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::ObjectRef, &Detail::ReadObjectRef, &Detail::WriteObjectRef,
                                 &Detail::CopyObjectRef};
        return t;
    }
};

/// Component references by component id, or by object id for the object's first component of the type.
template <typename U> struct FieldTraits<Ref<U>, std::enable_if_t<std::is_base_of_v<Component, U>>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        Ref<Component> c;
        if (!Detail::ReadComponentRef(c, j, r, &Detail::AcceptAs<U>))
            return false;
        *static_cast<Ref<U>*>(a) = Ref<U>::Cast(c);
        return true;
    }
    static nlohmann::ordered_json Write(const void* a) { return Detail::WriteComponentRef(*static_cast<const Ref<U>*>(a)); }
    static void Copy(void* to, const void* from, FieldCopier& c)
    {
        *static_cast<Ref<U>*>(to) = Ref<U>::Cast(Detail::CopyComponentRef(*static_cast<const Ref<U>*>(from), c));
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::ComponentRef, &Read, &Write, &Copy};
        return t;
    }
};

/// Plain records: a JSON object of their fields.
template <typename R> struct FieldTraits<R, std::enable_if_t<Detail::BoundRecord<R>>>
{
    static const TypeInfo* Info() { return Registry::Of<R>(); }
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r) { return Detail::ReadRecordValue(Info(), a, j, r); }
    static nlohmann::ordered_json Write(const void* a) { return Registry::WriteFields(*Info(), a); }
    static void Copy(void* to, const void* from, FieldCopier& c)
    {
        // Members without a registered field are copied as they are; registered ones map their references.
        if constexpr (std::is_copy_assignable_v<R>)
            *static_cast<R*>(to) = *static_cast<const R*>(from);
        Registry::CopyFields(*Info(), to, from, c);
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::Record, &Read, &Write, &Copy, nullptr, &Info};
        return t;
    }
};

/// Lists of any field type: a JSON array.
template <typename E> struct FieldTraits<std::vector<E>, std::enable_if_t<!std::is_same_v<E, bool>>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        if (!Detail::ExpectArray(j, r))
            return false;
        std::vector<E> values(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i)
        {
            FieldReader::Entry entry(r, fmt::format("[{}]", i));
            ok = FieldTraits<E>::Type().read(&values[i], j[i], r) && ok;
        }
        *static_cast<std::vector<E>*>(a) = std::move(values);
        return ok;
    }
    static nlohmann::ordered_json Write(const void* a)
    {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const E& e : *static_cast<const std::vector<E>*>(a))
            out.push_back(FieldTraits<E>::Type().write(&e));
        return out;
    }
    static void Copy(void* to, const void* from, FieldCopier& c)
    {
        const auto& src = *static_cast<const std::vector<E>*>(from);
        std::vector<E> values(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            FieldTraits<E>::Type().copy(&values[i], &src[i], c);
        *static_cast<std::vector<E>*>(to) = std::move(values);
    }
    static const FieldType* Element() { return &FieldTraits<E>::Type(); }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::List, &Read, &Write, &Copy, &Element};
        return t;
    }
};

template <> struct FieldTraits<std::vector<bool>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r);
    static nlohmann::ordered_json Write(const void* a)
    {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (bool b : *static_cast<const std::vector<bool>*>(a))
            out.push_back(b);
        return out;
    }
    static const FieldType* Element() { return &FieldTraits<bool>::Type(); }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::List, &Read, &Write, &Detail::CopyAs<std::vector<bool>>, &Element};
        return t;
    }
};

// ---- operation arguments

/// How a C++ parameter type receives a CallArg; specialised for every supported argument kind.
template <typename A, typename = void> struct ArgTraits;

template <> struct ArgTraits<bool>
{
    static constexpr ArgKind kind = ArgKind::Flag;
    static bool From(const CallArg& a) { return a.flag; }
};
template <typename A> struct ArgTraits<A, std::enable_if_t<std::is_integral_v<A> && !std::is_same_v<A, bool>>>
{
    static constexpr ArgKind kind = ArgKind::Int;
    static A From(const CallArg& a) { return static_cast<A>(a.intValue); }
};
template <typename A> struct ArgTraits<A, std::enable_if_t<std::is_floating_point_v<A>>>
{
    static constexpr ArgKind kind = ArgKind::Float;
    static A From(const CallArg& a)
    {
        return static_cast<A>(a.kind == ArgKind::Int ? static_cast<double>(a.intValue) : a.floatValue);
    }
};
template <> struct ArgTraits<std::string>
{
    static constexpr ArgKind kind = ArgKind::Text;
    static const std::string& From(const CallArg& a) { return a.text; }
};
template <> struct ArgTraits<const std::string&> : ArgTraits<std::string>
{
};
template <> struct ArgTraits<std::string_view>
{
    static constexpr ArgKind kind = ArgKind::Text;
    static std::string_view From(const CallArg& a) { return a.text; }
};
template <> struct ArgTraits<GameObject*>
{
    static constexpr ArgKind kind = ArgKind::Object;
    static GameObject* From(const CallArg& a) { return a.object; }
};
template <typename U> struct ArgTraits<U*, std::enable_if_t<std::is_base_of_v<Component, U>>>
{
    static constexpr ArgKind kind = ArgKind::Component;
    static U* From(const CallArg& a) { return dynamic_cast<U*>(a.component); }
    static Component* Accepts(Component* c) { return dynamic_cast<U*>(c); }
};
template <typename U>
struct ArgTraits<U*, std::enable_if_t<!std::is_base_of_v<Component, U> && !std::is_same_v<U, GameObject> &&
                                      std::is_class_v<U>>>
{
    static constexpr ArgKind kind = ArgKind::Firing;
    using Type = U;
    static U* From(const CallArg& a)
    {
        return a.firingType == std::type_index(typeid(U)) ? const_cast<U*>(static_cast<const U*>(a.firing))
                                                          : nullptr;
    }
};

// ---- templates

template <typename T> void Registry::BindType(TypeInfo& info)
{
    info.isComponent = std::is_base_of_v<Component, T>;
    if constexpr (std::is_base_of_v<Component, T>)
    {
        info.hooks = Component::HooksOf<T>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        if (!info.base && info.cppType != std::type_index(typeid(Component)))
            info.base = Find(typeid(Component));
    }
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
            m.acceptsComponent = &Traits::Accepts;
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
