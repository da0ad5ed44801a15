/*
 * Sorts code points into classes, finds where a text may break, and wraps it greedily by given
 * widths. Opportunities marks each position using ICU's boundaries, or a simple rule of spaces and
 * newlines when there is no ICU. Wrap reads those marks while adding up advances, and turns to
 * grapheme clusters only when a word has to be cut. The functions keep no state of their own
 * between calls.
 */
#include "engine/text/LineBreaker.h"

#include "engine/text/Graphemes.h"
#include "engine/text/Utf16Text.h"

#include <algorithm>

namespace Engine
{

bool LineBreaker::IsWide(char32_t c)
{
    // The ranges include both ends. The fullwidth range stops at U+FF60 because the halfwidth
    // forms start right after it.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) ||
           (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool LineBreaker::IsNewline(char32_t c)
{
    // The first range covers line feed, vertical tab, form feed and carriage return, U+000A to
    // U+000D.
    return (c >= '\n' && c <= '\r') || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

bool LineBreaker::IsSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x3000;
}

bool LineBreaker::IsBreakingSpace(char32_t c)
{
    return IsSpace(c) && c != 0x00A0 && c != 0x2007 && c != 0x202F;
}

bool LineBreaker::IsFormat(char32_t c)
{
    // Must come first: the control ranges below would otherwise claim tab, the newlines under
    // U+0020 and U+0085.
    if (IsNewline(c) || c == '\t')
        return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0000 && c <= 0xE01EF);
}

std::vector<LineBreaker::Break> LineBreaker::Opportunities(std::u32string_view text, TextLanguage language)
{
    const size_t n = text.size();
    std::vector<Break> result(n, Break::None);
    if (n == 0)
        return result;

    // ICU's boundaries, then the engine's own step: while a line holds nothing but breaking spaces, the
    // boundaries in it are dropped, so no line is left with spaces alone.
    bool onlySpaces = true; // since the line began
    // Everything from the line's start up to here is known to be breaking spaces while onlySpaces
    // holds, so each stretch is examined once.
    size_t lineCheckedTo = 0;
    // Needs positions of 1 or more, as it reads the character before, and in increasing order. In
    // "  ab cd" a boundary at 2 is dropped, since only spaces precede it, and the one at 5 becomes
    // Allowed.
    auto take = [&](size_t i)
    {
        if (i >= n)
            return;
        const char32_t before = text[i - 1];
        // A carriage return followed by a line feed ends one line, not two, so the mandatory break
        // waits for the line feed.
        if (IsNewline(before) && !(before == '\r' && text[i] == '\n'))
        {
            result[i] = Break::Mandatory;
            onlySpaces = true;
            lineCheckedTo = i;
            return;
        }
        if (onlySpaces)
        {
            onlySpaces = std::all_of(text.begin() + lineCheckedTo, text.begin() + i, IsBreakingSpace);
            lineCheckedTo = i;
            if (onlySpaces)
                return;
        }
        result[i] = Break::Allowed;
    };

    if (icu::BreakIterator* iterator = Utf16Text::LineIterator(language))
    {
        Utf16Text(text).ForEachBoundary(*iterator, take);
        return result;
    }
    // Without ICU: breaks after spaces and newlines only.
    for (size_t i = 1; i < n; ++i)
        if (IsNewline(text[i - 1]) || (IsBreakingSpace(text[i - 1]) && !IsBreakingSpace(text[i])))
            take(i);
    return result;
}

std::vector<LineBreaker::Line> LineBreaker::Wrap(std::u32string_view text, std::span<const float> advances,
                                                 float maxWidth, std::span<const float> kerning, TextLanguage language)
{
    std::vector<Line> lines;
    // Code points without an advance are left out of the wrapping.
    const size_t n = std::min(text.size(), advances.size());
    if (n == 0)
        return lines;
    text = text.substr(0, n);
    const std::vector<Break> breaks = Opportunities(text, language);
    constexpr size_t None = static_cast<size_t>(-1);

    // Where a word too long for a line may be cut; found on the first cut.
    std::vector<std::size_t> clusterStarts;
    auto isClusterStart = [&](size_t i)
    {
        // Non-empty text has at least the start 0, so an empty list can only mean "not computed
        // yet".
        if (clusterStarts.empty())
            clusterStarts = Graphemes::Starts(text);
        return std::binary_search(clusterStarts.begin(), clusterStarts.end(), i);
    };

    // Each pass emits one line beginning at start. With advances of 10 and a maxWidth of 35, "ab
    // cd" reaches 40 at c, emits {0, 2, 20} and goes on from the break at 3, which gives {3, 5,
    // 20}.
    size_t start = 0;
    while (true)
    {
        float pen = 0;          // includes spaces that may end up hanging
        float contentWidth = 0; // up to the last character that is not a space
        size_t contentEnd = start;
        size_t lastBreak = None;
        size_t breakContentEnd = start;
        float breakWidth = 0;
        bool cut = false;
        size_t i = start;
        for (; i < n; ++i)
        {
            // The mandatory break at start itself belongs to the line before; without i > start
            // the loop would emit empty lines forever.
            if (i > start && breaks[i] == Break::Mandatory)
                break;
            const char32_t c = text[i];
            if (IsNewline(c))
                continue;
            // A break counts only once the line has content, so what is emitted at a break is not
            // empty.
            if (i > start && breaks[i] == Break::Allowed && contentEnd > start)
            {
                lastBreak = i;
                breakContentEnd = contentEnd;
                breakWidth = contentWidth;
            }
            const float next = pen + advances[i] + (i > start && i < kerning.size() ? kerning[i] : 0.0f);
            if (IsBreakingSpace(c))
            {
                // Only the pen moves: trailing spaces do not trigger a wrap, but they count as
                // soon as another character follows them.
                pen = next;
                continue;
            }
            // Requiring content first lets a character wider than maxWidth stay on its line, so
            // every pass moves forward.
            if (maxWidth > 0 && next > maxWidth && contentEnd > start)
            {
                if (lastBreak != None)
                {
                    lines.push_back({start, breakContentEnd, breakWidth});
                    start = lastBreak;
                    cut = true;
                    break;
                }
                // With no break to return to, the word is cut here: "abcd" with advances of 10 and
                // a maxWidth of 25 gives {0, 2, 20} and {2, 4, 20}. Inside a cluster the line runs
                // over until the next cluster start.
                if (advances[i] > 0 && isClusterStart(i)) // what adds no width stays where it is
                {
                    lines.push_back({start, contentEnd, contentWidth});
                    start = i;
                    cut = true;
                    break;
                }
            }
            pen = next;
            contentEnd = i + 1;
            contentWidth = next;
        }
        if (cut)
            continue;
        lines.push_back({start, contentEnd, contentWidth});
        if (i >= n)
            break;
        start = i;
    }
    // The loop ends at the text's end without a line for what follows the last newline: "a\n" gets
    // {0, 1} above and {2, 2} here.
    if (IsNewline(text[n - 1]))
        lines.push_back({n, n, 0});
    return lines;
}

} // namespace Engine
