/*
 * Converts strings, booleans, numbers, vectors and colors between JSON and C++ values, as the
 * leaves of the record templates in the header. Vectors and colors go through one field list each,
 * shared by both directions, so the keys written and read can't drift apart. Each reader takes
 * null as "keep the current value" and changes its target only on success. A failure passes
 * through Reader::Fail, which adds the path built up by Enter and EnterIndex, and the false result
 * travels back up to the caller.
 */
#include "engine/core/JsonRecord.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace Engine::JsonRecord
{
namespace
{

/// The fields of the engine's math types, in the order they are declared.
template <typename Self, typename Field> void Vector3Fields(Self& v, Field&& field)
{
    field("x", v.x);
    field("y", v.y);
    field("z", v.z);
}

template <typename Self, typename Field> void ColorFields(Self& c, Field&& field)
{
    field("r", c.r);
    field("g", c.g);
    field("b", c.b);
    field("a", c.a);
}

// `visit` is a lambda because a function template such as Vector3Fields can't itself be passed as
// an argument.
template <typename T, typename Visit> void WriteObject(JsonWriter& w, const T& value, Visit visit)
{
    w.BeginObject();
    visit(value, [&w](const char* key, float f) { w.Key(key).Float(f); });
    w.EndObject();
}

template <typename T, typename Visit> bool ReadObject(const nlohmann::json& j, T& value, Reader& r, Visit visit)
{
    if (j.is_null())
        return true;
    if (!j.is_object())
        return r.Fail("expected an object");
    // Fields are read into a copy, so {"x": 1, "y": "a"} fails on y and leaves x unchanged too.
    T copy = value;
    bool ok = true;
    visit(copy,
          [&](const char* key, float& f)
          {
              // The visitor can't be stopped early, so after a failure the remaining fields are
              // skipped, which keeps the first error. An absent key keeps its current value.
              auto it = j.find(key);
              if (!ok || it == j.end())
                  return;
              r.Enter(key);
              ok = Read(*it, f, r);
              r.Leave();
          });
    if (ok)
        value = copy;
    return ok;
}

} // namespace

void Write(JsonWriter& w, const Vector3& v)
{
    WriteObject(w, v, [](const Vector3& s, auto&& f) { Vector3Fields(s, f); });
}

void Write(JsonWriter& w, const Color& v)
{
    WriteObject(w, v, [](const Color& s, auto&& f) { ColorFields(s, f); });
}

// Must run before the matching Leave, since the path comes from the steps still entered.
bool Reader::Fail(std::string_view reason)
{
    std::string where;
    for (const Step& s : _at)
    {
        // A step without a key is an array index: "items", 2, "tag" gives "items[2].tag".
        if (s.key)
        {
            if (!where.empty())
                where.push_back('.');
            where.append(s.key);
        }
        else
            where.append(fmt::format("[{}]", s.index));
    }
    _error = where.empty() ? fmt::format("the document: {}", reason) : fmt::format("{}: {}", where, reason);
    return false;
}

bool Read(const nlohmann::json& j, std::string& v, Reader& r)
{
    if (j.is_null())
        return true;
    if (!j.is_string())
        return r.Fail("expected a text");
    v = j.get_ref<const std::string&>();
    return true;
}

bool Read(const nlohmann::json& j, bool& v, Reader& r)
{
    if (j.is_null())
        return true;
    if (!j.is_boolean())
        return r.Fail("expected true or false");
    v = j.get<bool>();
    return true;
}

bool Read(const nlohmann::json& j, std::int32_t& v, Reader& r)
{
    using Limits = std::numeric_limits<std::int32_t>;
    if (j.is_null())
        return true;
    // The library counts unsigned numbers as integers too, so they are excluded here and compared
    // as 64-bit unsigned below.
    if (j.is_number_integer() && !j.is_number_unsigned())
    {
        auto n = j.get<std::int64_t>();
        if (n >= Limits::min() && n <= Limits::max())
        {
            v = static_cast<std::int32_t>(n);
            return true;
        }
    }
    else if (j.is_number_unsigned())
    {
        auto n = j.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(Limits::max()))
        {
            v = static_cast<std::int32_t>(n);
            return true;
        }
    }
    else if (j.is_number_float())
    {
        double d = j.get<double>();
        // Whole values in float notation are accepted: 1e3 gives 1000, while 2.5 fails. The range
        // is checked before the cast, which is undefined for values that don't fit.
        if (std::trunc(d) == d && d >= Limits::min() && d <= Limits::max())
        {
            v = static_cast<std::int32_t>(d);
            return true;
        }
    }
    return r.Fail("expected a 32-bit integer");
}

bool Read(const nlohmann::json& j, float& v, Reader& r)
{
    if (j.is_null())
        return true;
    if (!j.is_number())
        return r.Fail("expected a number");
    double d = j.get<double>();
    // Halfway between the largest float and 2^128: everything from there on would round to infinity.
    static const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::fabs(d) >= overflow)
        return r.Fail("the number is too large for a 32-bit float");
    v = static_cast<float>(d);
    return true;
}

bool Read(const nlohmann::json& j, Vector3& v, Reader& r)
{
    return ReadObject(j, v, r, [](Vector3& s, auto&& f) { Vector3Fields(s, f); });
}

bool Read(const nlohmann::json& j, Color& v, Reader& r)
{
    return ReadObject(j, v, r, [](Color& s, auto&& f) { ColorFields(s, f); });
}

} // namespace Engine::JsonRecord
