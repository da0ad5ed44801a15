#include "engine/text/LineBreaker.h"
#include "engine/text/Graphemes.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using Engine::Graphemes;
using Engine::LineBreaker;
using Engine::TextLanguage;

namespace
{

bool IsMark(char32_t c)
{
    return c >= 0x0300 && c <= 0x036F;
}

// Wraps with a monospaced measure: wide (East Asian) characters 2, combining marks as given, newlines and format
// characters 0, everything else 1.
std::vector<std::string> Wrap(const std::string& text, float width, TextLanguage language = TextLanguage::English,
                              float markWidth = 0)
{
    const std::u32string chars = Engine::Utf8::Decode(text);
    std::vector<float> advances;
    for (char32_t c : chars)
    {
        if (LineBreaker::IsNewline(c) || LineBreaker::IsFormat(c))
            advances.push_back(0);
        else if (IsMark(c))
            advances.push_back(markWidth);
        else
            advances.push_back(LineBreaker::IsWide(c) ? 2.0f : 1.0f);
    }
    std::vector<std::string> lines;
    for (const auto& line : LineBreaker::Wrap(chars, advances, width, {}, language))
        lines.push_back(Engine::Utf8::Encode(std::u32string_view(chars).substr(line.begin, line.end - line.begin)));
    return lines;
}

// The text with "|" wherever a line may end.
std::string Marked(const std::string& text, TextLanguage language = TextLanguage::English)
{
    const std::u32string chars = Engine::Utf8::Decode(text);
    const auto breaks = LineBreaker::Opportunities(chars, language);
    std::u32string out;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        if (breaks[i] != LineBreaker::Break::None)
            out.push_back(U'|');
        out.push_back(chars[i]);
    }
    return Engine::Utf8::Encode(out);
}

struct WrapCase
{
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
    TextLanguage language = TextLanguage::English;
};

void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineBreakerWrap : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(LineBreakerWrap, BreaksWhereTheRulesAllow)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(Wrap(c.text, c.width, c.language), c.lines) << c.text;
}

constexpr TextLanguage Simplified = TextLanguage::SimpleChinese;

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakerWrap,
    ::testing::Values(
        // Latin text breaks after spaces; the spaces hang and do not count.
        WrapCase{"LatinWords", "the quick brown fox", 10, {"the quick", "brown fox"}},
        WrapCase{"SpacesHang", "aaa    bbb", 3, {"aaa", "bbb"}},
        WrapCase{"BreakAfterHyphen", "well-known fact", 7, {"well-", "known", "fact"}},
        WrapCase{"NoBreakAtGlue", "aa bb\u00A0cc", 5, {"aa", "bb\u00A0cc"}},
        WrapCase{"ZeroWidthSpaceAllowsBreak", "abc\u200Bdef", 4, {"abc\u200B", "def"}},
        WrapCase{"SlashInUnits", "10 km/h", 5, {"10", "km/h"}},
        // A word longer than the line is cut between characters.
        WrapCase{"LongWordIsCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        WrapCase{"LongWordAfterShortOne", "ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
        WrapCase{"CharacterWiderThanLine", "你a", 1, {"你", "a"}},
        WrapCase{"CutKeepsSkinToneWithItsEmoji", "👍🏽\u2060👍🏽", 3, {"👍🏽\u2060", "👍🏽"}},
        WrapCase{"FlagsStayWhole", "🇨🇳🇯🇵🇬🇧", 3, {"🇨🇳", "🇯🇵", "🇬🇧"}},
        // Chinese breaks between characters.
        WrapCase{"Chinese", "一二三四五六七", 6, {"一二三", "四五六", "七"}, Simplified},
        WrapCase{"ClosingNeverStartsLine", "一二三。四五", 6, {"一二", "三。四", "五"}, Simplified},
        WrapCase{"FullwidthCommaAndExclamation", "你好，世界！", 4, {"你", "好，", "世", "界！"}, Simplified},
        WrapCase{"OpeningNeverEndsLine", "一二「三四」", 6, {"一二", "「三", "四」"}, Simplified},
        WrapCase{"CurlyQuotesStayWithTheirText", "他说“你好”", 6, {"他说", "“你好”"}, Simplified},
        WrapCase{"TraditionalCurlyQuotes", "他說“你好”", 6, {"他說", "“你好”"}, TextLanguage::TraditionalChinese},
        WrapCase{"EllipsisNeverStartsLine", "一二三……", 6, {"一二", "三……"}, Simplified},
        WrapCase{"NonstarterNeverStartsLine", "アイラーメ", 6, {"アイ", "ラーメ"}, TextLanguage::Japanese},
        WrapCase{"PostfixStaysWithNumber", "一二１００％", 10, {"一二１０", "０％"}, Simplified},
        WrapCase{"IdeographicSpaceHangs", "你好\u3000世界", 4, {"你好", "世界"}, Simplified},
        // Mixed scripts break at the boundary between Latin and Chinese.
        WrapCase{"LatinThenChinese", "Hello你好world", 7, {"Hello你", "好world"}},
        WrapCase{"MixedWithSpaces", "Say 你好 now", 5, {"Say", "你好", "now"}},
        WrapCase{"LatinWordInChineseStaysWhole", "我爱Paris和你", 7, {"我爱", "Paris和", "你"}, Simplified},
        // Newlines always break; unbounded width breaks only there.
        WrapCase{"LineFeeds", "a\nb\n", 0, {"a", "b", ""}}, WrapCase{"CarriageReturnLineFeed", "a\r\nb", 0, {"a", "b"}},
        WrapCase{"LineSeparator", "a\u2028b", 0, {"a", "b"}},
        WrapCase{"LeadingSpacesAfterLineFeedStay", "a\n  b", 0, {"a", "  b"}},
        WrapCase{"LeadingSpacesNeverMakeALineOfTheirOwn", "  abcdef", 4, {"  ab", "cdef"}},
        WrapCase{"OnlyLineFeed", "\n", 0, {"", ""}}, WrapCase{"Empty", "", 10, {}}),
    [](const ::testing::TestParamInfo<WrapCase>& p) { return std::string(p.param.name); });

TEST(LineBreaker, CutNeverSeparatesCombiningMark)
{
    // Each "e" carries a combining acute accent as wide as a letter; a one-wide line still keeps them together.
    EXPECT_EQ(Wrap("e\u0301e\u0301e\u0301", 1, TextLanguage::English, 1),
              (std::vector<std::string>{"e\u0301", "e\u0301", "e\u0301"}));
}

TEST(LineBreaker, OpportunitiesAreMarkedAllowedOrMandatory)
{
    using B = LineBreaker::Break;
    const auto breaks = LineBreaker::Opportunities(U"a b(c)d\ne");
    // a · ' ' · b · ( · c · ) · d · \n · e
    const std::vector<B> expected = {B::None, B::None, B::Allowed, B::None,     B::None,
                                     B::None, B::None, B::None,    B::Mandatory};
    EXPECT_EQ(breaks, expected);
}

TEST(LineBreaker, CasesThePreviousBreakerGotWrong)
{
    struct Case
    {
        const char* text;
        const char* marked;
    };
    const std::vector<Case> cases = {
        {"🇨🇳🇯🇵", "🇨🇳|🇯🇵"},                         // a flag is two regional indicators
        {"👍🏽👍🏽", "👍🏽|👍🏽"}, // a skin tone stays with its emoji
        {"👨\u200D👩\u200D👧x", "👨\u200D👩\u200D👧|x"}, // a joined family is one picture
        {"#⌚", "#|⌚"},                             // pictographs break like ideographs
        {"operator[](0);", "operator[]|(0);"},     // between a closing and an opening bracket
        {"{http://}xn--a", "{http://}|xn--|a"},    // after the brace and a hyphen pair, not between the hyphens
        {"a \u200Bb", "a \u200B|b"},               // spaces before a zero-width space: after it
        {"a \u0308b", "a |\u0308b"},               // a mark after a space stands alone
        {"a \u2060b", "a \u2060b"},                // a word joiner glues even after a space
        {"a\u2060 b", "a\u2060 |b"},               // ... and before one
        {"a\tb 你\u3000好", "a\t|b |你\u3000|好"}, // tabs and ideographic spaces break after them
        {"1/2 km/h", "1/2 |km/|h"},                // a slash between digits holds, before a letter not
    };
    for (const Case& c : cases)
        EXPECT_EQ(Marked(c.text), c.marked) << c.text;
}

TEST(LineBreaker, ChineseLocalesBreakBeforeOpeningQuotes)
{
    EXPECT_EQ(Marked("他说“你好”。"), "他|说“你|好”。");
    EXPECT_EQ(Marked("他说“你好”。", Simplified), "他|说|“你|好”。");
    EXPECT_EQ(Marked("他說“你好”。", TextLanguage::TraditionalChinese), "他|說|“你|好”。");
    EXPECT_EQ(Marked("他说‘你好’。", Simplified), "他|说‘你|好’。"); // single quotes stay ambiguous
}

TEST(LineBreaker, NoBreakAfterTheSpacesALineStartsWith)
{
    // ICU allows a break after the leading spaces; the engine keeps them on the line of the text they indent.
    EXPECT_EQ(Marked("  ab cd"), "  ab |cd");
    EXPECT_EQ(Marked("\u3000\u3000你好", Simplified), "\u3000\u3000你|好");
    EXPECT_EQ(Marked("a\n\t b c"), "a\n|\t b |c");
    EXPECT_EQ(Marked("   "), "   ");
}

TEST(LineBreaker, KerningCountsOnlyBetweenCharactersOfALine)
{
    // "ab cd": "ab" and "cd" kern by -1; the +5 before "c" counts on the first line but not on the second,
    // which "c" begins.
    const std::vector<float> advances = {2, 2, 1, 2, 2};
    const std::vector<float> kerning = {0, -1, 0, 5, -1};
    const auto lines = LineBreaker::Wrap(U"ab cd", advances, 3, kerning);
    EXPECT_EQ(lines, (std::vector<LineBreaker::Line>{{0, 2, 3}, {3, 5, 3}}));
}

// Unicode's conformance file for line breaking, run through the engine's breaking (English, the default
// rules). Every boundary must match except where one of the engine's own choices applies, each only turning a
// break the file expects into none:
// - NoBreakAfterLeadingSpaces: a line does not break after the breaking spaces it starts with.
// - WordInitialHyphen: a hyphen that begins a word stays with the letter after it ("-x", a minus sign), as ICU
//   does and later Unicode versions (rule LB20a) require.
// - DecimalPoint: a full stop or comma stays with the digit after it (".5", "a.2"; after a space the break
//   comes before the point), as ICU does and later Unicode versions (rules LB15c and LB25) require.
TEST(LineBreaker, ConformsToUnicodeLineBreakTestSaveTheEnginesChoices)
{
    const std::filesystem::path file = "/usr/share/unicode/auxiliary/LineBreakTest.txt";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file << " is missing: scripts/install-deps.sh installs it with the package unicode-data";

    enum Choice
    {
        NoBreakAfterLeadingSpaces,
        WordInitialHyphen,
        DecimalPoint,
        Choices
    };
    std::array<int, Choices> excused{};
    int cases = 0, boundaries = 0;
    std::vector<std::string> failures;
    std::string line;
    while (std::getline(in, line))
    {
        const std::string body = line.substr(0, line.find('#'));
        std::istringstream tokens(body);
        std::u32string text;
        std::vector<bool> expected; // expected[i]: a break before code point i
        for (std::string token; tokens >> token;)
        {
            if (token == "\u00F7" || token == "\u00D7")
                expected.push_back(token == "\u00F7");
            else
                text.push_back(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
        }
        if (text.empty())
            continue;
        ++cases;
        const auto breaks = LineBreaker::Opportunities(text);
        const auto clusters = Graphemes::Starts(text);
        // The character before position i, looking through the marks that combine with it.
        auto baseBefore = [&](size_t i) { return Graphemes::Floor(clusters, i - 1); };
        for (size_t i = 1; i < text.size(); ++i)
        {
            ++boundaries;
            const bool got = breaks[i] != LineBreaker::Break::None;
            if (got == expected[i])
                continue;
            const auto isDigit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
            const auto isPoint = [](char32_t c) { return c == U'.' || c == U','; };
            if (!expected[i] && isPoint(text[i]) && text[i - 1] == U' ' && i + 1 < text.size() && isDigit(text[i + 1]))
            {
                ++excused[DecimalPoint]; // " .5": the break moves from after the point to before it
                continue;
            }
            if (expected[i])
            {
                size_t lineStart = i;
                while (lineStart > 0 && !LineBreaker::IsNewline(text[lineStart - 1]))
                    --lineStart;
                bool onlySpaces = true;
                for (size_t k = lineStart; k < i; ++k)
                    onlySpaces = onlySpaces && LineBreaker::IsBreakingSpace(text[k]);
                const size_t base = baseBefore(i);
                const char32_t b = text[base];
                const bool wordStart = base == 0 || text[base - 1] == ' ' || LineBreaker::IsNewline(text[base - 1]);
                Choice choice = Choices;
                if (onlySpaces)
                    choice = NoBreakAfterLeadingSpaces;
                else if ((b == U'-' || b == U'\u2010') && wordStart)
                    choice = WordInitialHyphen;
                else if (isPoint(b) && isDigit(text[i]))
                    choice = DecimalPoint;
                if (choice != Choices)
                {
                    ++excused[choice];
                    continue;
                }
            }
            if (failures.size() < 20)
                failures.push_back(body + " at " + std::to_string(i));
        }
    }
    EXPECT_GT(cases, 7000);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // The choices are rare; the hyphen and the decimal point concern a handful of cases.
    EXPECT_GT(excused[NoBreakAfterLeadingSpaces], 0);
    EXPECT_LT(excused[NoBreakAfterLeadingSpaces], boundaries / 40);
    EXPECT_LT(excused[WordInitialHyphen] + excused[DecimalPoint], 40);
    std::cout << "boundaries " << boundaries << ", excused: leading spaces " << excused[NoBreakAfterLeadingSpaces]
              << ", word-initial hyphen " << excused[WordInitialHyphen] << ", decimal point " << excused[DecimalPoint]
              << "\n";
    RecordProperty("boundaries", boundaries);
    RecordProperty("leadingSpaces", excused[NoBreakAfterLeadingSpaces]);
    RecordProperty("wordInitialHyphen", excused[WordInitialHyphen]);
    RecordProperty("decimalPoint", excused[DecimalPoint]);
}

} // namespace
