/*
 * Turns JSON into C++ field values and some of them back, and reports what does not fit through
 * the FieldReader, which adds the place. Readers get the field as an untyped pointer or an out
 * parameter and return false once they have reported. Colours, rotations and lists of flags are
 * put together in locals first, so a refused value leaves the field as it was. Colours and
 * rotations share ReadFloats, which accepts both arrays and objects with named parts.
 */
#include "engine/reflect/FieldTraits.h"

#include <cmath>

namespace Engine
{

const char* FieldKindName(FieldKind kind)
{
    // There is no default case, so compilers that warn about unhandled enumerators point here when
    // a kind is added. A value that matches no case ends at "?".
    switch (kind)
    {
    case FieldKind::Bool: return "flag";
    case FieldKind::Int: return "integer";
    case FieldKind::Float: return "number";
    case FieldKind::String: return "text";
    case FieldKind::Enum: return "enumeration";
    case FieldKind::Vector2: return "2D vector";
    case FieldKind::Vector3: return "3D vector";
    case FieldKind::Vector4: return "4D vector";
    case FieldKind::Color: return "colour";
    case FieldKind::Quaternion: return "rotation";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::AssetRef: return "asset reference";
    case FieldKind::CallList: return "call list";
    case FieldKind::Record: return "record";
    case FieldKind::List: return "list";
    }
    return "?";
}

namespace Detail
{

bool ReadBool(void* a, const nlohmann::json& j, FieldReader& r)
{
    if (!j.is_boolean())
    {
        r.Error("expected true or false");
        return false;
    }
    *static_cast<bool*>(a) = j.get<bool>();
    return true;
}

bool ReadString(void* a, const nlohmann::json& j, FieldReader& r)
{
    if (!j.is_string())
    {
        r.Error("expected a text");
        return false;
    }
    *static_cast<std::string*>(a) = j.get<std::string>();
    return true;
}

// Serves integer fields of different widths: the caller passes the limits of its type and takes
// the result from out or, for an unsigned type, from outUnsigned. With min -128 and max 127, both
// -129 and 200 are refused. Neither output is written on failure.
bool ReadInteger(const nlohmann::json& j, FieldReader& r, long long min, unsigned long long max, long long& out,
                 unsigned long long& outUnsigned, bool isUnsigned)
{
    // 5.0 counts as an integer, 5.5 does not. The bound of 9.0e15 lies below 2^53 (about
    // 9.007e15), up to which a double holds each whole number exactly, and it keeps the casts
    // below within range.
    bool integral = j.is_number_integer() ||
                    (j.is_number_float() && std::isfinite(j.get<double>()) && j.get<double>() == std::floor(j.get<double>()) &&
                     std::abs(j.get<double>()) < 9.0e15);
    if (!integral)
    {
        r.Error("expected an integer");
        return false;
    }
    // Unsigned JSON numbers are settled first, because one above the signed maximum could look
    // negative when read as long long.
    bool negative = j.is_number_unsigned() ? false : (j.is_number_float() ? j.get<double>() < 0 : j.get<long long>() < 0);
    if (negative)
    {
        long long v = j.is_number_float() ? static_cast<long long>(j.get<double>()) : j.get<long long>();
        if (isUnsigned || v < min)
        {
            r.Error(fmt::format("{} is out of range", v));
            return false;
        }
        out = v;
        outUnsigned = 0;
        return true;
    }
    unsigned long long v =
        j.is_number_float() ? static_cast<unsigned long long>(j.get<double>()) : j.get<unsigned long long>();
    if (v > max)
    {
        r.Error(fmt::format("{} is out of range", v));
        return false;
    }
    // Above the signed maximum only outUnsigned holds the true value.
    outUnsigned = v;
    out = static_cast<long long>(v);
    return true;
}

bool ReadDouble(const nlohmann::json& j, FieldReader& r, double& out)
{
    if (!j.is_number())
    {
        r.Error("expected a number");
        return false;
    }
    out = j.get<double>();
    return true;
}

// An array may be shorter than count, down to minCount, and the rest becomes 0. An object may
// leave out keys, and those parts keep what out held, so out must be filled before the call. count
// has to be 2 to 4, since the object branch reads out[1] and works in an array of four, and names
// needs count entries.
bool ReadFloats(const nlohmann::json& j, FieldReader& r, float* out, int count, int minCount,
                const char* const* names)
{
    auto fail = [&] {
        r.Error(minCount == count ? fmt::format("expected {} numbers", count)
                                  : fmt::format("expected {} to {} numbers", minCount, count));
        return false;
    };
    if (j.is_array())
    {
        if (static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > count)
            return fail();
        // All elements are checked before the first write, so a bad one leaves out untouched.
        for (const auto& v : j)
            if (!v.is_number())
                return fail();
        for (int i = 0; i < count; ++i)
            out[i] = i < static_cast<int>(j.size()) ? j[static_cast<std::size_t>(i)].get<float>() : 0.0f;
        return true;
    }
    if (j.is_object())
    {
        // Changes gather here and reach out only after the last key proved good. {"y": 5} applied
        // to (1, 2, 3) gives (1, 5, 3).
        float v[4] = {out[0], out[1], count > 2 ? out[2] : 0, count > 3 ? out[3] : 0};
        for (const auto& [key, value] : j.items())
        {
            int index = -1;
            for (int i = 0; i < count; ++i)
                if (key == names[i])
                    index = i;
            if (index < 0 || !value.is_number())
                return fail();
            v[index] = value.get<float>();
        }
        for (int i = 0; i < count; ++i)
            out[i] = v[i];
        return true;
    }
    return fail();
}

nlohmann::ordered_json WriteFloats(const float* v, int count)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i)
        out.push_back(v[i]);
    return out;
}

bool ReadColor(void* a, const nlohmann::json& j, FieldReader& r)
{
    Color& c = *static_cast<Color*>(a);
    if (j.is_string())
    {
        std::string s = j.get<std::string>();
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9')
                return ch - '0';
            if (ch >= 'a' && ch <= 'f')
                return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F')
                return ch - 'A' + 10;
            return -1;
        };
        if (s.size() != 7 && s.size() != 9)
        {
            r.Error("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        // Alpha starts at 1 and only the nine-character form replaces it. "#FF8000" gives 1, 128 /
        // 255 = about 0.502, 0 and alpha 1.
        float channels[4] = {0, 0, 0, 1};
        // i walks over the digit pairs after the '#', k over the channels. The length check above
        // keeps s[i + 1] inside the text and k below 4.
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k)
        {
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            if (s[0] != '#' || hi < 0 || lo < 0)
            {
                r.Error("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
                return false;
            }
            channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        c = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    // An object changes only the channels it names, so the current ones are the starting point.
    float v[4] = {c.r, c.g, c.b, j.is_array() ? 1.0f : c.a};
    if (!ReadFloats(j, r, v, 4, 3, names))
        return false;
    // ReadFloats fills a missing fourth number with 0, which would make the colour fully
    // transparent; three numbers mean an opaque one.
    if (j.is_array() && j.size() == 3)
        v[3] = 1;
    c = {v[0], v[1], v[2], v[3]};
    return true;
}

bool ReadQuaternion(void* a, const nlohmann::json& j, FieldReader& r)
{
    Quaternion& q = *static_cast<Quaternion*>(a);
    static const char* const xyz[] = {"x", "y", "z", "w"};
    const nlohmann::json* euler = nullptr;
    // The length decides how an array is read: three numbers are angles, four are x, y, z, w.
    if (j.is_array() && j.size() == 3)
        euler = &j;
    else if (j.is_object() && j.contains("euler"))
    {
        // "euler" beside other keys could describe two different rotations at once, so it must
        // stand alone.
        if (j.size() != 1)
        {
            r.Error("a rotation gives either \"euler\" or x, y, z, w");
            return false;
        }
        euler = &j["euler"];
    }
    if (euler)
    {
        // Angles start at zero and not at the current rotation, so {"euler": {"y": 90}} means 0,
        // 90, 0.
        float v[3] = {0, 0, 0};
        if (!ReadFloats(*euler, r, v, 3, 3, xyz))
            return false;
        q = Quaternion::Euler(v[0], v[1], v[2]);
        return true;
    }
    float v[4] = {q.x, q.y, q.z, q.w};
    if (!ReadFloats(j, r, v, 4, 4, xyz))
        return false;
    Quaternion read{v[0], v[1], v[2], v[3]};
    // Dot gives the squared length, so this refuses lengths below 0.000001, which cannot be
    // normalized in a useful way. (0, 0, 0, 2) gives 4 and is stored as (0, 0, 0, 1).
    if (Quaternion::Dot(read, read) < 1e-12f)
    {
        r.Error("a rotation cannot be all zeros");
        return false;
    }
    q = read.Normalized();
    return true;
}

// Takes a registered name or a number. Without registered names there is nothing to check a number
// against, so it is accepted as it is. out is already set when an unknown number is refused, so
// the caller must go by the result.
bool ReadEnum(const nlohmann::json& j, FieldReader& r, std::type_index type, long long& out)
{
    const EnumInfo* info = Registry::FindEnum(type);
    if (j.is_string())
    {
        std::string name = j.get<std::string>();
        if (!info)
        {
            r.Error(fmt::format("the names of this enumeration are not registered; give \"{}\" as a number", name));
            return false;
        }
        const long long* v = info->ValueOf(name);
        if (!v)
        {
            r.Error(fmt::format("\"{}\" is not a value of {}", name, info->name));
            return false;
        }
        out = *v;
        return true;
    }
    if (j.is_number_integer())
    {
        out = j.get<long long>();
        if (info && !info->NameOf(out))
        {
            r.Error(fmt::format("{} is not a value of {}", out, info->name));
            return false;
        }
        return true;
    }
    r.Error("expected the name or number of an enumeration value");
    return false;
}

// Prefers the name, which stays valid when enumerators are renumbered, and falls back to the
// number when the type is not registered or the value has no name.
nlohmann::ordered_json WriteEnum(std::type_index type, long long value)
{
    if (const EnumInfo* info = Registry::FindEnum(type))
        if (const std::string* name = info->NameOf(value))
            return *name;
    return value;
}

// type must not be null; the result and the messages come from ReadFields.
bool ReadRecordValue(const TypeInfo* type, void* a, const nlohmann::json& j, FieldReader& r)
{
    return Registry::ReadFields(*type, a, j, r);
}

bool ExpectArray(const nlohmann::json& j, FieldReader& r)
{
    if (j.is_array())
        return true;
    r.Error("expected a list");
    return false;
}

} // namespace Detail

// std::vector<bool> packs its elements into bits and has no bool to point at, so each is read into
// a local first. The first bad element ends the reading, and the field is replaced only when all
// were good.
bool FieldTraits<std::vector<bool>>::Read(void* a, const nlohmann::json& j, FieldReader& r)
{
    if (!Detail::ExpectArray(j, r))
        return false;
    std::vector<bool> values;
    for (std::size_t i = 0; i < j.size(); ++i)
    {
        // The square bracket makes Where attach the index directly to the name of the field.
        FieldReader::Entry entry(r, fmt::format("[{}]", i));
        bool b = false;
        if (!Detail::ReadBool(&b, j[i], r))
            return false;
        values.push_back(b);
    }
    *static_cast<std::vector<bool>*>(a) = std::move(values);
    return true;
}

} // namespace Engine
