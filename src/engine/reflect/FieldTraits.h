/*
 * Lets code that holds just an untyped address read, write and copy a C++ value. FieldTraits<T> is
 * chosen at compile time, and its Type() hands out a FieldType, a table of function pointers that
 * is built on the first call and shared from then on. Readers work on a scratch value, report what
 * does not fit to the FieldReader and return false. Lists go on to the table of their element type
 * and bound records to the Registry, so nested values are handled by the same route.
 */
#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/FieldReader.h"
#include "engine/reflect/Registry.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Engine
{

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

const char* FieldKindName(FieldKind kind);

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
    // May be null even when kind is Record: the traits for JsonRecord types in FileRecordTraits.h
    // set neither of these two pointers, so test before calling.
    const TypeInfo* (*record)() = nullptr;
};

namespace Detail
{
// Relies on V converting implicitly to JSON in the return statement, so it suits bool, numbers and
// strings; other types need a Write of their own.
template <typename V> nlohmann::ordered_json WriteAs(const void* a) { return *static_cast<const V*>(a); }
// Plain assignment that ignores the copier. Use it just for values that hold no references,
// because a reference copied this way would still point into the source hierarchy.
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
// `out` has room for `count` floats, of which the JSON has to supply at least `minCount`; `names`
// gives the object key for each position.
bool ReadFloats(const nlohmann::json& j, FieldReader& r, float* out, int count, int minCount,
                const char* const* names);
nlohmann::ordered_json WriteFloats(const float* v, int count);
bool ReadColor(void* a, const nlohmann::json& j, FieldReader& r);
bool ReadQuaternion(void* a, const nlohmann::json& j, FieldReader& r);
bool ReadEnum(const nlohmann::json& j, FieldReader& r, std::type_index type, long long& out);
nlohmann::ordered_json WriteEnum(std::type_index type, long long value);
bool ReadRecordValue(const TypeInfo* type, void* a, const nlohmann::json& j, FieldReader& r);
bool ExpectArray(const nlohmann::json& j, FieldReader& r);

// True when T::Bind accepts a TypeBuilder<T>. Types derived from Object are shut out, so a scene
// object or component is not taken for a record stored by value inside a field.
template <typename T>
concept BoundRecord = requires(TypeBuilder<T>& b) { T::Bind(b); } && !std::is_base_of_v<Object, T>;
} // namespace Detail

template <> struct FieldTraits<bool>
{
    static const FieldType& Type()
    {
        // Functions defined inside a class are inline, so this static is one object across all
        // translation units and its address can be kept.
        static const FieldType t{FieldKind::Bool, &Detail::ReadBool, &Detail::WriteAs<bool>, &Detail::CopyAs<bool>};
        return t;
    }
};

template <typename V> struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        // Two results are needed because neither type covers the other: -1 has no place in `u`,
        // and the largest 64-bit unsigned value has none in `s`. The signedness of V decides which
        // one is used.
        long long s = 0;
        unsigned long long u = 0;
        // The bounds come from V itself: -128 and 127 for std::int8_t, 0 and 255 for std::uint8_t.
        // The narrowing cast further down depends on this range check having passed.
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
        // Numbers are read as double for every width. A float field then takes the nearest float,
        // so 0.1 is stored as 0.1f.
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
        // typeid(E) is the same kind of key that Registry::FindEnum takes, which lets one ordinary
        // function serve every enum type.
        if (!Detail::ReadEnum(j, r, typeid(E), v))
            return false;
        *static_cast<E*>(a) = static_cast<E>(v);
        return true;
    }
    static nlohmann::ordered_json Write(const void* a)
    {
        // Widened to long long, the type EnumInfo compares values in, whatever the enum's
        // underlying type is.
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
// Component order is a contract between ToFloats and FromFloats: index 0 is x or r, index 3 is w
// or a. Change both together, or a value that is read back lands in the wrong components. The
// array must hold as many floats as the type has components.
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
        // Starts from the current value, so components the JSON leaves out survive. If ReadFloats
        // fills just x and y from [5, 6], a Vector3 at (1, 2, 3) becomes (5, 6, 3).
        Detail::ToFloats(*static_cast<const V*>(a), v);
        if (!Detail::ReadFloats(j, r, v, N, Min, names))
            return false;
        // Reached after success alone. Floats stored in `v` before a failure was noticed are
        // dropped with it, and the field keeps its value.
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
// N is 3 but Min is 2, which is what makes z optional; for Vector2 and Vector4 the two numbers are
// equal.
template <> struct FieldTraits<Vector3> : FloatTupleTraits<Vector3, FieldKind::Vector3, 3, 2>
{
};
template <> struct FieldTraits<Vector4> : FloatTupleTraits<Vector4, FieldKind::Vector4, 4, 4>
{
};

/// Colours as [r, g, b(, a)] from 0 to 1, {"r":...}, or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldTraits<Color>
{
    // Passes on all four components, alpha included, whichever of the accepted forms the colour
    // was read from.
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

/// Plain records: a JSON object of their fields.
template <typename R> struct FieldTraits<R, std::enable_if_t<Detail::BoundRecord<R>>>
{
    // Type() stores the address of this function and not its result, so building the table needs
    // no registry look-up and can happen before R has been bound.
    static const TypeInfo* Info() { return Registry::Of<R>(); }
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r) { return Detail::ReadRecordValue(Info(), a, j, r); }
    static nlohmann::ordered_json Write(const void* a) { return Registry::WriteFields(*Info(), a); }
    static void Copy(void* to, const void* from, FieldCopier& c)
    {
        // Members without a registered field are copied as they are; registered ones map their references.
        if constexpr (std::is_copy_assignable_v<R>)
            *static_cast<R*>(to) = *static_cast<const R*>(from);
        // Has to follow the assignment. The other way round, the assignment would replace the
        // mapped references with the source's own. An R that cannot be copy-assigned gets its
        // registered fields and nothing more.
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
        // Fresh elements, not the old ones: whatever an element's JSON leaves out takes E's
        // default and not the value that used to be at that index. E must be
        // default-constructible.
        std::vector<E> values(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i)
        {
            FieldReader::Entry entry(r, fmt::format("[{}]", i));
            // The read stands to the left of &&, so it runs even when `ok` is already false. For a
            // list of int, [1, "a", 2] reports the entry [1] and still reads the 2.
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
        // Filled on the side and moved in at the end, so `to` and `from` may be the same list.
        // Each element goes through its own type's copy, which is how references inside a list get
        // mapped.
        std::vector<E> values(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            FieldTraits<E>::Type().copy(&values[i], &src[i], c);
        *static_cast<std::vector<E>*>(to) = std::move(values);
    }
    // Resolved when called, so building the list's table does not build the element's.
    static const FieldType* Element() { return &FieldTraits<E>::Type(); }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::List, &Read, &Write, &Copy, &Element};
        return t;
    }
};

// std::vector<bool> packs its values as bits and has no bool objects to point at, so the general
// version's &values[i] cannot serve as an element address.
template <> struct FieldTraits<std::vector<bool>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r);
    static nlohmann::ordered_json Write(const void* a)
    {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        // Taken by value: iterating gives proxy objects, which convert to bool here so that the
        // JSON receives true or false.
        for (bool b : *static_cast<const std::vector<bool>*>(a))
            out.push_back(b);
        return out;
    }
    static const FieldType* Element() { return &FieldTraits<bool>::Type(); }
    static const FieldType& Type()
    {
        // Bools carry no references, so assigning the whole vector is enough and the copier has
        // nothing to map.
        static const FieldType t{FieldKind::List, &Read, &Write, &Detail::CopyAs<std::vector<bool>>, &Element};
        return t;
    }
};

} // namespace Engine
