#pragma once

#include "engine/core/Delegate.h"
#include "engine/text/Font.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Oskelle
{

/// The game's language: the current language, the texts of that language by key and its font.
///
/// Texts come from the text asset "MyLocalization": rows separated by line feeds, each cut at its first "#"
/// (the rest is a comment) and split at every comma into fields: a key, then the English, Simplified Chinese
/// and Traditional Chinese texts (further fields are ignored, rows of fewer than four fields add nothing). In
/// a text "*" stands for a comma, "^" for a double quote and "<" for a line break; nothing is trimmed, so a
/// space after a comma belongs to the next field. Japanese reads the English column.
///
/// The game-wide object owns one manager and registers it as the Instance, which the Localization
/// components and every text look-up follow. Main thread only.
class LocalizationManager
{
public:
    /// Hashes texts so that look-ups by std::string_view need no copy of the key.
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    /// Key to text.
    using TextTable = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

    enum eSupportLanguage : std::int32_t
    {
        English = 0,
        SimpleChinese = 1,
        TraditionalChinese = 2,
        Japanese = 3,
    };

    /// Key to text of the current language.
    TextTable textDict;
    /// The current language's font (the default font until the first full change).
    Engine::Font font;

    eSupportLanguage currentLanguage() const { return _currentLanguage; }
    /// Sets the language and, for English and the two Chinese languages, stores its name under "Language";
    /// the table and font stay as they are.
    void currentLanguage(eSupportLanguage language);

    /// The full change: sets the language, stores "Language" ("SimpleChinese", "TraditionalChinese", else
    /// "English"), then Dirty().
    void SetCurrentLanguage(eSupportLanguage language);
    /// SetCurrentLanguage; for start-up with the system's language.
    LocalizationManager& Initialize(eSupportLanguage language);
    /// The full change to the stored "Language" (English unless it names one of the Chinese languages).
    LocalizationManager& InitializeFromStorage();
    /// Rebuilds the table of the current language from "MyLocalization", loads its font and sets the text engine's
    /// language, then, for the registered manager, tells LanguageChanged, so every live text translates again.
    void Dirty();
    /// Told after each full change of the registered manager's language (Dirty); the Localization components
    /// listen while enabled.
    static Engine::Delegate<>& LanguageChanged();
    /// The table of the current language read from the named text asset; empty (and logged) when the asset is
    /// missing. A key given again in a later row is not taken: the first row wins, with a warning naming it.
    TextTable GenerateTextDict(std::string_view csvFile) const;
    /// The text of `key`, or `key` itself when the table has none.
    std::string GetLocalText(std::string_view key) const;

    /// A font by short name ("XiaolaiSC", "SetoFont", "DK", "MyFont", "vessaly-zh"); the default font otherwise.
    static Engine::Font GetFont(std::string_view font);
    /// The resource path of a language's font ("Fonts/DK Crayon Crumble" for English and Japanese).
    static std::string_view FontPathOf(eSupportLanguage language);
    /// The name stored under "Language", or empty for Japanese (and values outside the enumeration).
    static std::string_view StoredNameOf(eSupportLanguage language);
    /// The table column of a language's texts: 2 Simplified Chinese, 3 Traditional Chinese, 1 otherwise.
    static int ColumnOf(eSupportLanguage language);
    /// Reads a table's text for one language (see above); `source` names the table in warnings.
    static TextTable ParseTable(std::string_view text, eSupportLanguage language, std::string_view source);

    /// The manager the game's components follow: the one registered by SetInstance, or else one of this
    /// class's own (English, empty table) made on first use.
    static LocalizationManager& Instance();
    /// Registers the game's manager; null goes back to the class's own. The manager must outlive its
    /// registration.
    static void SetInstance(LocalizationManager* manager);

    LocalizationManager() = default;
    /// A manager registered as the Instance is unregistered.
    ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

private:
    eSupportLanguage _currentLanguage = English;
};

} // namespace Oskelle
