#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Engine
{

/// Where a text may break into lines, after the basic rules of Unicode line breaking: Latin text breaks after
/// spaces and hyphens, Chinese and Japanese text between characters, closing punctuation (。，」！) never starts
/// a line and opening punctuation (「（“) never ends one. Pure functions over code points; no fonts involved.
class LineBreaker
{
public:
    /// Line-breaking classes, a subset of those of Unicode's line-breaking algorithm.
    enum class Class : std::uint8_t
    {
        AL,  ///< letters, symbols and anything not listed below
        ID,  ///< ideographs, kana, Hangul, fullwidth forms, pictographs: a break is allowed around them
        NU,  ///< digits
        SP,  ///< spaces; they hang at the end of a line and a break may follow them
        LF,  ///< line feed
        CR,  ///< carriage return
        BK,  ///< other mandatory breaks (vertical tab, form feed, next line, line and paragraph separators)
        CM,  ///< combining marks, variation selectors, controls: they stay with the character before them
        ZWJ, ///< zero-width joiner: no break on either side
        ZW,  ///< zero-width space: a break is allowed after it
        GL,  ///< non-breaking glue (no-break space, word joiner, non-breaking hyphen)
        OP,  ///< opening punctuation: never ends a line
        CL,  ///< closing punctuation: never starts a line
        EX,  ///< exclamation and question marks: never start a line
        IS,  ///< infix separators (, . : ;): never start a line, no break inside 3.14
        SY,  ///< slash: never starts a line
        NS,  ///< nonstarters (々 ー small kana ：；): never start a line
        IN,  ///< ellipsis: never starts a line
        HY,  ///< hyphen-minus: a break is allowed after it
        BA,  ///< break after (dashes, soft hyphen, vertical bar)
        B2,  ///< em dash: breaks on either side, never inside a pair
        PR,  ///< prefixes ($ £ ¥): stay with the number after them
        PO,  ///< postfixes (% ° ℃): stay with the number before them
        QU,  ///< ambiguous quotation marks (" '): no break on either side unless spaces intervene
    };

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

    static Class ClassOf(char32_t c);
    /// Whether the character is set wide in East Asian text (ideographs, kana, fullwidth punctuation).
    static bool IsWide(char32_t c);
    static bool IsNewline(char32_t c);
    /// Spaces of every width, breaking or not: they advance the pen and draw nothing.
    static bool IsSpace(char32_t c);
    /// Controls and format characters (zero-width space and joiners, direction marks, variation selectors, soft
    /// hyphen, byte-order mark): no width and nothing drawn.
    static bool IsFormat(char32_t c);

    /// Entry i tells whether a line may end before code point i; entry 0 is always None.
    static std::vector<Break> Opportunities(std::u32string_view text);

    /// Greedy wrapping: each line takes as much as fits into `maxWidth` and ends at the last allowed break;
    /// a word longer than a whole line is cut between characters (never inside a combining sequence).
    /// `advances[i]` is the width code point i adds to its line, plus `kerning[i]` unless it begins the line
    /// (kerning may be empty). A `maxWidth` of 0 or less breaks only at line feeds. Empty text has no lines; a
    /// text ending in a line feed ends with an empty line.
    static std::vector<Line> Wrap(std::u32string_view text, std::span<const float> advances, float maxWidth,
                                  std::span<const float> kerning = {});
};

} // namespace Engine
