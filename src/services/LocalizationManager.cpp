/*
 * Holds the texts and font of one language and swaps them together when the language changes. A
 * full change stores the choice and then runs Dirty, which parses the table asset again for the
 * new language, loads the font, sets the text engine's language and finally tells the listeners.
 * Look-ups read only the finished table. The registered pointer is shared by all managers and
 * decides which of them Instance returns and whose changes are announced.
 */
#include "services/LocalizationManager.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/text/Utf8.h"

#include <algorithm>

namespace Oskelle
{

namespace
{

LocalizationManager* registered = nullptr;

/// The text of a field as the table writes it: "*" a comma, "^" a double quote, "<" a line feed.
std::string Unescape(std::string_view field)
{
    std::string text(field);
    // Each mark is replaced by one byte, so the length stays the same, and the bytes of multi-byte
    // UTF-8 characters never match these ASCII marks. For example, "Hi* ^Bob^" becomes "Hi,
    // "Bob"".
    for (char& c : text)
    {
        if (c == '*')
            c = ',';
        else if (c == '^')
            c = '"';
        else if (c == '<')
            c = '\n';
    }
    return text;
}

bool IsBlank(std::string_view s)
{
    // An empty range satisfies all_of, so an empty row counts as blank, as does one holding only a
    // comment.
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

void LocalizationManager::currentLanguage(eSupportLanguage language)
{
    _currentLanguage = language;
    // Japanese has no stored name, so this setter leaves the earlier stored value in place for it.
    if (language >= English && language <= TraditionalChinese)
        Engine::PrefsStore::SetString("Language", StoredNameOf(language));
}

void LocalizationManager::SetCurrentLanguage(eSupportLanguage language)
{
    currentLanguage(language);
    // This write also covers Japanese, which the setter above skips: it is stored as "English", so
    // a later InitializeFromStorage gives English.
    Engine::PrefsStore::SetString("Language", language == SimpleChinese        ? "SimpleChinese"
                                              : language == TraditionalChinese ? "TraditionalChinese"
                                                                               : "English");
    Dirty();
}

LocalizationManager& LocalizationManager::Initialize(eSupportLanguage language)
{
    SetCurrentLanguage(language);
    return *this;
}

LocalizationManager& LocalizationManager::InitializeFromStorage()
{
    std::string stored = Engine::PrefsStore::GetString("Language");
    // The result is written back by SetCurrentLanguage, so a missing or unknown stored value is
    // replaced by "English".
    SetCurrentLanguage(stored == "SimpleChinese"        ? SimpleChinese
                       : stored == "TraditionalChinese" ? TraditionalChinese
                                                        : English);
    return *this;
}

void LocalizationManager::Dirty()
{
    textDict.clear();
    // The table is built from _currentLanguage, so the language must be set before Dirty runs.
    textDict = GenerateTextDict("MyLocalization");
    font = Engine::Font::Load(FontPathOf(_currentLanguage));
    // A number outside the enumeration is brought to its nearest end before the cast, so 7 becomes
    // 3 and -1 becomes 0.
    auto language = static_cast<Engine::TextLanguage>(std::clamp<std::int32_t>(_currentLanguage, English, Japanese));
    Engine::Fonts::SetLanguage(language);
    // Only the registered manager speaks for the game; a stray one changes nothing on screen.
    if (&Instance() == this)
        LanguageChanged().Invoke();
}

Engine::Delegate<>& LocalizationManager::LanguageChanged()
{
    // Made on the first call and shared by all managers, so listeners can register before any
    // manager exists and stay registered when the Instance changes.
    static Engine::Delegate<> changed;
    return changed;
}

LocalizationManager::TextTable LocalizationManager::GenerateTextDict(std::string_view csvFile) const
{
    auto asset = Engine::Assets::Load<Engine::TextAsset>(csvFile);
    if (!asset)
        return {};
    return ParseTable(asset->text, _currentLanguage, csvFile);
}

LocalizationManager::TextTable LocalizationManager::ParseTable(std::string_view text, eSupportLanguage language,
                                                               std::string_view source)
{
    // The column is at most 3, so the check for four fields below also guards the access to
    // fields[column].
    const size_t column = static_cast<size_t>(ColumnOf(language));
    TextTable table;
    std::vector<std::string_view> fields;
    size_t rowNumber = 0;
    // With "<=", a text that ends in a line feed gives one last empty row, which is passed over
    // silently. The start then moves to size + 1 and ends the loop.
    for (size_t start = 0; start <= text.size();)
    {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view row = text.substr(start, end - start);
        start = end + 1;
        ++rowNumber;
        // A table saved with Windows line ends: the carriage return is not part of the last text.
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        // The cut comes before the split, so commas in a comment make no fields. "k,a,b,c # x, y"
        // keeps four fields, the last being "c " with its space, while "k,a#b,c,d" keeps only two
        // and is ignored with a warning.
        row = row.substr(0, row.find('#'));

        fields.clear();
        for (size_t from = 0;;)
        {
            size_t comma = row.find(',', from);
            // Empty fields are kept: "k,,b," gives four fields, the second and fourth empty. The
            // views point into the asset's text, so nothing is copied until a row is accepted.
            fields.push_back(row.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
            if (comma == std::string_view::npos)
                break;
            from = comma + 1;
        }
        if (fields.size() < 4)
        {
            if (!IsBlank(row))
                Engine::Log::Warning("{}: row {} has fewer than four fields and is ignored", source, rowNumber);
            continue;
        }
        // A table saved in another encoding (UTF-16 has a zero byte in every Latin letter) gives no texts.
        if (!Engine::Utf8::IsValid(row) || row.find('\0') != std::string_view::npos)
        {
            Engine::Log::Warning("{}: row {} is not UTF-8 text and is ignored", source, rowNumber);
            continue;
        }
        // Only the text is unescaped; the key is stored as written, so look-ups must use its raw
        // form. An empty text is stored too and is shown as empty, not as the key.
        auto [it, added] = table.try_emplace(std::string(fields[0]), Unescape(fields[column]));
        if (!added)
            Engine::Log::Warning("{}: the key \"{}\" is given again in row {}; the first row's text is kept", source,
                                 fields[0], rowNumber);
    }
    if (table.empty())
        Engine::Log::Error("{} holds no texts; every text shows its key", source);
    return table;
}

std::string LocalizationManager::GetLocalText(std::string_view key) const
{
    auto it = textDict.find(key);
    return it == textDict.end() ? std::string(key) : it->second;
}

Engine::Font LocalizationManager::GetFont(std::string_view font)
{
    static constexpr std::pair<std::string_view, std::string_view> byShortName[] = {
        {"XiaolaiSC", "Fonts/XiaolaiSC-Regular"}, {"SetoFont", "Fonts/SetoFont"},
        {"DK", "Fonts/DK Crayon Crumble"},        {"MyFont", "Fonts/MyFont"},
        {"vessaly-zh", "Fonts/vessaly-zh"},
    };
    for (const auto& [name, path] : byShortName)
        if (name == font)
            return Engine::Font::Load(path);
    return Engine::Font();
}

std::string_view LocalizationManager::FontPathOf(eSupportLanguage language)
{
    switch (language)
    {
    case SimpleChinese:
        return "Fonts/XiaolaiSC-Regular";
    case TraditionalChinese:
        return "Fonts/SetoFont";
    default:
        return "Fonts/DK Crayon Crumble";
    }
}

std::string_view LocalizationManager::StoredNameOf(eSupportLanguage language)
{
    switch (language)
    {
    case English:
        return "English";
    case SimpleChinese:
        return "SimpleChinese";
    case TraditionalChinese:
        return "TraditionalChinese";
    default:
        return {};
    }
}

int LocalizationManager::ColumnOf(eSupportLanguage language)
{
    return language == SimpleChinese ? 2 : language == TraditionalChinese ? 3 : 1;
}

LocalizationManager& LocalizationManager::Instance()
{
    // Built on the first call even when another manager is registered, and kept until the program
    // ends, so going back to it needs no set-up.
    static LocalizationManager own;
    return registered ? *registered : own;
}

void LocalizationManager::SetInstance(LocalizationManager* manager)
{
    registered = manager;
}

LocalizationManager::~LocalizationManager()
{
    // Destroying a manager that is not the registered one must leave the registration alone.
    if (registered == this)
        registered = nullptr;
}

} // namespace Oskelle
