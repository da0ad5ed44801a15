/*
 * Lays out text with TextLayout, draws it with TextRenderer, and checks the resulting glyphs,
 * lines, messages and pixels. The tests run on the TextTest fixture and query its log for the
 * warnings and errors they expect; one also writes a font manifest into its data folder. Small
 * helpers find the extent of the ink, the densest pixel of a glyph, or a glyph by its code point.
 * Pixel checks treat the fourth byte of a pixel as alpha, and alpha above zero as ink. Reveal
 * tests compare a partly drawn picture with the picture of the whole text.
 */
#include "TextTestSupport.h"

#include "engine/core/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Engine;
using Testing::InkIn;
using Testing::InkUnder;
using Testing::TextTest;

namespace
{

struct InkBox
{
    // Starts inside out, so that the first inked pixel sets all four sides: a pixel at (12, 7)
    // gives 12, 7, 12, 7. Both ends are inclusive, and a picture without ink keeps x1 and y1 at
    // -1.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

InkBox InkBounds(const SDL_Surface* s)
{
    InkBox box;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (Testing::PixelAt(s, x, y)[3] > 0)
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    return box;
}

// The most opaque pixel under a glyph's advance box.
const std::uint8_t* DensestPixel(const SDL_Surface* s, const TextLayout::Glyph& g)
{
    // Stays null when the box holds no pixel, so callers check before reading. Otherwise the
    // result points into the surface and is valid only as long as the surface is.
    const std::uint8_t* best = nullptr;
    // Searches up to 30 rows above the baseline, leaving out the baseline row. Glyph coordinates
    // serve directly as picture coordinates, so the block must be drawn at the picture's origin,
    // and the glyph must lie within its width because only the rows are clamped.
    for (int y = std::max(0, static_cast<int>(g.baseline) - 30); y < std::min(s->h, static_cast<int>(g.baseline)); ++y)
        for (int x = static_cast<int>(g.x); x < static_cast<int>(g.x + g.advance); ++x)
            if (!best || Testing::PixelAt(s, x, y)[3] > best[3])
                best = Testing::PixelAt(s, x, y);
    return best;
}

// Returns the first match. When there is none it records a failure and returns the first glyph, so
// the caller still holds a valid reference; the layout must therefore not be empty, and must
// outlive the result.
const TextLayout::Glyph& GlyphOf(const TextLayout& layout, char32_t c)
{
    for (const auto& g : layout.Glyphs())
        if (g.codepoint == c)
            return g;
    ADD_FAILURE() << "no glyph U+" << std::hex << static_cast<std::uint32_t>(c);
    return layout.Glyphs().front();
}

struct ScriptCase
{
    const char* path;
    TextLanguage language;
    const char* sample;
};

TEST_F(TextTest, EveryShippedFontDrawsItsOwnScript)
{
    const std::vector<ScriptCase> cases = {
        {"Default", TextLanguage::English, "Options 1234, café?"},
        {"Fonts/DK Crayon Crumble", TextLanguage::English, "Start the journey! \"Go\" - 42%"},
        {"Fonts/MyFont", TextLanguage::English, "Start the journey! \"Go\" - 42%"},
        {"Fonts/XiaolaiSC-Regular", TextLanguage::SimpleChinese, "开始游戏，设置声音。“继续”吗？"},
        {"Fonts/SetoFont", TextLanguage::TraditionalChinese, "開始遊戲，設定聲音。「繼續」嗎？"},
        {"Fonts/vessaly-zh", TextLanguage::SimpleChinese, "开始游戏，设置。"},
        {"Fonts/vessaly-zh", TextLanguage::TraditionalChinese, "開始遊戲，設定。"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Load answers an unknown path with the default font, so a font that is not there is
        // caught here and not as a run of wrong font paths below.
        ASSERT_TRUE(Font::Exists(c.path));
        const TextLayout layout =
            TextLayout::Create(c.sample, {.font = Font::Load(c.path), .size = 24, .language = c.language});
        EXPECT_EQ(layout.MissingGlyphs(), 0);
        for (const auto& g : layout.Glyphs())
        {
            if (!g.visible)
                continue;
            EXPECT_EQ(layout.FontPath(g), c.path) << "U+" << std::hex << static_cast<std::uint32_t>(g.codepoint);
        }
    }
    // Checked after the loop, so it covers the loading and layout of every font in the table.
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);
}

TEST_F(TextTest, GlyphsTheFontLacksAreDrawnFromFallbackFonts)
{
    // A Latin font has no Chinese; the Chinese comes from the language's first fallback font, and is inked.
    const TextLayout mixed = TextLayout::Create("Hi 你好", {.font = Font::Load("Fonts/DK Crayon Crumble"), .size = 24});
    EXPECT_EQ(mixed.MissingGlyphs(), 0);
    EXPECT_EQ(mixed.FontPath(GlyphOf(mixed, U'H')), "Fonts/DK Crayon Crumble");
    EXPECT_EQ(mixed.FontPath(GlyphOf(mixed, U'你')), "Fonts/XiaolaiSC-Regular");

    // SetoFont maps some characters to empty glyphs (逛 among them): those count as missing and fall back.
    const TextLayout seto = TextLayout::Create(
        "逛街", {.font = Font::Load("Fonts/SetoFont"), .size = 24, .language = TextLanguage::TraditionalChinese});
    EXPECT_EQ(seto.FontPath(GlyphOf(seto, U'街')), "Fonts/SetoFont");
    EXPECT_EQ(seto.FontPath(GlyphOf(seto, U'逛')), "Fonts/XiaolaiSC-Regular");

    // The list holds pointers so that the layouts themselves are not copied.
    for (const TextLayout* layout : {&mixed, &seto})
    {
        const auto picture = TextRenderer::Render(*layout);
        ASSERT_TRUE(picture);
        for (const auto& g : layout->Glyphs())
        {
            // The space in "Hi 你好" leaves no ink to count, so glyphs that are not visible are
            // skipped.
            if (!g.visible)
                continue;
            EXPECT_GT(InkUnder(picture.get(), *layout, g), 20)
                << "U+" << std::hex << static_cast<std::uint32_t>(g.codepoint);
        }
    }
}

TEST_F(TextTest, CharacterNoFontHasIsCountedAndReportedOnce)
{
    // The same private-use character stands twice: both places count as missing, but the warning
    // comes once. A missing glyph is still visible, because a box is drawn for it.
    const TextLayout layout = TextLayout::Create("a\U0010FFFD\U0010FFFD", {.size = 20});
    EXPECT_EQ(layout.MissingGlyphs(), 2);
    EXPECT_TRUE(layout.Glyphs()[1].missing);
    EXPECT_TRUE(layout.Glyphs()[1].visible);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "No font has a glyph for U+10FFFD; it is drawn as a box"));
}

TEST_F(TextTest, CollectionFaceIsPickedByLanguage)
{
    // 骨 is drawn differently in Simplified and Traditional Chinese; Noto's collection holds both faces.
    const TextStyle simplified{
        .font = Font::Load("Noto Sans CJK"), .size = 48, .language = TextLanguage::SimpleChinese};
    TextStyle traditional = simplified;
    traditional.language = TextLanguage::TraditionalChinese;
    // Both pictures get the same fixed size, so that their pixel buffers can be compared byte for
    // byte.
    const auto sc = TextRenderer::Render(TextLayout::Create("骨", simplified), 64, 80);
    const auto tc = TextRenderer::Render(TextLayout::Create("骨", traditional), 64, 80);
    ASSERT_TRUE(sc && tc);
    // Without this, a blank Simplified picture next to an inked Traditional one would also pass as
    // different.
    EXPECT_GT(InkIn(sc.get(), 0, 0, 64, 80), 100);
    EXPECT_NE(std::memcmp(sc->pixels, tc->pixels, static_cast<size_t>(sc->pitch) * sc->h), 0);
}

TEST_F(TextTest, PreferredHeightGrowsWithTheText)
{
    struct Case
    {
        const char* path;
        TextLanguage language;
        std::string word;
    };
    // Each word ends in a space or a comma, so repeating it gives text with places to wrap.
    const std::vector<Case> cases = {{"Fonts/DK Crayon Crumble", TextLanguage::English, "journey "},
                                     {"Fonts/XiaolaiSC-Regular", TextLanguage::SimpleChinese, "开始游戏，"}};
    constexpr float Width = 200;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TextStyle style{.font = Font::Load(c.path), .size = 20, .language = c.language};
        // The height of one line is measured apart from the line step, since the two need not be
        // equal.
        const float oneLine = TextLayout::PreferredHeight(c.word, style, Width);
        EXPECT_GT(oneLine, 0);
        std::string text;
        float previous = 0;
        for (int words = 1; words <= 16; ++words)
        {
            text += c.word;
            const float height = TextLayout::PreferredHeight(text, style, Width);
            // Laid out with the same text, style and width, so its line count can be held against
            // the preferred height. Four lines, for example, must measure three line steps plus
            // one line's height.
            const auto layout = TextLayout::Cached(text, style, Width);
            // Equal heights are allowed, because a further word may still fit on the last line.
            EXPECT_GE(height, previous);
            EXPECT_FLOAT_EQ(height, static_cast<float>(layout->Lines().size() - 1) * layout->LineStep() + oneLine);
            for (const auto& line : layout->Lines())
                EXPECT_LE(line.width, Width);
            previous = height;
        }
        // Guards against a loop that never wrapped: with a single line the height formula above
        // would hold trivially.
        EXPECT_GE(TextLayout::Cached(text, style, Width)->Lines().size(), 4u);
        EXPECT_GT(previous, oneLine * 3);
    }
}

TEST_F(TextTest, AlignmentPlacesLinesAcrossTheBox)
{
    struct Case
    {
        TextAnchor anchor;
        float factor;
    };
    // The factor is the share of the free width that goes to the left of a line: none, half or all
    // of it.
    for (const Case c :
         {Case{TextAnchor::UpperLeft, 0}, Case{TextAnchor::MiddleCenter, 0.5f}, Case{TextAnchor::LowerRight, 1}})
    {
        const TextLayout layout = TextLayout::Create("Options\nGo", {.size = 20, .alignment = c.anchor}, 300);
        ASSERT_EQ(layout.Lines().size(), 2u);
        for (const auto& line : layout.Lines())
            EXPECT_FLOAT_EQ(line.x, std::floor((300 - line.width) * c.factor));
    }
}

TEST_F(TextTest, RenderingPlacesTheBlockUpAndDownTheBox)
{
    // The layout is given only the box width. The height of 100 arrives with Render, so that is
    // where the vertical part of the alignment takes effect.
    const TextLayout lower = TextLayout::Create("Go", {.size = 20, .alignment = TextAnchor::LowerRight}, 300);
    const auto lowerPicture = TextRenderer::Render(lower, 300, 100);
    const InkBox a = InkBounds(lowerPicture.get());
    EXPECT_GT(a.x0, 250);
    EXPECT_GT(a.y0, 60);

    const TextLayout middle = TextLayout::Create("Go", {.size = 20, .alignment = TextAnchor::MiddleCenter}, 300);
    const auto middlePicture = TextRenderer::Render(middle, 300, 100);
    const InkBox b = InkBounds(middlePicture.get());
    // Letters do not fill their line box evenly, so the middle of the ink is only near the middle
    // of the picture; hence the tolerances.
    EXPECT_NEAR((b.x0 + b.x1) / 2.0, 150, 6);
    EXPECT_NEAR((b.y0 + b.y1) / 2.0, 50, 8);
}

TEST_F(TextTest, LineSpacingScalesTheDistanceBetweenLines)
{
    const TextLayout single = TextLayout::Create("a\nb\nc", {.size = 20});
    const TextLayout doubled = TextLayout::Create("a\nb\nc", {.size = 20, .lineSpacing = 2});
    EXPECT_FLOAT_EQ(doubled.LineStep(), 2 * single.LineStep());
    // Three lines have two gaps. With a single step of 24 the gaps grow from 48 to 96, so the
    // height gains 48, which is two single steps, while the first and last baselines end up four
    // single steps apart.
    EXPECT_FLOAT_EQ(doubled.Height() - single.Height(), 2 * single.LineStep());
    EXPECT_FLOAT_EQ(doubled.Lines()[2].baseline - doubled.Lines()[0].baseline, 4 * single.LineStep());
}

TEST_F(TextTest, WithoutWrappingLinesEndOnlyAtLineFeeds)
{
    const TextStyle style{.size = 20, .wrap = false};
    const TextLayout layout = TextLayout::Create("one two three\nfour", style, 30);
    EXPECT_EQ(layout.LineTexts(), (std::vector<std::string>{"one two three", "four"}));
    // Width reports the widest line even where it runs past the box of 30. PreferredWidth takes no
    // box and must arrive at the same number.
    EXPECT_GT(layout.Width(), 30);
    EXPECT_FLOAT_EQ(TextLayout::PreferredWidth("one two three\nfour", style), layout.Width());
}

TEST_F(TextTest, ColourTagsColourTheirGlyphs)
{
    // The size is large enough for the strokes to have fully covered pixels; at a smoothed edge
    // the alpha would stay below 255.
    const TextLayout layout = TextLayout::Create("<color=#ff0000>A</color>B", {.size = 32});
    ASSERT_EQ(layout.LineTexts(), std::vector<std::string>{"AB"});
    const auto picture = TextRenderer::Render(layout);
    // Tags produce no glyphs, so A is glyph 0 and B is glyph 1.
    const std::uint8_t* a = DensestPixel(picture.get(), layout.Glyphs()[0]);
    const std::uint8_t* b = DensestPixel(picture.get(), layout.Glyphs()[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a[3], 255);
    EXPECT_EQ((std::vector<int>{a[0], a[1], a[2]}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(b[3], 255);
    // B lies outside the tag and the style names no colour, so it shows the default, black.
    EXPECT_EQ((std::vector<int>{b[0], b[1], b[2]}), (std::vector<int>{0, 0, 0}));
}

TEST_F(TextTest, CachedLayoutIsReusedUntilTextStyleOrWidthChanges)
{
    const TextStyle style{.size = 20};
    const auto first = TextLayout::Cached("hello there", style, 100);
    // Compares the handles and not the contents: equal means that the very same layout came back.
    EXPECT_EQ(TextLayout::Cached("hello there", style, 100), first);
    EXPECT_NE(TextLayout::Cached("hello there", style, 120), first);
    EXPECT_NE(TextLayout::Cached("hello there!", style, 100), first);
    EXPECT_NE(TextLayout::Cached("hello there", {.size = 20, .color = Color::White()}, 100), first);
    // The style names no language, so the global one decides, and changing it must lead to another
    // layout.
    Fonts::SetLanguage(TextLanguage::TraditionalChinese);
    EXPECT_NE(TextLayout::Cached("hello there", style, 100), first);
    // Going back finds the first layout again, so a language change leaves existing cache entries
    // in place.
    Fonts::SetLanguage(TextLanguage::English);
    EXPECT_EQ(TextLayout::Cached("hello there", style, 100), first);
    TextLayout::ClearCache();
    EXPECT_NE(TextLayout::Cached("hello there", style, 100), first);
}

TEST_F(TextTest, UnknownFontPathGivesTheDefaultFont)
{
    const Font font = Font::Load("Fonts/Nope");
    // The font that comes back is fully usable and reports "Default" as its path, not the path
    // that was asked for.
    EXPECT_TRUE(font.IsDefault());
    EXPECT_EQ(font.Path(), "Default");
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Font not found: Fonts/Nope; the default font is used"));
    EXPECT_EQ(TextLayout::Create("abc", {.font = font}).MissingGlyphs(), 0);
}

TEST_F(TextTest, BrokenFontSetUpIsReportedAndTextStillDraws)
{
    const auto folder = data.Path() / "fonts";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Files::WriteText(folder / "Corrupt.ttf", "not a font"));
    // Puts one good font beside one entry for each kind of trouble: a file that was never written,
    // a file that is no font, an entry without a file, a fallback for an unknown language, and a
    // fallback font that is not listed.
    ASSERT_TRUE(Files::WriteText(folder / "fonts.json", R"({
        "default": "Default",
        "fonts": [
            { "path": "Default", "file": "DejaVuSans.ttf" },
            { "path": "Fonts/Gone", "file": "Gone.ttf" },
            { "path": "Fonts/Corrupt", "file": "Corrupt.ttf" },
            { "path": "Fonts/NoFile" }
        ],
        "fallback": { "Klingon": [], "English": [ "Fonts/Unknown" ] }
    })"));
    // The second default folder stays in the list because DejaVuSans.ttf is not in the test's own
    // folder, and the default font has to load for text to draw.
    Fonts::SetFolders({folder, Fonts::DefaultFolders()[1]});
    const std::string manifest = (folder / "fonts.json").string();
    // Entries are counted from zero, so entry 3 is Fonts/NoFile, which is dropped. Gone and
    // Corrupt stay listed, since each has a path and a file name, even though neither file can be
    // used.
    EXPECT_EQ(Fonts::Paths(), (std::vector<std::string>{"Default", "Fonts/Gone", "Fonts/Corrupt"}));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Font manifest " + manifest + ": entry 3 needs a path and a file"));
    EXPECT_TRUE(
        log.Has(Log::Level::Warning, "Font manifest " + manifest + ": fallback for an unknown language Klingon"));
    EXPECT_TRUE(
        log.Has(Log::Level::Warning, "Font manifest " + manifest + ": fallback font \"Fonts/Unknown\" is not listed"));

    for (const char* path : {"Fonts/Gone", "Fonts/Corrupt"})
    {
        const TextLayout layout = TextLayout::Create("abc", {.font = Font::Load(path)});
        EXPECT_EQ(layout.MissingGlyphs(), 0);
        EXPECT_EQ(layout.FontPath(layout.Glyphs()[0]), "Default");
    }
    EXPECT_TRUE(log.Has(Log::Level::Error, "Font file not found for Fonts/Gone: Gone.ttf"));
    // Matches only part of the message, so further detail in it does not matter.
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Font file cannot be opened: Corrupt.ttf face 0"));

    // A manifest that is no JSON at all leaves the default font.
    ASSERT_TRUE(Files::WriteText(folder / "fonts.json", "{ not json"));
    // Sets the same folders again so that the rewritten manifest is read.
    Fonts::SetFolders({folder, Fonts::DefaultFolders()[1]});
    EXPECT_EQ(Fonts::Paths(), std::vector<std::string>{"Default"});
    EXPECT_EQ(TextLayout::Create("abc", {}).MissingGlyphs(), 0);
}

TEST_F(TextTest, SizeOutsideTheRangeIsClamped)
{
    const TextLayout layout = TextLayout::Create("abc", {.size = 0});
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Text size 0 is outside 1 to 512; 1 is used"));
    // Style() gives the size in use, not the 0 that was asked for.
    EXPECT_EQ(layout.Style().size, 1);
    EXPECT_GT(layout.Height(), 0);
}

TEST_F(TextTest, TextIsCountedRevealedAndCutByWholeCharacters)
{
    // A, é (e and a combining accent), a thumb with a skin tone, a space, a flag, 你.
    const TextLayout layout = TextLayout::Create("Ae\u0301👍🏽 🇨🇳你", {.size = 20});
    // Nine code points form six clusters: the accent joins its e, the skin tone joins the thumb,
    // and the flag is a pair of regional indicators.
    ASSERT_EQ(layout.Text().size(), 9u);
    EXPECT_EQ(layout.ClusterCount(), 6u);
    // Entry k is the number of code points in the first k clusters: three clusters cover 1 + 2 + 2
    // = 5. A k past the last cluster stays at 9.
    const std::vector<std::size_t> ends = {0, 1, 3, 5, 6, 8, 9, 9};
    for (size_t k = 0; k < ends.size(); ++k)
        EXPECT_EQ(layout.ClusterEnd(k), ends[k]) << k;
    // Entry i is the start of the cluster that holds code point i: the accent at 2 goes back to 1,
    // and the second half of the flag at 7 goes back to 6. Positions at or past the end give 9.
    const std::vector<std::size_t> starts = {0, 1, 1, 3, 3, 5, 6, 6, 8, 9, 9};
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(layout.ClusterStart(i), starts[i]) << i;
}

TEST_F(TextTest, RevealedTextDrawsItsFirstClustersWhereTheWholeTextPutsThem)
{
    const TextLayout layout = TextLayout::Create(
        "他说“快点！”然后把旧钥匙拖到锁上。",
        {.font = Font::Load("Fonts/XiaolaiSC-Regular"), .size = 24, .language = TextLanguage::SimpleChinese}, 150);
    // The reveal has to cross a line break, which a single line could not show.
    ASSERT_GT(layout.Lines().size(), 1u);
    const auto whole = TextRenderer::Render(layout, 150, 120);
    ASSERT_TRUE(whole);
    int previousInk = 0;
    for (size_t clusters : {size_t{1}, size_t{4}, size_t{9}, layout.ClusterCount()})
    {
        SCOPED_TRACE(clusters);
        // Turns a number of clusters into the number of leading glyphs to draw, so a cluster is
        // never shown in part.
        const size_t shown = layout.ClusterEnd(clusters);
        const auto part = TextRenderer::Render(layout, 150, 120, shown);
        ASSERT_TRUE(part);
        int differing = 0;
        for (int y = 0; y < part->h; ++y)
            for (int x = 0; x < part->w; ++x)
            {
                const std::uint8_t* p = Testing::PixelAt(part.get(), x, y);
                // Only inked pixels are compared, as the partial picture is blank where the whole
                // one has later glyphs. A glyph that moved or changed colour during the reveal
                // would count here.
                differing += p[3] > 0 && std::memcmp(p, Testing::PixelAt(whole.get(), x, y), 4) != 0;
            }
        EXPECT_EQ(differing, 0);
        const int ink = InkIn(part.get(), 0, 0, 150, 120);
        // Ink must grow at each step, so a Render that ignored the limit would fail at the second
        // one.
        EXPECT_GT(ink, previousInk);
        previousInk = ink;
        // The other half of the check: nothing may show where the hidden glyphs will stand.
        for (size_t i = shown; i < layout.Glyphs().size(); ++i)
            EXPECT_EQ(InkUnder(part.get(), layout, layout.Glyphs()[i]), 0) << i;
    }
    EXPECT_EQ(previousInk, InkIn(whole.get(), 0, 0, 150, 120));
}

// The whole text's picture seen only through the revealed regions is the picture of the revealed glyphs alone, for
// a reveal that ends inside a line, at a line's end and after the last glyph, in English and Chinese.
TEST_F(TextTest, RevealedRegionsShowExactlyTheRevealedGlyphsOfTheWholePicture)
{
    const TextLayout layouts[] = {
        TextLayout::Create("Tap the lantern to light the path, then drag the key.",
                           {.font = Font::Load("Fonts/DK Crayon Crumble"), .size = 24,
                            .alignment = TextAnchor::MiddleCenter},
                           180),
        TextLayout::Create("他说“快点！”然后把旧钥匙拖到锁上。",
                           {.font = Font::Load("Fonts/XiaolaiSC-Regular"), .size = 24,
                            .alignment = TextAnchor::UpperCenter, .language = TextLanguage::SimpleChinese},
                           150),
    };
    for (const TextLayout& layout : layouts)
    {
        // At least three lines are needed so that the second line, used for the reveal points
        // below, is not the last.
        ASSERT_GT(layout.Lines().size(), 2u);
        const int w = static_cast<int>(std::ceil(layout.BoxWidth())), h = 140;
        const auto whole = TextRenderer::Render(layout, w, h);
        ASSERT_TRUE(whole);
        // Regions are in layout coordinates, while the alignment moves the block down inside the
        // picture, so this offset is taken off each row before the lookup.
        const int top = TextRenderer::BlockTop(layout, h);
        EXPECT_TRUE(layout.RevealedRegions(0).empty());
        // In turn: inside the first line, exactly at its end, two glyphs into the second line, and
        // the whole text.
        for (size_t glyphs : {size_t{3}, layout.Lines()[1].begin, layout.Lines()[1].begin + 2, layout.Glyphs().size()})
        {
            SCOPED_TRACE(glyphs);
            const auto part = TextRenderer::Render(layout, w, h, glyphs);
            const std::vector<Rect> regions = layout.RevealedRegions(glyphs);
            // Two rectangles are enough: one for the finished lines and one for the line in
            // progress.
            ASSERT_LE(regions.size(), 2u);
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // Tests the centre of the pixel, which keeps clear of whole-number region
                    // edges. With a top of 40, pixel (10, 45) is looked up at (10.5, 5.5).
                    const Vector2 at{x + 0.5f, y + 0.5f - static_cast<float>(top)};
                    const bool seen =
                        std::any_of(regions.begin(), regions.end(), [&](const Rect& r) { return r.Contains(at); });
                    const std::uint8_t clear[4] = {0, 0, 0, 0};
                    const std::uint8_t* expected = seen ? Testing::PixelAt(whole.get(), x, y) : clear;
                    // Every pixel counts here, blank ones too: outside the regions the partial
                    // picture must be fully clear, and inside them it must equal the whole
                    // picture.
                    differing += std::memcmp(Testing::PixelAt(part.get(), x, y), expected, 4) != 0;
                }
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST_F(TextTest, EmptyTextHasNoLinesAndNoPicture)
{
    const TextLayout empty = TextLayout::Create("", {});
    EXPECT_TRUE(empty.Lines().empty());
    EXPECT_EQ(empty.Height(), 0);
    EXPECT_FALSE(TextRenderer::Render(empty));
    // A lone line feed has an empty line before it and another after it, whereas empty text has no
    // line at all.
    EXPECT_EQ(TextLayout::Create("\n", {}).Lines().size(), 2u);

    // A 24-bit surface has no alpha byte, so Draw must refuse it with an error. The surface is a
    // raw pointer that the test frees itself, and the checks in between do not end the test early,
    // so the release is always reached.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    EXPECT_FALSE(TextRenderer::Draw(TextLayout::Create("a", {}), rgb, 0, 0));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Text can be drawn only into RGBA32 pictures"));
    SDL_FreeSurface(rgb);
}

} // namespace
