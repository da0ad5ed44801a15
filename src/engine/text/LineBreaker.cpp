#include "engine/text/LineBreaker.h"

#include <algorithm>
#include <array>

namespace Engine
{

namespace
{
using C = LineBreaker::Class;

struct Range
{
    char32_t first, last;
    C cls;
};

// Single characters and short ranges outside ASCII whose class is not that of their block. Sorted by first.
constexpr std::array Specials = {
    Range{0x0085, 0x0085, C::BK},   Range{0x00A0, 0x00A0, C::GL},   Range{0x00A1, 0x00A1, C::OP},
    Range{0x00A2, 0x00A2, C::PO},   Range{0x00A3, 0x00A5, C::PR},   Range{0x00AB, 0x00AB, C::OP},
    Range{0x00AD, 0x00AD, C::BA},   Range{0x00B0, 0x00B0, C::PO},   Range{0x00B1, 0x00B1, C::PR},
    Range{0x00BB, 0x00BB, C::CL},   Range{0x00BF, 0x00BF, C::OP},   Range{0x0300, 0x036F, C::CM},
    Range{0x0483, 0x0489, C::CM},   Range{0x0591, 0x05BD, C::CM},   Range{0x0610, 0x061A, C::CM},
    Range{0x064B, 0x065F, C::CM},   Range{0x0E31, 0x0E31, C::CM},   Range{0x0E34, 0x0E3A, C::CM},
    Range{0x0E47, 0x0E4E, C::CM},   Range{0x1100, 0x115F, C::ID},   Range{0x1AB0, 0x1AFF, C::CM},
    Range{0x1DC0, 0x1DFF, C::CM},   Range{0x2000, 0x2006, C::SP},   Range{0x2007, 0x2007, C::GL},
    Range{0x2008, 0x200A, C::SP},   Range{0x200B, 0x200B, C::ZW},   Range{0x200C, 0x200C, C::CM},
    Range{0x200D, 0x200D, C::ZWJ},  Range{0x200E, 0x200F, C::CM},   Range{0x2010, 0x2010, C::BA},
    Range{0x2011, 0x2011, C::GL},   Range{0x2012, 0x2013, C::BA},   Range{0x2014, 0x2014, C::B2},
    Range{0x2018, 0x2018, C::OP},   Range{0x2019, 0x2019, C::CL},   Range{0x201A, 0x201A, C::OP},
    Range{0x201C, 0x201C, C::OP},   Range{0x201D, 0x201D, C::CL},   Range{0x201E, 0x201E, C::OP},
    Range{0x2024, 0x2026, C::IN},   Range{0x2027, 0x2027, C::BA},   Range{0x2028, 0x2029, C::BK},
    Range{0x202A, 0x202E, C::CM},   Range{0x202F, 0x202F, C::GL},   Range{0x2030, 0x2037, C::PO},
    Range{0x2039, 0x2039, C::OP},   Range{0x203A, 0x203A, C::CL},   Range{0x203C, 0x203D, C::NS},
    Range{0x2044, 0x2044, C::IS},   Range{0x2045, 0x2045, C::OP},   Range{0x2046, 0x2046, C::CL},
    Range{0x2047, 0x2049, C::NS},   Range{0x2060, 0x2060, C::GL},   Range{0x2061, 0x206F, C::CM},
    Range{0x20A0, 0x20CF, C::PR},   Range{0x20D0, 0x20FF, C::CM},   Range{0x2103, 0x2103, C::PO},
    Range{0x2109, 0x2109, C::PO},   Range{0x2116, 0x2116, C::PR},   Range{0x2E3A, 0x2E3B, C::B2},
    Range{0x3000, 0x3000, C::SP},   Range{0x3001, 0x3002, C::CL},   Range{0x3005, 0x3005, C::NS},
    Range{0x3008, 0x3008, C::OP},   Range{0x3009, 0x3009, C::CL},   Range{0x300A, 0x300A, C::OP},
    Range{0x300B, 0x300B, C::CL},   Range{0x300C, 0x300C, C::OP},   Range{0x300D, 0x300D, C::CL},
    Range{0x300E, 0x300E, C::OP},   Range{0x300F, 0x300F, C::CL},   Range{0x3010, 0x3010, C::OP},
    Range{0x3011, 0x3011, C::CL},   Range{0x3014, 0x3014, C::OP},   Range{0x3015, 0x3015, C::CL},
    Range{0x3016, 0x3016, C::OP},   Range{0x3017, 0x3017, C::CL},   Range{0x3018, 0x3018, C::OP},
    Range{0x3019, 0x3019, C::CL},   Range{0x301A, 0x301A, C::OP},   Range{0x301B, 0x301B, C::CL},
    Range{0x301C, 0x301C, C::NS},   Range{0x301D, 0x301D, C::OP},   Range{0x301E, 0x301F, C::CL},
    Range{0x303B, 0x303B, C::NS},   Range{0x3041, 0x3041, C::NS},   Range{0x3043, 0x3043, C::NS},
    Range{0x3045, 0x3045, C::NS},   Range{0x3047, 0x3047, C::NS},   Range{0x3049, 0x3049, C::NS},
    Range{0x3063, 0x3063, C::NS},   Range{0x3083, 0x3083, C::NS},   Range{0x3085, 0x3085, C::NS},
    Range{0x3087, 0x3087, C::NS},   Range{0x308E, 0x308E, C::NS},   Range{0x3095, 0x3096, C::NS},
    Range{0x3099, 0x309A, C::CM},   Range{0x309B, 0x309E, C::NS},   Range{0x30A0, 0x30A1, C::NS},
    Range{0x30A3, 0x30A3, C::NS},   Range{0x30A5, 0x30A5, C::NS},   Range{0x30A7, 0x30A7, C::NS},
    Range{0x30A9, 0x30A9, C::NS},   Range{0x30C3, 0x30C3, C::NS},   Range{0x30E3, 0x30E3, C::NS},
    Range{0x30E5, 0x30E5, C::NS},   Range{0x30E7, 0x30E7, C::NS},   Range{0x30EE, 0x30EE, C::NS},
    Range{0x30F5, 0x30F6, C::NS},   Range{0x30FB, 0x30FE, C::NS},   Range{0x31F0, 0x31FF, C::NS},
    Range{0xFE00, 0xFE0F, C::CM},   Range{0xFE10, 0xFE10, C::IS},   Range{0xFE11, 0xFE12, C::CL},
    Range{0xFE13, 0xFE14, C::IS},   Range{0xFE15, 0xFE16, C::EX},   Range{0xFE17, 0xFE17, C::OP},
    Range{0xFE18, 0xFE18, C::CL},   Range{0xFE19, 0xFE19, C::IN},   Range{0xFE20, 0xFE2F, C::CM},
    Range{0xFE50, 0xFE52, C::CL},   Range{0xFE54, 0xFE55, C::NS},   Range{0xFE56, 0xFE57, C::EX},
    Range{0xFE59, 0xFE59, C::OP},   Range{0xFE5A, 0xFE5A, C::CL},   Range{0xFE5B, 0xFE5B, C::OP},
    Range{0xFE5C, 0xFE5C, C::CL},   Range{0xFE5D, 0xFE5D, C::OP},   Range{0xFE5E, 0xFE5E, C::CL},
    Range{0xFE69, 0xFE69, C::PR},   Range{0xFE6A, 0xFE6A, C::PO},   Range{0xFEFF, 0xFEFF, C::GL},
    Range{0xFF01, 0xFF01, C::EX},   Range{0xFF04, 0xFF04, C::PR},   Range{0xFF05, 0xFF05, C::PO},
    Range{0xFF08, 0xFF08, C::OP},   Range{0xFF09, 0xFF09, C::CL},   Range{0xFF0C, 0xFF0C, C::CL},
    Range{0xFF0E, 0xFF0E, C::CL},   Range{0xFF1A, 0xFF1B, C::NS},   Range{0xFF1F, 0xFF1F, C::EX},
    Range{0xFF3B, 0xFF3B, C::OP},   Range{0xFF3D, 0xFF3D, C::CL},   Range{0xFF5B, 0xFF5B, C::OP},
    Range{0xFF5D, 0xFF5D, C::CL},   Range{0xFF5F, 0xFF5F, C::OP},   Range{0xFF60, 0xFF61, C::CL},
    Range{0xFF62, 0xFF62, C::OP},   Range{0xFF63, 0xFF64, C::CL},   Range{0xFF65, 0xFF65, C::NS},
    Range{0xFF66, 0xFF66, C::AL},   Range{0xFF67, 0xFF70, C::NS},   Range{0xFF71, 0xFF9D, C::AL},
    Range{0xFF9E, 0xFF9F, C::NS},   Range{0xFFA0, 0xFFDF, C::AL},   Range{0xFFE0, 0xFFE0, C::PO},
    Range{0xFFE1, 0xFFE1, C::PR},   Range{0xFFE5, 0xFFE6, C::PR},   Range{0x1F3FB, 0x1F3FF, C::CM},
    Range{0xE0000, 0xE007F, C::CM}, Range{0xE0100, 0xE01EF, C::CM},
};

// Blocks whose characters are ideographic unless listed above.
constexpr std::array IdeographicBlocks = {
    Range{0x2E80, 0x2FFF, C::ID}, Range{0x3000, 0x33FF, C::ID},   Range{0x3400, 0x4DBF, C::ID},
    Range{0x4DC0, 0x9FFF, C::ID}, Range{0xA000, 0xA4CF, C::ID},   Range{0xA960, 0xA97F, C::ID},
    Range{0xAC00, 0xD7AF, C::ID}, Range{0xF900, 0xFAFF, C::ID},   Range{0xFE30, 0xFE4F, C::ID},
    Range{0xFF00, 0xFFEF, C::ID}, Range{0x1F000, 0x1FAFF, C::ID}, Range{0x20000, 0x3FFFD, C::ID},
};

// Look-ups search the tables by bisection: each must be sorted and free of overlaps.
constexpr bool IsOrdered(std::span<const Range> table)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].first > table[i].last || (i > 0 && table[i - 1].last >= table[i].first))
            return false;
    return true;
}
static_assert(IsOrdered(Specials) && IsOrdered(IdeographicBlocks));

// The vertical presentation forms of CJK brackets alternate opening and closing.
C CompatibilityForm(char32_t c)
{
    if (c >= 0xFE35 && c <= 0xFE44)
        return (c - 0xFE35) % 2 == 0 ? C::OP : C::CL;
    if (c == 0xFE47)
        return C::OP;
    if (c == 0xFE48)
        return C::CL;
    return C::ID;
}

C AsciiClass(char32_t c)
{
    switch (c)
    {
    case '\n':
        return C::LF;
    case '\r':
        return C::CR;
    case '\v':
    case '\f':
        return C::BK;
    case '\t':
    case ' ':
        return C::SP;
    case '!':
    case '?':
        return C::EX;
    case '"':
    case '\'':
        return C::QU;
    case '(':
    case '[':
    case '{':
        return C::OP;
    case ')':
    case ']':
    case '}':
        return C::CL;
    case ',':
    case '.':
    case ':':
    case ';':
        return C::IS;
    case '/':
        return C::SY;
    case '-':
        return C::HY;
    case '$':
    case '+':
    case '\\':
        return C::PR;
    case '%':
        return C::PO;
    case '|':
        return C::BA;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F)
        return C::CM;
    if (c >= '0' && c <= '9')
        return C::NU;
    return C::AL;
}

const Range* Find(std::span<const Range> table, char32_t c)
{
    auto it = std::upper_bound(table.begin(), table.end(), c, [](char32_t v, const Range& r) { return v < r.first; });
    if (it == table.begin())
        return nullptr;
    --it;
    return c <= it->last ? &*it : nullptr;
}

bool IsClosing(C c)
{
    return c == C::CL || c == C::EX || c == C::IS || c == C::SY;
}
bool IsNewlineClass(C c)
{
    return c == C::LF || c == C::CR || c == C::BK;
}
bool Continues(C c)
{
    return c == C::CM || c == C::ZWJ;
}
} // namespace

LineBreaker::Class LineBreaker::ClassOf(char32_t c)
{
    if (c < 0x80)
        return AsciiClass(c);
    if (c < 0xA0)
        return c == 0x85 ? C::BK : C::CM;
    if (const Range* r = Find(Specials, c))
        return r->cls;
    if (c >= 0xFE30 && c <= 0xFE4F)
        return CompatibilityForm(c);
    if (const Range* r = Find(IdeographicBlocks, c))
        return r->cls;
    return C::AL;
}

bool LineBreaker::IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) ||
           (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool LineBreaker::IsNewline(char32_t c)
{
    return IsNewlineClass(ClassOf(c));
}

bool LineBreaker::IsSpace(char32_t c)
{
    return ClassOf(c) == C::SP || c == 0x00A0 || c == 0x2007 || c == 0x202F;
}

bool LineBreaker::IsFormat(char32_t c)
{
    if (IsNewline(c) || c == '\t')
        return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0000 && c <= 0xE01EF);
}

std::vector<LineBreaker::Break> LineBreaker::Opportunities(std::u32string_view text)
{
    const size_t n = text.size();
    std::vector<Break> result(n, Break::None);
    std::vector<C> cls(n);
    for (size_t i = 0; i < n; ++i)
        cls[i] = ClassOf(text[i]);

    for (size_t i = 1; i < n; ++i)
    {
        const C before = cls[i - 1];
        const C b = cls[i];
        if (before == C::LF || before == C::BK || (before == C::CR && b != C::LF))
        {
            result[i] = Break::Mandatory;
            continue;
        }
        if (IsNewlineClass(b) || b == C::SP || Continues(b) || before == C::ZWJ)
            continue;
        if (before == C::ZW)
        {
            result[i] = Break::Allowed;
            continue;
        }

        // The character this one follows, looking through spaces and through the marks that combine with it.
        size_t k = i - 1;
        while (k > 0 && cls[k] == C::SP)
            --k;
        const bool spaces = k != i - 1;
        if (cls[k] == C::SP || IsNewlineClass(cls[k]))
            continue; // only spaces since the line began: a break here would leave a blank line
        while (k > 0 && Continues(cls[k]))
            --k;
        const C a = Continues(cls[k]) || cls[k] == C::SP ? C::AL : cls[k];
        const bool wide = IsWide(text[k]) || IsWide(text[i]) || a == C::ID || b == C::ID;

        bool allowed;
        if (IsClosing(b) || a == C::OP || (a == C::CL && b == C::NS) || (a == C::B2 && b == C::B2))
            allowed = false;
        else if (spaces)
            allowed = true;
        else if (a == C::GL || b == C::GL || a == C::QU || b == C::QU)
            allowed = false;
        else if (b == C::NS || b == C::IN || b == C::BA || b == C::HY)
            allowed = false;
        else if (a == C::B2 || b == C::B2)
            allowed = true;
        else if (a == C::HY || a == C::BA)
            allowed = b != C::NU;
        else if (a == C::PR && (b == C::NU || b == C::ID || b == C::AL))
            allowed = false;
        else if (b == C::PO && (a == C::NU || a == C::ID || a == C::AL || a == C::CL))
            allowed = false;
        else
            allowed = wide;
        result[i] = allowed ? Break::Allowed : Break::None;
    }
    return result;
}

std::vector<LineBreaker::Line> LineBreaker::Wrap(std::u32string_view text, std::span<const float> advances,
                                                 float maxWidth, std::span<const float> kerning)
{
    std::vector<Line> lines;
    const size_t n = std::min(text.size(), advances.size());
    if (n == 0)
        return lines;
    const std::vector<Break> breaks = Opportunities(text.substr(0, n));
    constexpr size_t None = static_cast<size_t>(-1);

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
            if (i > start && breaks[i] == Break::Mandatory)
                break;
            const C c = ClassOf(text[i]);
            if (IsNewlineClass(c))
                continue;
            if (i > start && breaks[i] == Break::Allowed && contentEnd > start)
            {
                lastBreak = i;
                breakContentEnd = contentEnd;
                breakWidth = contentWidth;
            }
            const float next = pen + advances[i] + (i > start && i < kerning.size() ? kerning[i] : 0.0f);
            if (c == C::SP)
            {
                pen = next;
                continue;
            }
            const bool clusterStart = !Continues(c) && (i == 0 || ClassOf(text[i - 1]) != C::ZWJ);
            if (maxWidth > 0 && next > maxWidth && contentEnd > start && clusterStart)
            {
                if (lastBreak != None)
                {
                    lines.push_back({start, breakContentEnd, breakWidth});
                    start = lastBreak;
                }
                else
                {
                    lines.push_back({start, contentEnd, contentWidth});
                    start = i;
                }
                cut = true;
                break;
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
    if (IsNewlineClass(ClassOf(text[n - 1])))
        lines.push_back({n, n, 0});
    return lines;
}

} // namespace Engine
