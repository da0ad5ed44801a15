#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine
{

/// The languages the system can report (the names are what SystemLanguageName gives).
enum class SystemLanguage
{
    Unknown,
    English,
    Chinese,            ///< Chinese without a script or region
    ChineseSimplified,  ///< zh-CN, zh-SG, zh-Hans
    ChineseTraditional, ///< zh-TW, zh-HK, zh-MO, zh-Hant
    Japanese,
    Korean,
    French,
    German,
    Spanish,
    Italian,
    Portuguese,
    Russian,
};

/// "English", "ChineseSimplified", ...
const char* SystemLanguageName(SystemLanguage language);

/// What the device tells about its user. Main thread only.
class Device
{
public:
    /// The user's first preferred language from SDL's locale; Unknown when the system does not say.
    static SystemLanguage systemLanguage();
    /// The user's first preferred locale as "language" or "language-COUNTRY" ("zh-TW"); empty when unknown.
    static std::string systemLocale();
    /// Makes the two report this locale instead of the system's (headless runs and tests); empty undoes it.
    static void SetSystemLocale(std::string locale);
    /// The language of a locale text: "zh-TW", "zh_Hant", "en-US", "fr" ... (case does not matter).
    static SystemLanguage LanguageOfLocale(std::string_view locale);

    /// Asks the system to open a web or mail address ("http://", "https://", "mailto:"); any other address is
    /// refused with an error, so scene data cannot start programs or open files. False when refused or the
    /// system could not open it.
    static bool OpenURL(std::string_view url);
    /// Receives the addresses OpenURL would open instead of the system (headless runs and tests); an empty
    /// function undoes it.
    static void SetURLOpener(std::function<bool(std::string_view)> opener);
};

} // namespace Engine
