#include "engine/core/PrefsStore.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <map>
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
    std::map<std::string, Value, std::less<>> values;
};

Store& S()
{
    static Store store;
    return store;
}

bool IsStoreDocument(const nlohmann::json& doc)
{
    return doc.is_object() && doc.contains("strings") && doc["strings"].is_object() && doc.contains("ints") &&
           doc["ints"].is_object() && doc.contains("floats") && doc["floats"].is_object();
}

Store& Loaded()
{
    Store& s = S();
    if (s.loaded)
        return s;
    s.loaded = true;
    s.values.clear();
    auto file = DataFolder::File(PrefsStore::FileName());
    std::optional<nlohmann::json> parsed;
    auto text = Files::ReadTextOrPrevious(file, [&parsed](std::string_view t) {
        parsed = Json::Parse(t);
        return parsed && IsStoreDocument(*parsed);
    });
    if (!text)
    {
        if (std::filesystem::exists(file))
        {
            Log::Error("the stored preferences {} are unreadable; starting from empty preferences", file.string());
            Files::KeepAside(file);
        }
        return s;
    }
    nlohmann::json& doc = *parsed;
    for (auto& [k, v] : doc["strings"].items())
        if (v.is_string())
            s.values[k] = v.get<std::string>();
    for (auto& [k, v] : doc["ints"].items())
        if (v.is_number_integer())
            s.values[k] = v.get<int>();
    for (auto& [k, v] : doc["floats"].items())
        if (v.is_number())
            s.values[k] = v.get<float>();
    return s;
}

template <typename T> T Get(std::string_view key, T defaultValue)
{
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end())
        return defaultValue;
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
void PrefsStore::SetFloat(std::string_view key, float value) { Set<float>(key, value); }

bool PrefsStore::HasKey(std::string_view key)
{
    Store& s = Loaded();
    return s.values.find(key) != s.values.end();
}

void PrefsStore::DeleteKey(std::string_view key)
{
    Store& s = Loaded();
    if (auto it = s.values.find(key); it != s.values.end())
    {
        s.values.erase(it);
        s.dirty = true;
    }
}

void PrefsStore::DeleteAll()
{
    Store& s = Loaded();
    s.values.clear();
    s.dirty = true;
}

bool PrefsStore::Save()
{
    Store& s = Loaded();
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
    if (!Files::WriteText(DataFolder::File(FileName()), doc.dump()))
        return false;
    s.dirty = false;
    return true;
}

void PrefsStore::Reload()
{
    S().loaded = false;
    S().dirty = false;
}

} // namespace Engine
