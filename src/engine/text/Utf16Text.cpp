/*
 * Turns a caller's text into UTF-16 units and, where the offsets differ, a table `_native` that
 * leads from each unit back to the caller's position. The UTF-32 constructor copies plain text
 * directly and otherwise sends its code points through Add; the UTF-8 one decodes and adds them
 * one at a time. Each constructor closes a non-empty table with the text's end position. The break
 * iterators belong to no text: each thread has its own set, filled on first request.
 */
#include "engine/text/Utf16Text.h"

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

#include <unicode/locid.h>

#include <array>
#include <memory>

namespace Engine
{

namespace
{
constexpr char16_t Replacement = 0xFFFD;

// Each slot has a flag that tells whether making it was tried, so a failed one stays null without
// another attempt or log line.
struct Iterators
{
    std::array<std::unique_ptr<icu::BreakIterator>, 3> line; ///< "en", "zh", "zh_Hant"
    std::unique_ptr<icu::BreakIterator> cluster;
    std::array<bool, 3> lineTried{};
    bool clusterTried = false;
};

Iterators& ThreadIterators()
{
    // A break iterator holds the text it was given and its place in it, so threads cannot share
    // one. Two overlapping walks on the same thread would disturb each other for the same reason.
    thread_local Iterators iterators;
    return iterators;
}

// The result indexes `line`, `lineTried` and the Locales of LineIterator, which must keep the same
// order.
size_t LocaleIndex(TextLanguage language)
{
    switch (language)
    {
    case TextLanguage::SimpleChinese:
        return 1;
    case TextLanguage::TraditionalChinese:
        return 2;
    default:
        return 0;
    }
}

std::unique_ptr<icu::BreakIterator> Made(icu::BreakIterator* iterator, UErrorCode status, const char* kind,
                                         const char* locale)
{
    // Ownership is taken before the status is looked at, so an object handed back together with a
    // failure is freed.
    std::unique_ptr<icu::BreakIterator> owned(iterator);
    if (U_FAILURE(status) || !owned)
    {
        Log::Error("ICU cannot make the {} iterator for {}: {}; text is broken only at spaces and line feeds", kind,
                   locale, u_errorName(status));
        return nullptr;
    }
    return owned;
}
} // namespace

Utf16Text::Utf16Text(std::u32string_view text)
{
    // Most text lies in the Basic Multilingual Plane, where a code point is one unit at its own offset: copied
    // in one pass without branches, then redone code point by code point if some lie outside it.
    _units.resize(text.size());
    char32_t outside = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char32_t c = text[i];
        // U+D7FF and U+E000 leave the flag at 0, while U+D800 and U+1F600 set it. The cut-off unit
        // stored for those two does no harm, since the whole copy is then thrown away.
        outside |= static_cast<char32_t>(c >= 0xD800 && (c < 0xE000 || c > 0xFFFF));
        _units[i] = static_cast<char16_t>(c);
    }
    if (!outside)
        return;
    _units.clear();
    for (size_t i = 0; i < text.size(); ++i)
        Add(text[i], i);
    // ForEachBoundary also looks up the end, whose offset is `_units.size()`, so the table needs
    // one entry more than there are units. A text with lone surrogates but nothing past U+FFFF
    // gets here with an empty table, as each was replaced one for one.
    if (!_native.empty())
        _native.push_back(static_cast<std::uint32_t>(text.size()));
}

Utf16Text::Utf16Text(std::string_view utf8)
{
    // Enough for any input: one to three bytes give one unit, four bytes give two.
    _units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
    {
        const size_t at = i;
        const char32_t c = Utf8::Next(utf8, i);
        if (i - at > 1 && _native.empty())
            for (size_t k = 0; k < _units.size(); ++k)
                _native.push_back(static_cast<std::uint32_t>(k));
        Add(c, at);
    }
    if (!_native.empty())
        _native.push_back(static_cast<std::uint32_t>(utf8.size()));
}

// Appends the UTF-16 form of one code point found at `position`. Positions are recorded from the first unit
// whose offset differs from its position on.
void Utf16Text::Add(char32_t c, std::size_t position)
{
    if (c < 0x10000)
    {
        if (!_native.empty())
            _native.push_back(static_cast<std::uint32_t>(position));
        // Two surrogates side by side in a UTF-32 text would otherwise read as one pair to ICU, so
        // each is replaced alone.
        _units.push_back(c >= 0xD800 && c <= 0xDFFF ? Replacement : static_cast<char16_t>(c));
        return;
    }
    // Only a UTF-32 text can bring such a value, as Utf8::Next never returns one.
    if (c > 0x10FFFF)
    {
        if (!_native.empty())
            _native.push_back(static_cast<std::uint32_t>(position));
        _units.push_back(Replacement);
        return;
    }
    // The units so far sit at their own positions, so they are entered as 0, 1, 2 and so on. The
    // UTF-32 text a, U+1F600, b ends up with four units and the table 0, 1, 1, 2, 3.
    if (_native.empty())
        for (size_t k = 0; k < _units.size(); ++k)
            _native.push_back(static_cast<std::uint32_t>(k));
    _native.push_back(static_cast<std::uint32_t>(position));
    _native.push_back(static_cast<std::uint32_t>(position)); // inside the pair: never a boundary
    // U+1F600 becomes 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give
    // 0xDE00.
    c -= 0x10000;
    _units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    _units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

icu::BreakIterator* Utf16Text::LineIterator(TextLanguage language)
{
    static constexpr std::array<const char*, 3> Locales = {"en", "zh", "zh_Hant"};
    Iterators& iterators = ThreadIterators();
    const size_t index = LocaleIndex(language);
    if (!iterators.lineTried[index])
    {
        // Set before the attempt, so that a failure counts as tried too.
        iterators.lineTried[index] = true;
        UErrorCode status = U_ZERO_ERROR;
        iterators.line[index] = Made(icu::BreakIterator::createLineInstance(icu::Locale(Locales[index]), status),
                                     status, "line", Locales[index]);
    }
    // The thread's set keeps ownership: callers must not delete the pointer or hand it to another
    // thread.
    return iterators.line[index].get();
}

icu::BreakIterator* Utf16Text::ClusterIterator()
{
    Iterators& iterators = ThreadIterators();
    if (!iterators.clusterTried)
    {
        iterators.clusterTried = true;
        UErrorCode status = U_ZERO_ERROR;
        iterators.cluster = Made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status), status,
                                 "character", "root");
    }
    return iterators.cluster.get();
}

} // namespace Engine
