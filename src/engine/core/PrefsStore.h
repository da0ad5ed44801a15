#pragma once

#include <string>
#include <string_view>

namespace Engine
{

/// The persistent key-value store of texts, integers and floats, kept in "prefs.json" in the data folder.
/// Changes live in memory until Save (the frame loop also saves when the game quits); Save replaces the
/// file atomically. A key holds one kind of value at a time; reading it as another kind gives the default.
class PrefsStore
{
public:
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes the store; false (and logged) when it could not be written.
    static bool Save();
    /// Drops what is in memory and reads the store again from the current data folder.
    static void Reload();
    static const char* FileName() { return "prefs.json"; }
};

} // namespace Engine
