#pragma once

#include "engine/text/Font.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Engine
{

/// Where a text may break into lines and how it wraps. Break opportunities are ICU's line breaking (Unicode's
/// line-breaking algorithm) in the locale of the text's language, followed by one step of the engine's own: a
/// line never breaks right after the spaces it starts with, which would leave a line of nothing but spaces.
/// Pure functions over code points; no fonts involved.
class LineBreaker
{
public:
    enum class Break : std::uint8_t
    {
        None,
        Allowed,
        Mandatory
    };

    /// One line of a wrapped text: code points [begin, end) are its content, without the spaces that hang at
    /// its end and without the line feed that ended it; `width` is the content's width.
    struct Line
    {
        std::size_t begin = 0;
        std::size_t end = 0;
        float width = 0;
        bool operator==(const Line&) const = default;
    };

    /// Whether the character is set wide in East Asian text (ideographs, kana, fullwidth punctuation).
    static bool IsWide(char32_t c);
    /// Line feed, carriage return, vertical tab, form feed, next line, line and paragraph separators: a line
    /// always ends after them.
    static bool IsNewline(char32_t c);
    /// Spaces of every width, breaking or not: they advance the pen and draw nothing.
    static bool IsSpace(char32_t c);
    /// The spaces a line may break after (all but no-break, figure and narrow no-break spaces): they hang at
    /// the end of a line without counting towards its width.
    static bool IsBreakingSpace(char32_t c);
    /// Controls and format characters (zero-width space and joiners, direction marks, variation selectors, soft
    /// hyphen, byte-order mark): no width and nothing drawn.
    static bool IsFormat(char32_t c);

    /// Entry i tells whether a line may end before code point i; entry 0 is always None. A break after a
    /// newline character (a carriage return only when no line feed follows) is Mandatory.
    /// The Chinese locales allow a break before an opening double quotation mark (“), as Chinese typesetting does.
    static std::vector<Break> Opportunities(std::u32string_view text, TextLanguage language = TextLanguage::English);

    /// Greedy wrapping: each line takes as much as fits into `maxWidth` and ends at the last allowed break;
    /// a word longer than a whole line is cut between grapheme clusters (never inside a letter with its marks,
    /// an emoji sequence or a flag) and never before a character that adds no width. `advances[i]` is the width
    /// code point i adds to its line, plus `kerning[i]` unless it begins the line (kerning may be empty). A
    /// `maxWidth` of 0 or less breaks only at newlines. Empty text has no lines; a text ending in a newline ends
    /// with an empty line.
    static std::vector<Line> Wrap(std::u32string_view text, std::span<const float> advances, float maxWidth,
                                  std::span<const float> kerning = {}, TextLanguage language = TextLanguage::English);
};

} // namespace Engine
