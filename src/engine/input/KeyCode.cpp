/*
 * Translates keys between three forms: the KeyCode values, their names in text, and SDL key codes.
 * Letters, digits and function keys are computed from their consecutive values, while the
 * remaining keys go through a name table and a switch. Name lookup builds on KeyCodeName, so both
 * directions agree on the computed names. At program start the names are also registered for the
 * enum.
 */
#include "engine/input/KeyCode.h"

#include "engine/reflect/Registry.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace Engine
{
namespace
{

// One spelling of a key. A key may have several rows, and their order decides which spelling is
// written out.
struct NamedKey
{
    const char* name;
    KeyCode key;
};

// KeyCodeName returns the first row that matches, so the full names must stay above the short
// forms. LeftArrow is written as "LeftArrow", though "left" is read as well.
constexpr NamedKey Named[] = {
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Return", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Quote", KeyCode::Quote},
    {"Comma", KeyCode::Comma},
    {"Minus", KeyCode::Minus},
    {"Period", KeyCode::Period},
    {"Slash", KeyCode::Slash},
    {"Semicolon", KeyCode::Semicolon},
    {"Equals", KeyCode::Equals},
    {"LeftBracket", KeyCode::LeftBracket},
    {"Backslash", KeyCode::Backslash},
    {"RightBracket", KeyCode::RightBracket},
    {"BackQuote", KeyCode::BackQuote},
    {"Delete", KeyCode::Delete},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home},
    {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"RightShift", KeyCode::RightShift},
    {"LeftShift", KeyCode::LeftShift},
    {"RightControl", KeyCode::RightControl},
    {"LeftControl", KeyCode::LeftControl},
    {"RightAlt", KeyCode::RightAlt},
    {"LeftAlt", KeyCode::LeftAlt},
    // Short forms.
    {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"enter", KeyCode::Return},
    {"esc", KeyCode::Escape},
};

// The sizes are compared first because std::equal would otherwise read past a shorter b. The casts
// are needed because tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

} // namespace

// The computed ranges rely on consecutive enum values: D is 100, so 'A' + 3 gives "D", and F5 is
// 286, so 286 - 282 + 1 gives "F5".
std::string KeyCodeName(KeyCode key)
{
    int v = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z)
        return std::string(1, char('A' + (v - int(KeyCode::A))));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return std::string("Alpha").append(std::to_string(v - int(KeyCode::Alpha0)));
    if (key >= KeyCode::F1 && key <= KeyCode::F12)
        return std::string("F").append(std::to_string(v - int(KeyCode::F1) + 1));
    for (const auto& named : Named)
        if (named.key == key)
            return named.name;
    // Values in the gaps of the enum, such as 300, end here too. The registration below uses this
    // answer to leave them out.
    return "None";
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name)
{
    if (name.size() == 1)
    {
        // Letters and digits have their lower-case ASCII code as value, so "A" becomes 97, which
        // is KeyCode::A, and "1" becomes 49, which is Alpha1. Other single characters, such as a
        // comma, go on to the name searches.
        auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0])));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ')
            return static_cast<KeyCode>(c);
    }
    for (const auto& named : Named)
        if (SameIgnoringCase(name, named.name))
            return named.key;
    for (int k = int(KeyCode::A); k <= int(KeyCode::Z); ++k)
        if (SameIgnoringCase(name, KeyCodeName(KeyCode(k))))
            return KeyCode(k);
    for (int k = int(KeyCode::Alpha0); k <= int(KeyCode::Alpha9); ++k)
        if (SameIgnoringCase(name, KeyCodeName(KeyCode(k))))
            return KeyCode(k);
    // Whole names are compared, so "f1" does not match "F10".
    for (int k = int(KeyCode::F1); k <= int(KeyCode::F12); ++k)
        if (SameIgnoringCase(name, KeyCodeName(KeyCode(k))))
            return KeyCode(k);
    // Gives a filled optional holding KeyCode::None, unlike the empty one for an unknown name.
    // Callers that need a real key must test for both.
    if (SameIgnoringCase(name, "None"))
        return KeyCode::None;
    return std::nullopt;
}

namespace
{
// Fields of keys in scene files take the keys' names ("S", "Space", "LeftArrow").
const bool keyNamesRegistered = []
{
    // None is entered by hand because the loop below drops each value whose name comes out as
    // "None". This runs during static initialization, which works because the Named table is a
    // compile-time constant. Short forms are not registered, since KeyCodeName gives one name per
    // key.
    std::vector<std::pair<std::string, KeyCode>> names{{"None", KeyCode::None}};
    for (int k = 1; k < KeyCodeCount; ++k)
        if (std::string name = KeyCodeName(KeyCode(k)); name != "None")
            names.emplace_back(std::move(name), KeyCode(k));
    Registry::Enum<KeyCode>("KeyCode", names);
    return true;
}();
} // namespace

KeyCode KeyCodeFromSdl(int sdl)
{
    // SDL also uses the lower-case ASCII code for these keys, so the value carries over unchanged.
    // SDL's codes for arrows, modifiers and function keys are built from scancodes and have to be
    // mapped.
    if ((sdl >= 'a' && sdl <= 'z') || (sdl >= '0' && sdl <= '9'))
        return static_cast<KeyCode>(sdl);
    switch (sdl)
    {
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_RETURN:
    // The keypad's Enter is merged with Return, so the game cannot tell them apart.
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_QUOTE:
        return KeyCode::Quote;
    case SDLK_COMMA:
        return KeyCode::Comma;
    case SDLK_MINUS:
        return KeyCode::Minus;
    case SDLK_PERIOD:
        return KeyCode::Period;
    case SDLK_SLASH:
        return KeyCode::Slash;
    case SDLK_SEMICOLON:
        return KeyCode::Semicolon;
    case SDLK_EQUALS:
        return KeyCode::Equals;
    case SDLK_LEFTBRACKET:
        return KeyCode::LeftBracket;
    case SDLK_BACKSLASH:
        return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET:
        return KeyCode::RightBracket;
    case SDLK_BACKQUOTE:
        return KeyCode::BackQuote;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    default:
        break;
    }
    // F1 to F12 are consecutive in both numberings: SDLK_F3 lies 2 above SDLK_F1 and becomes 282 +
    // 2.
    if (sdl >= SDLK_F1 && sdl <= SDLK_F12)
        return static_cast<KeyCode>(int(KeyCode::F1) + (sdl - SDLK_F1));
    return KeyCode::None;
}

} // namespace Engine
