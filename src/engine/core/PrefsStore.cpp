/*
 * Keeps all preferences in one in-memory map that is filled from the data folder on first use and
 * written back as a whole by Save. Each public call goes through Loaded, except Reload, which only
 * marks the map as stale so that the next call reads the file again. On disk the values are split
 * into three sections by kind, and loading checks each value against its section before it enters
 * the map. Changes not yet saved are lost on Reload.
 */
#include "engine/core/PrefsStore.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <variant>

namespace Engine
{
namespace
{

using Value = std::variant<std::string, int, float>;

struct Store
{
    bool loaded = false;
    bool dirty = false;
    // One map for all three kinds is what limits a key to a single kind: storing an int under a
    // key that held a text replaces the text. The transparent comparison lets a string_view be
    // looked up without making a string.
    std::map<std::string, Value, std::less<>> values;
};

Store& S()
{
    static Store store;
    return store;
}

bool IsStoreDocument(const nlohmann::json& doc)
{
    // Each section is tested with contains before it is indexed, because indexing a const JSON
    // object with a missing key is not allowed.
    return doc.is_object() && doc.contains("strings") && doc["strings"].is_object() && doc.contains("ints") &&
           doc["ints"].is_object() && doc.contains("floats") && doc["floats"].is_object();
}

/// Halfway between the largest float and 2^128: everything from there on would round to infinity.
const double floatOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);

/// Takes the stored values of one kind; a value that does not fit the kind is refused with a warning, so
/// that it is neither changed nor read as something else.
template <typename Fits>
void TakeSection(Store& s, const nlohmann::json& section, const char* kind, const std::filesystem::path& file,
                 Fits fits)
{
    for (auto& [key, value] : section.items())
    {
        // An empty result means the value does not fit. Its key then never enters the map, so the
        // next Save writes the file without it. If a key appears in more than one section, the one
        // taken last wins: floats over ints, ints over strings.
        std::optional<Value> v = fits(value);
        if (v)
            s.values[key] = std::move(*v);
        else
            Log::Warning("The stored preference \"{}\" in {} is {}, not {}; it is left out", key, file.string(),
                         value.dump(), kind);
    }
}

Store& Loaded()
{
    Store& s = S();
    if (s.loaded)
        return s;
    // Set before the read, so an unusable file is reported once and the store goes on with what it
    // has, instead of reading and logging again at every access.
    s.loaded = true;
    s.values.clear();
    auto file = DataFolder::File(PrefsStore::FileName());
    nlohmann::json doc;
    auto record = Files::ReadRecord(file,
                                    [&doc](std::string_view text, std::string& problem)
                                    {
                                        auto parsed = Json::Parse(text, &problem);
                                        // The document is handed out only after both checks pass;
                                        // rejected text leaves it untouched and is reported
                                        // through the problem text.
                                        if (parsed && !IsStoreDocument(*parsed))
                                            problem = "not a preferences document";
                                        else if (parsed)
                                            doc = std::move(*parsed);
                                        return parsed && problem.empty();
                                    });
    using From = Files::Record::From;
    if (record.from == From::Previous || record.from == From::Nothing)
        Log::Error("The stored preferences {} are unusable ({}); {}; going on from {}", file.string(), record.problem,
                   record.keptAs ? "kept as " + record.keptAs->string() : std::string("left as they are"),
                   record.from == From::Previous ? "their previous version" : "empty preferences");
    // Only these two outcomes come with a document to take values from; with any other the map
    // stays empty.
    if (record.from != From::File && record.from != From::Previous)
        return s;
    TakeSection(s, doc["strings"], "a text", file,
                [](const nlohmann::json& v) -> std::optional<Value>
                {
                    if (v.is_string())
                        return v.get<std::string>();
                    return std::nullopt;
                });
    TakeSection(s, doc["ints"], "a 32-bit integer", file,
                [](const nlohmann::json& v) -> std::optional<Value>
                {
                    using Limits = std::numeric_limits<int>;
                    // The JSON library keeps parsed non-negative integers as unsigned. The range
                    // is checked in 64 bits before narrowing, so 2147483647 is taken and
                    // 2147483648 is refused instead of wrapping to a negative number.
                    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::uint64_t(Limits::max()))
                        return static_cast<int>(v.get<std::uint64_t>());
                    // Signed values are the negative ones here. The unsigned test is needed
                    // because is_number_integer is also true for unsigned numbers, and a huge one
                    // read as int64 could turn negative and pass.
                    if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() >= Limits::min() &&
                        v.get<std::int64_t>() <= Limits::max())
                        return static_cast<int>(v.get<std::int64_t>());
                    return std::nullopt;
                });
    TakeSection(s, doc["floats"], "a 32-bit float", file,
                [](const nlohmann::json& v) -> std::optional<Value>
                {
                    // Whole numbers are accepted too, so 3 becomes 3.0f. The bound is checked on
                    // the double, before the cast: 1e39 is refused, while a value just above the
                    // largest float still rounds down to it.
                    if (v.is_number() && std::fabs(v.get<double>()) < floatOverflow)
                        return static_cast<float>(v.get<double>());
                    return std::nullopt;
                });
    return s;
}

template <typename T> T Get(std::string_view key, T defaultValue)
{
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end())
        return defaultValue;
    // No conversion between kinds: an int 5 read through GetFloat gives the caller's default, not
    // 5.0.
    if (const T* v = std::get_if<T>(&it->second))
        return *v;
    return defaultValue;
}

template <typename T> void Set(std::string_view key, T value)
{
    Store& s = Loaded();
    s.values.insert_or_assign(std::string(key), Value(std::move(value)));
    s.dirty = true;
}

} // namespace

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue)
{
    return Get<std::string>(key, std::string(defaultValue));
}
int PrefsStore::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
float PrefsStore::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { Set<std::string>(key, std::string(value)); }
void PrefsStore::SetInt(std::string_view key, int value) { Set<int>(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value)
{
    // The file holds JSON numbers, which have no infinity and no "not a number".
    if (!std::isfinite(value))
    {
        Log::Warning("The preference \"{}\" cannot store {}; it keeps its value", key, value);
        return;
    }
    Set<float>(key, value);
}

bool PrefsStore::HasKey(std::string_view key)
{
    Store& s = Loaded();
    return s.values.find(key) != s.values.end();
}

void PrefsStore::DeleteKey(std::string_view key)
{
    Store& s = Loaded();
    // Deleting a key that is not there changes nothing and does not mark the store as changed.
    if (auto it = s.values.find(key); it != s.values.end())
    {
        s.values.erase(it);
        s.dirty = true;
    }
}

void PrefsStore::DeleteAll()
{
    // Loading first matters even though the values are thrown away: it sets the loaded flag, and
    // without that the next access would read the file and bring the old values back.
    Store& s = Loaded();
    s.values.clear();
    s.dirty = true;
}

bool PrefsStore::Save()
{
    Store& s = Loaded();
    // All three sections are written even when empty, because IsStoreDocument rejects a file that
    // lacks one.
    nlohmann::json doc = {{"strings", nlohmann::json::object()},
                          {"ints", nlohmann::json::object()},
                          {"floats", nlohmann::json::object()}};
    for (auto& [k, v] : s.values)
    {
        if (auto* str = std::get_if<std::string>(&v))
            doc["strings"][k] = *str;
        else if (auto* i = std::get_if<int>(&v))
            doc["ints"][k] = *i;
        else
            doc["floats"][k] = std::get<float>(v);
    }
    // On failure the store stays marked as changed and the values remain in memory, so Save can be
    // called again.
    if (!Files::WriteText(DataFolder::File(FileName()), doc.dump()))
        return false;
    s.dirty = false;
    return true;
}

void PrefsStore::Reload()
{
    // Nothing is read here. The next access clears the map and works out the file path anew, so a
    // changed data folder takes effect then.
    S().loaded = false;
    S().dirty = false;
}

} // namespace Engine
