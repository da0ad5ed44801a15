#include "engine/text/LineBreaker.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::LineBreaker;

namespace
{

// Wraps with a monospaced measure: wide (East Asian) characters 2, combining marks and format characters as
// given, everything else 1.
std::vector<std::string> Wrap(const std::string& text, float width, float markWidth = 0)
{
    const std::u32string chars = Engine::Utf8::Decode(text);
    std::vector<float> advances;
    for (char32_t c : chars)
    {
        if (LineBreaker::IsNewline(c) || LineBreaker::IsFormat(c))
            advances.push_back(0);
        else if (LineBreaker::ClassOf(c) == LineBreaker::Class::CM)
            advances.push_back(markWidth);
        else
            advances.push_back(LineBreaker::IsWide(c) ? 2.0f : 1.0f);
    }
    std::vector<std::string> lines;
    for (const auto& line : LineBreaker::Wrap(chars, advances, width))
        lines.push_back(Engine::Utf8::Encode(std::u32string_view(chars).substr(line.begin, line.end - line.begin)));
    return lines;
}

struct WrapCase
{
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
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
    EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreakerWrap,
                         ::testing::Values(
                             // Latin text breaks after spaces; the spaces hang and do not count.
                             WrapCase{"LatinWords", "the quick brown fox", 10, {"the quick", "brown fox"}},
                             WrapCase{"SpacesHang", "aaa    bbb", 3, {"aaa", "bbb"}},
                             WrapCase{"BreakAfterHyphen", "well-known fact", 7, {"well-", "known", "fact"}},
                             WrapCase{"NoBreakAtGlue", "aa bb\u00A0cc", 5, {"aa", "bb\u00A0cc"}},
                             WrapCase{"ZeroWidthSpaceAllowsBreak", "abc\u200Bdef", 4, {"abc\u200B", "def"}},
                             // A word longer than the line is cut between characters.
                             WrapCase{"LongWordIsCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
                             WrapCase{"LongWordAfterShortOne", "ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
                             WrapCase{"CharacterWiderThanLine", "你a", 1, {"你", "a"}},
                             // Chinese breaks between characters.
                             WrapCase{"Chinese", "一二三四五六七", 6, {"一二三", "四五六", "七"}},
                             WrapCase{"ClosingNeverStartsLine", "一二三。四五", 6, {"一二", "三。四", "五"}},
                             WrapCase{"FullwidthCommaAndExclamation", "你好，世界！", 4, {"你", "好，", "世", "界！"}},
                             WrapCase{"OpeningNeverEndsLine", "一二「三四」", 6, {"一二", "「三", "四」"}},
                             WrapCase{"CurlyQuotesStayWithTheirText", "他说“你好”", 6, {"他说", "“你好”"}},
                             WrapCase{"EllipsisNeverStartsLine", "一二三……", 6, {"一二", "三……"}},
                             WrapCase{"NonstarterNeverStartsLine", "アイラーメ", 6, {"アイ", "ラーメ"}},
                             WrapCase{"PostfixStaysWithNumber", "一二１００％", 10, {"一二１０", "０％"}},
                             // Mixed scripts break at the boundary between Latin and Chinese.
                             WrapCase{"LatinThenChinese", "Hello你好world", 7, {"Hello你", "好world"}},
                             WrapCase{"MixedWithSpaces", "Say 你好 now", 5, {"Say", "你好", "now"}},
                             WrapCase{"LatinWordInChineseStaysWhole", "我爱Paris和你", 7, {"我爱", "Paris和", "你"}},
                             // Line feeds always break; unbounded width breaks only there.
                             WrapCase{"LineFeeds", "a\nb\n", 0, {"a", "b", ""}},
                             WrapCase{"CarriageReturnLineFeed", "a\r\nb", 0, {"a", "b"}},
                             WrapCase{"LeadingSpacesAfterLineFeedStay", "a\n  b", 0, {"a", "  b"}},
                             WrapCase{"OnlyLineFeed", "\n", 0, {"", ""}}, WrapCase{"Empty", "", 10, {}}),
                         [](const ::testing::TestParamInfo<WrapCase>& p) { return std::string(p.param.name); });

TEST(LineBreaker, CutNeverSeparatesCombiningMark)
{
    // Each "e" carries a combining acute accent as wide as a letter; a one-wide line still keeps them together.
    EXPECT_EQ(Wrap("e\u0301e\u0301e\u0301", 1, 1), (std::vector<std::string>{"e\u0301", "e\u0301", "e\u0301"}));
}

TEST(LineBreaker, OpportunitiesFollowTheRules)
{
    using B = LineBreaker::Break;
    const auto breaks = LineBreaker::Opportunities(U"a b(c)d\ne");
    // a · ' ' · b · ( · c · ) · d · \n · e
    const std::vector<B> expected = {B::None, B::None, B::Allowed, B::None,     B::None,
                                     B::None, B::None, B::None,    B::Mandatory};
    EXPECT_EQ(breaks, expected);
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

} // namespace
