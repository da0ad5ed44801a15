#pragma once

#include "engine/core/JsonWriter.h"
#include "engine/math/Math.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Plain records written to and read from JSON files: progress files, value files, tracking files.
///
/// A record lists its fields once, in declaration order, in a static member template; the one list serves
/// writing (Self is const) and reading (Self is not):
///
///     template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
///     {
///         field("name", self.name);
///         field("items", self.items);
///     }
///
/// Field types: std::string, bool, std::int32_t, float, Engine::Vector3 (an object x, y, z), Engine::Color
/// (an object r, g, b, a), other records, and std::vector of any of these (an array).
namespace Engine::JsonRecord
{

namespace Detail
{
struct AnyField
{
    template <typename V> void operator()(const char*, V&) const {}
};
} // namespace Detail

template <typename T>
concept Record = requires(T& t)
{
    T::Fields(t, Detail::AnyField{});
};

inline void Write(JsonWriter& w, const std::string& v)
{
    w.String(v);
}
inline void Write(JsonWriter& w, bool v)
{
    w.Bool(v);
}
inline void Write(JsonWriter& w, std::int32_t v)
{
    w.Int(v);
}
inline void Write(JsonWriter& w, float v)
{
    w.Float(v);
}
void Write(JsonWriter& w, const Vector3& v);
void Write(JsonWriter& w, const Color& v);
template <typename T> void Write(JsonWriter& w, const std::vector<T>& list);
template <Record T> void Write(JsonWriter& w, const T& record);

template <typename T> void Write(JsonWriter& w, const std::vector<T>& list)
{
    w.BeginArray();
    for (const T& item : list)
        Write(w, item);
    w.EndArray();
}

template <Record T> void Write(JsonWriter& w, const T& record)
{
    w.BeginObject();
    // Field names are string literals, so their length is known without scanning.
    T::Fields(record,
              [&w]<size_t N>(const char(&key)[N], const auto& value)
              {
                  w.Key(std::string_view(key, N - 1));
                  Write(w, value);
              });
    w.EndObject();
}

/// The record as one compact JSON text, or indented by `indent` spaces a level.
template <Record T> std::string ToJson(const T& record, int indent = 0)
{
    JsonWriter w = JsonWriter::Indented(indent);
    Write(w, record);
    return w.Take();
}

// A list is
// replaced by the text's list, each element read over a default record.

/// Tracks where in the document the reader is, so a failure names the field ("rootTask.states[2].tag").
class Reader
{
public:
    /// Records the reason with the current location; always false.
    bool Fail(std::string_view reason);
    const std::string& Error() const { return _error; }

    void Enter(const char* key) { _at.push_back({key, 0}); }
    void EnterIndex(size_t index) { _at.push_back({nullptr, index}); }
    void Leave() { _at.pop_back(); }

private:
    struct Step
    {
        const char* key;
        size_t index;
    };
    std::vector<Step> _at;
    std::string _error;
};

bool Read(const nlohmann::json& j, std::string& v, Reader& r);
bool Read(const nlohmann::json& j, bool& v, Reader& r);
bool Read(const nlohmann::json& j, std::int32_t& v, Reader& r);
bool Read(const nlohmann::json& j, float& v, Reader& r);
bool Read(const nlohmann::json& j, Vector3& v, Reader& r);
bool Read(const nlohmann::json& j, Color& v, Reader& r);
template <typename T> bool Read(const nlohmann::json& j, std::vector<T>& list, Reader& r);
template <Record T> bool Read(const nlohmann::json& j, T& record, Reader& r);

template <typename T> bool Read(const nlohmann::json& j, std::vector<T>& list, Reader& r)
{
    if (j.is_null())
        return true;
    if (!j.is_array())
        return r.Fail("expected an array");
    std::vector<T> items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i)
    {
        r.EnterIndex(i);
        T item{};
        bool ok = Read(j[i], item, r);
        r.Leave();
        if (!ok)
            return false;
        items.push_back(std::move(item));
    }
    list = std::move(items);
    return true;
}

template <Record T> bool Read(const nlohmann::json& j, T& record, Reader& r)
{
    if (j.is_null())
        return true;
    if (!j.is_object())
        return r.Fail("expected an object");
    bool ok = true;
    T::Fields(record,
              [&](const char* key, auto& value)
              {
                  if (!ok)
                      return;
                  auto it = j.find(key);
                  if (it == j.end())
                      return;
                  r.Enter(key);
                  ok = Read(*it, value, r);
                  r.Leave();
              });
    return ok;
}

/// Reads `doc` over `record`. All or nothing: on a type mismatch anywhere the record is left as it was and
/// `error` says where and why.
template <Record T> bool ReadOver(const nlohmann::json& doc, T& record, std::string* error = nullptr)
{
    T copy = record;
    Reader r;
    if (!Read(doc, copy, r))
    {
        if (error)
            *error = r.Error();
        return false;
    }
    record = std::move(copy);
    return true;
}

} // namespace Engine::JsonRecord
