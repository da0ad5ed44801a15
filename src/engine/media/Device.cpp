/*
 * Turns locale strings into language values and opens web and mail addresses. A language query
 * takes the override locale if one is set, otherwise the first one SDL prefers, and reduces it to
 * an enumerator. OpenURL checks the address first, then passes it to the installed opener or,
 * without one, to SDL. The override and the opener are process-wide statics that are read and
 * replaced without a lock.
 */
#include "engine/media/Device.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace Engine
{

namespace
{
// Being local to the function, the static is built on first call, so use during another global's
// initialisation still finds it ready.
std::optional<std::string>& LocaleOverride()
{
    static std::optional<std::string> locale;
    return locale;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}
} // namespace

// The return after the switch catches a value cast from outside the enumerators, so the result is
// never null.
const char* SystemLanguageName(SystemLanguage language)
{
    switch (language)
    {
    case SystemLanguage::Unknown:
        return "Unknown";
    case SystemLanguage::English:
        return "English";
    case SystemLanguage::Chinese:
        return "Chinese";
    case SystemLanguage::ChineseSimplified:
        return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
        return "ChineseTraditional";
    case SystemLanguage::Japanese:
        return "Japanese";
    case SystemLanguage::Korean:
        return "Korean";
    case SystemLanguage::French:
        return "French";
    case SystemLanguage::German:
        return "German";
    case SystemLanguage::Spanish:
        return "Spanish";
    case SystemLanguage::Italian:
        return "Italian";
    case SystemLanguage::Portuguese:
        return "Portuguese";
    case SystemLanguage::Russian:
        return "Russian";
    }
    return "Unknown";
}

SystemLanguage Device::LanguageOfLocale(std::string_view locale)
{
    std::string text = Lower(locale);
    // The encoding and modifier go before the split, or "tw.utf-8" would not match a region.
    text = text.substr(0, text.find_first_of(".@")); // "zh_TW.UTF-8", "de_DE@euro"
    std::replace(text.begin(), text.end(), '_', '-');
    std::size_t dash = text.find('-');
    std::string language = text.substr(0, dash);
    std::string rest = dash == std::string::npos ? std::string() : text.substr(dash + 1);
    if (language == "zh")
    {
        // The script names the writing, else the region: "zh-Hant", "zh-Hans-HK", "zh-TW", "zh-SG".
        std::vector<std::string> parts;
        // For "hans-hk" this yields "hans", then "hk". The min turns npos into the end of the
        // string; otherwise end + 1 would wrap to 0 and the loop would never finish.
        for (std::size_t start = 0; start < rest.size();)
        {
            std::size_t end = std::min(rest.find('-', start), rest.size());
            parts.push_back(rest.substr(start, end - start));
            start = end + 1;
        }
        auto has = [&](std::initializer_list<std::string_view> names)
        {
            return std::any_of(parts.begin(), parts.end(),
                               [&](const std::string& p)
                               { return std::find(names.begin(), names.end(), p) != names.end(); });
        };
        // Scripts are tested before regions, so "zh-Hans-HK" is simplified although "hk" alone
        // means traditional.
        if (has({"hant"}))
            return SystemLanguage::ChineseTraditional;
        if (has({"hans"}))
            return SystemLanguage::ChineseSimplified;
        if (has({"tw", "hk", "mo"}))
            return SystemLanguage::ChineseTraditional;
        if (has({"cn", "sg"}))
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    // Only the language part is looked up, so "pt-BR" and "pt-PT" both give Portuguese. An empty
    // locale or an unlisted code falls through to Unknown.
    static const std::array<std::pair<std::string_view, SystemLanguage>, 10> languages = {{
        {"en", SystemLanguage::English},
        {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},
        {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},
        {"es", SystemLanguage::Spanish},
        {"it", SystemLanguage::Italian},
        {"pt", SystemLanguage::Portuguese},
        {"ru", SystemLanguage::Russian},
        {"c", SystemLanguage::English}, // the POSIX default locale
    }};
    for (const auto& [code, value] : languages)
        if (language == code)
            return value;
    return SystemLanguage::Unknown;
}

std::string Device::systemLocale()
{
    if (LocaleOverride())
        return *LocaleOverride();
    std::string locale;
    // SDL lists locales in order of preference and the first is used. Its strings belong to the
    // returned block, so they are copied before the single SDL_free. On failure the result stays
    // empty.
    if (SDL_Locale* preferred = SDL_GetPreferredLocales())
    {
        if (preferred[0].language)
        {
            locale = preferred[0].language;
            if (preferred[0].country)
                locale += std::string("-") + preferred[0].country;
        }
        SDL_free(preferred);
    }
    return locale;
}

SystemLanguage Device::systemLanguage()
{
    return LanguageOfLocale(systemLocale());
}

// An empty string removes the override and brings SDL's answer back, so an empty locale cannot
// itself be forced.
void Device::SetSystemLocale(std::string locale)
{
    if (locale.empty())
        LocaleOverride().reset();
    else
        LocaleOverride() = std::move(locale);
}

namespace
{
std::function<bool(std::string_view)>& URLOpener()
{
    static std::function<bool(std::string_view)> opener;
    return opener;
}

bool IsOpenableAddress(std::string_view url)
{
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}
} // namespace

bool Device::OpenURL(std::string_view url)
{
    // The check comes before the choice of opener, so an installed opener never receives a refused
    // address.
    if (!IsOpenableAddress(url) || url.find_first_of("\r\n") != std::string_view::npos)
    {
        Log::Error("OpenURL refused \"{}\": only http, https and mailto addresses are opened", url);
        return false;
    }
    if (URLOpener())
        return URLOpener()(url);
    // A string_view need not end in a null character, hence the temporary string, which lives
    // until the call returns.
    if (SDL_OpenURL(std::string(url).c_str()) != 0)
    {
        Log::Error("OpenURL could not open \"{}\": {}", url, SDL_GetError());
        return false;
    }
    return true;
}

// An empty function hands opening back to SDL.
void Device::SetURLOpener(std::function<bool(std::string_view)> opener) { URLOpener() = std::move(opener); }

} // namespace Engine
