/*
 * Checks how markup is split into plain code points with a style for each, and how UTF-8 is
 * decoded and encoded. A table of tag cases drives one parameterised test, which parses each
 * markup over a base colour and reads every code point's colour through styleOf into styles.
 * Separate tests cover bold and italic, parsing with tags switched off, and malformed bytes.
 */
#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Color;
using Engine::RichText;

namespace
{

// No tag in the table yields these channel values, so text that falls back to the base colour
// cannot be mistaken for tagged text.
constexpr Color Base{0.1f, 0.2f, 0.3f, 1};
constexpr Color Red{1, 0, 0, 1};
constexpr Color Blue{0, 0, 1, 1};

struct TagCase
{
    const char* name;
    std::string markup;
    std::string text;
    std::vector<Color> colors; ///< one per code point of `text`
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// TagCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TagCase& c, std::ostream* os)
{
    *os << c.name;
}

class RichTextTags : public ::testing::TestWithParam<TagCase>
{
};

TEST_P(RichTextTags, TakesOutTagsAndColoursText)
{
    const TagCase& c = GetParam();
    const RichText rich = RichText::Parse(c.markup, Base);
    EXPECT_EQ(Engine::Utf8::Encode(rich.text), c.text);
    // Has to stop the test on a mismatch, because the loop below indexes styleOf up to the
    // expected size.
    ASSERT_EQ(rich.styleOf.size(), c.colors.size());
    for (size_t i = 0; i < c.colors.size(); ++i)
        EXPECT_EQ(rich.styles[rich.styleOf[i]].color, c.colors[i]) << "code point " << i;
}

// A tag that is not accepted stays in the text and takes the base colour, one entry per character:
// "<color=#12>a" has 12 code points, hence 12 times Base. The case names become test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextTags,
    ::testing::Values(TagCase{"HexColour", "a<color=#ff0000>b</color>c", "abc", {Base, Red, Base}},
                      TagCase{"ShortHexAndName", "<color=#00f>a</color><color=red>b</color>", "ab", {Blue, Red}},
                      TagCase{"HexWithAlpha", "<color=#0000ff80>a", "a", {Color{0, 0, 1, 128.0f / 255.0f}}},
                      TagCase{"Nested", "<color=red>a<color=blue>b</color>c</color>d", "abcd", {Red, Blue, Red, Base}},
                      TagCase{"UnclosedLastsToEnd", "<color=red>ab", "ab", {Red, Red}},
                      TagCase{"UnknownTagStays", "<size=3>a", "<size=3>a", std::vector<Color>(9, Base)},
                      TagCase{"BadColourStays", "<color=#12>a", "<color=#12>a", std::vector<Color>(12, Base)},
                      TagCase{"CloserWithoutOpenerStays", "a</color>", "a</color>", std::vector<Color>(9, Base)},
                      TagCase{"AngleBracketsInProse", "1 < 2 > 0", "1 < 2 > 0", std::vector<Color>(9, Base)},
                      TagCase{"ChineseInsideTag", "<color=red>你好</color>！", "你好！", {Red, Red, Base}}),
    [](const ::testing::TestParamInfo<TagCase>& p) { return std::string(p.param.name); });

TEST(RichText, BoldAndItalicNest)
{
    const RichText rich = RichText::Parse("<b>a<i>b</i></b>c", Base);
    ASSERT_EQ(Engine::Utf8::Encode(rich.text), "abc");
    // The index counts code points after the tags are gone: 0 is a, 1 is b, 2 is c.
    const auto style = [&](size_t i) { return rich.styles[rich.styleOf[i]]; };
    EXPECT_TRUE(style(0).bold && !style(0).italic);
    EXPECT_TRUE(style(1).bold && style(1).italic);
    EXPECT_TRUE(!style(2).bold && !style(2).italic);
}

TEST(RichText, TagsOffKeepsMarkupAsText)
{
    const RichText rich = RichText::Parse("<color=red>a</color>", Base, false);
    EXPECT_EQ(Engine::Utf8::Encode(rich.text), "<color=red>a</color>");
    // With no tag read, nothing can change the style, so one entry serves the whole text.
    EXPECT_EQ(rich.styles.size(), 1u);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters)
{
    struct Case
    {
        std::string bytes;
        std::u32string chars;
    };
    // Each byte that belongs to no valid sequence gives its own U+FFFD, so the two bytes left of a
    // cut-off character give two, not one.
    const std::vector<Case> cases = {
        {"a\xE4\xBD\xA0z", U"a你z"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\x80x", U"\uFFFDx"},                             // stray continuation byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // surrogate
        {"\xE4\xBD", U"\uFFFD\uFFFD"},                     // cut off at the end
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::Utf8::Decode(c.bytes), c.chars) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(Engine::Utf8::Encode(U"a你\U0001F600"), "a\xE4\xBD\xA0\xF0\x9F\x98\x80");
}

} // namespace
