/*
 * Checks where text is split into the clusters a reader sees as single characters, for UTF-8 bytes
 * and for decoded code points. Starts gives offsets in the units of its input, Cut turns them into
 * pieces to compare, and Floor is tried on a hand-made list of starts.
 */
#include "engine/text/Graphemes.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Graphemes;

namespace
{

struct ClusterCase
{
    const char* name;
    std::string text;
    std::vector<std::string> clusters;
};

// The text cut at the given starts.
template <typename Text> std::vector<Text> Cut(const Text& text, const std::vector<std::size_t>& starts)
{
    // Each piece runs to the next start and the last one to the end: "a\r\nb" with starts 0, 1, 3
    // gives lengths 1, 2, 1. No starts give no pieces.
    std::vector<Text> pieces;
    for (size_t k = 0; k < starts.size(); ++k)
        pieces.push_back(text.substr(starts[k], (k + 1 < starts.size() ? starts[k + 1] : text.size()) - starts[k]));
    return pieces;
}

TEST(Graphemes, ClustersAreWhatAReaderTakesForOneCharacter)
{
    const std::vector<ClusterCase> cases = {
        {"LetterWithMarks", "e\u0301\u0323x", {"e\u0301\u0323", "x"}},
        {"SkinTone", "👍🏽!", {"👍🏽", "!"}},
        {"JoinedFamily", "👨\u200D👩\u200D👧a", {"👨\u200D👩\u200D👧", "a"}},
        {"FlagsPairUp", "🇨🇳🇯🇵🇬", {"🇨🇳", "🇯🇵", "🇬"}},
        {"EmojiPresentation", "❤\uFE0F你", {"❤\uFE0F", "你"}},
        {"HangulJamo", "\u1100\u1161\u11A8가", {"\u1100\u1161\u11A8", "가"}},
        {"CarriageReturnLineFeed", "a\r\nb", {"a", "\r\n", "b"}},
        {"Chinese", "你好。", {"你", "好", "。"}},
        {"Empty", "", {}},
    };
    for (const ClusterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto bytes = Graphemes::Starts(std::string_view(c.text));
        EXPECT_EQ(Cut(c.text, bytes), c.clusters);
        EXPECT_EQ(Graphemes::Count(c.text), c.clusters.size());

        // The same clusters must come out of the decoded text, though the offsets differ: in
        // LetterWithMarks "x" starts at byte 5 but at code point 3.
        const std::u32string chars = Engine::Utf8::Decode(c.text);
        std::vector<std::string> decoded;
        for (const auto& piece : Cut(chars, Graphemes::Starts(std::u32string_view(chars))))
            decoded.push_back(Engine::Utf8::Encode(piece));
        EXPECT_EQ(decoded, c.clusters);
    }
}

TEST(Graphemes, MalformedCodeUnitsAreClustersOfTheirOwn)
{
    // Each stray byte decodes to one U+FFFD; the offsets after them still land on the right bytes.
    const std::string text = "a\xFF\xFE"
                             "e\u0301\xF0\x9F";
    // The "e" at 3 and its two-byte mark fill 3 to 5, so the cut-off sequence F0 9F follows as two
    // clusters at 6 and 7.
    EXPECT_EQ(Graphemes::Starts(std::string_view(text)), (std::vector<std::size_t>{0, 1, 2, 3, 6, 7}));

    // Surrogates in UTF-32 text are no characters: each stands alone, and a pair of them makes no emoji.
    const std::u32string surrogates = {U'a', 0xD83D, 0xDC4D, U'\U0001F44D', 0x110000, U'b'};
    EXPECT_EQ(Graphemes::Starts(std::u32string_view(surrogates)), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(Graphemes, FloorMovesAPositionToTheStartOfItsCluster)
{
    const std::vector<std::size_t> starts = {0, 2, 5};
    EXPECT_EQ(Graphemes::Floor(starts, 0), 0u);
    EXPECT_EQ(Graphemes::Floor(starts, 1), 0u);
    EXPECT_EQ(Graphemes::Floor(starts, 2), 2u);
    EXPECT_EQ(Graphemes::Floor(starts, 4), 2u);
    // Past the last start the position belongs to the last cluster; with no starts at all the
    // answer is 0.
    EXPECT_EQ(Graphemes::Floor(starts, 9), 5u);
    EXPECT_EQ(Graphemes::Floor({}, 3), 0u);
}

} // namespace
