#pragma once

#include "engine/text/Font.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

/// A text as ICU reads it: its UTF-16 form and the one way back from UTF-16 offsets to the caller's positions
/// (code point indices of a UTF-32 text, byte offsets of a UTF-8 text). Also keeps ICU's break iterators: each
/// is made once per thread and reused, since making one costs far more than running it over a paragraph.
/// Internal to the text module; the text must outlive the object.
class Utf16Text
{
public:
    /// Surrogates and values past U+10FFFF are handed to ICU as U+FFFD, one unit each.
    explicit Utf16Text(std::u32string_view text);
    /// Decoded as Utf8::Decode does: every byte that begins no well-formed sequence is one U+FFFD.
    explicit Utf16Text(std::string_view utf8);

    /// Runs a break iterator over the text and calls `visit(position)` with every boundary after the start, the
    /// end of the text included, in increasing order and in the caller's positions.
    template <typename Visit> void ForEachBoundary(icu::BreakIterator& iterator, Visit&& visit) const
    {
        UErrorCode status = U_ZERO_ERROR;
        UText text = UTEXT_INITIALIZER;
        utext_openUChars(&text, _units.data(), static_cast<std::int64_t>(_units.size()), &status);
        iterator.setText(&text, status);
        if (U_SUCCESS(status) && _native.empty())
            for (std::int32_t b = iterator.next(); b != icu::BreakIterator::DONE; b = iterator.next())
                visit(static_cast<std::size_t>(b));
        else if (U_SUCCESS(status))
            for (std::int32_t b = iterator.next(); b != icu::BreakIterator::DONE; b = iterator.next())
                visit(static_cast<std::size_t>(_native[b]));
        utext_close(&text);
    }

    /// The line-breaking iterator of a language: the locale "zh" for Simplified Chinese, "zh_Hant" for
    /// Traditional Chinese, "en" for every other language. Null (logged once) when ICU cannot make it.
    static icu::BreakIterator* LineIterator(TextLanguage language);
    /// The grapheme-cluster iterator. Null (logged once) when ICU cannot make it.
    static icu::BreakIterator* ClusterIterator();

private:
    void Add(char32_t c, std::size_t position);

    std::u16string _units;
    /// The caller's position of every UTF-16 unit and of the end; empty while the two are the same.
    std::vector<std::uint32_t> _native;
};

} // namespace Engine
