// Golden pictures of drawn text live in tests/fixtures/text. After a deliberate change to how text is drawn,
// regenerate them by running the test with OSKELLE_UPDATE_GOLDEN=1 in the environment, for example
//   OSKELLE_UPDATE_GOLDEN=1 build/test/tests/engine_tests --gtest_filter='TextGolden*'
// and look at the new pictures before committing them. A failing comparison leaves the picture it drew in the
// build folder ("golden/<name>-actual.png").
#include "TextTestSupport.h"

#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Engine;

namespace
{

using Surface = TextRenderer::SurfacePtr;

Surface LoadPicture(const std::filesystem::path& file)
{
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded)
        return nullptr;
    Surface converted(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(loaded);
    return converted;
}

// Compares within a tolerance: font rasterisers of other versions may shade glyph edges slightly differently.
// Fails when the sizes differ or more than 0.5 % of the pixels differ by more than 48 in a channel.
void ExpectMatchesGolden(const SDL_Surface* actual, const std::string& name)
{
    const auto golden = std::filesystem::path(OSKELLE_FIXTURES_DIR) / "text" / (name + ".png");
    if (std::getenv("OSKELLE_UPDATE_GOLDEN"))
    {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_EQ(IMG_SavePNG(const_cast<SDL_Surface*>(actual), golden.string().c_str()), 0) << IMG_GetError();
        GTEST_SKIP() << "wrote " << golden;
    }
    const Surface expected = LoadPicture(golden);
    ASSERT_TRUE(expected) << "no golden picture " << golden << ": " << IMG_GetError();

    int differing = 0;
    const bool sameSize = expected->w == actual->w && expected->h == actual->h;
    for (int y = 0; sameSize && y < actual->h; ++y)
        for (int x = 0; x < actual->w; ++x)
        {
            const std::uint8_t* a = Testing::PixelAt(actual, x, y);
            const std::uint8_t* e = Testing::PixelAt(expected.get(), x, y);
            for (int ch = 0; ch < 4; ++ch)
                if (std::abs(a[ch] - e[ch]) > 48)
                {
                    ++differing;
                    break;
                }
        }
    const int allowed = actual->w * actual->h / 200;
    if (!sameSize || differing > allowed)
    {
        const auto out = std::filesystem::path(OSKELLE_BINARY_DIR) / "golden" / (name + "-actual.png");
        std::filesystem::create_directories(out.parent_path());
        IMG_SavePNG(const_cast<SDL_Surface*>(actual), out.string().c_str());
        ADD_FAILURE() << name << ": " << (sameSize ? std::to_string(differing) + " pixels differ" : "size differs")
                      << " from " << golden << "; drawn picture in " << out;
    }
}

class TextGolden : public Testing::TextTest
{
};

TEST_F(TextGolden, MenuInThreeLanguagesIsDrawnWholeInsideItsBoxes)
{
    struct Block
    {
        const char* font;
        TextLanguage language;
        const char* text;
    };
    const std::vector<Block> blocks = {
        {"Fonts/DK Crayon Crumble", TextLanguage::English,
         "Start Game\nOptions\nWander through the hand-drawn world, one puzzle at a time."},
        {"Fonts/XiaolaiSC-Regular", TextLanguage::SimpleChinese, "开始游戏\n设置\n漫步手绘的世界，一次解开一个谜题。"},
        {"Fonts/SetoFont", TextLanguage::TraditionalChinese, "開始遊戲\n設定\n逛遍手繪的世界，一次解開一個謎題。"},
    };
    constexpr int Width = 240;
    constexpr int Margin = 10;
    constexpr float Box = Width - 2 * Margin;
    const Color ink{0.25f, 0.16f, 0.10f, 1};

    std::vector<TextLayout> layouts;
    float height = Margin;
    for (const Block& block : blocks)
    {
        SCOPED_TRACE(block.font);
        layouts.push_back(TextLayout::Create(block.text,
                                             {.font = Font::Load(block.font),
                                              .size = 20,
                                              .color = ink,
                                              .alignment = TextAnchor::UpperCenter,
                                              .language = block.language},
                                             Box));
        const TextLayout& layout = layouts.back();
        EXPECT_EQ(layout.MissingGlyphs(), 0);
        EXPECT_GT(layout.Lines().size(), 3u); // the long line wraps
        for (const auto& line : layout.Lines())
        {
            EXPECT_GE(line.x, 0);
            EXPECT_LE(line.x + line.width, Box);
        }
        height += layout.Height() + Margin;
    }

    Surface picture(SDL_CreateRGBSurfaceWithFormat(0, Width, static_cast<int>(height), 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(picture);
    SDL_FillRect(picture.get(), nullptr, SDL_MapRGBA(picture->format, 250, 244, 228, 255));
    float y = Margin;
    for (const TextLayout& layout : layouts)
    {
        ASSERT_TRUE(TextRenderer::Draw(layout, picture.get(), Margin, static_cast<int>(y)));
        y += layout.Height() + Margin;
    }
    ExpectMatchesGolden(picture.get(), "menu");
}

TEST_F(TextGolden, ChineseBreaksBeforeQuotesAndRevealStopsAtWholeCharacters)
{
    // The same sentence set by English rules, by Chinese rules (a break before the opening quote), and by
    // Chinese rules revealed up to the middle of the quotation, as dialogue typing shows it.
    const char* text = "他说：“快点！”然后把旧钥匙拖到锁上。";
    constexpr int Column = 110;
    constexpr int Width = 3 * Column;
    const Color ink{0.25f, 0.16f, 0.10f, 1};
    const TextStyle style{.font = Font::Load("Fonts/XiaolaiSC-Regular"), .size = 20, .color = ink};
    TextStyle chinese = style;
    chinese.language = TextLanguage::SimpleChinese;
    TextStyle english = style;
    english.language = TextLanguage::English;
    const TextLayout byEnglish = TextLayout::Create(text, english, Column - 30);
    const TextLayout byChinese = TextLayout::Create(text, chinese, Column - 30);
    EXPECT_NE(byEnglish.LineTexts(), byChinese.LineTexts());
    EXPECT_EQ(byChinese.LineTexts()[1].rfind("“", 0), 0u); // the quote opens the second line

    const int height = static_cast<int>(std::max(byEnglish.Height(), byChinese.Height())) + 10;
    Surface picture(SDL_CreateRGBSurfaceWithFormat(0, Width, height, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(picture);
    SDL_FillRect(picture.get(), nullptr, SDL_MapRGBA(picture->format, 250, 244, 228, 255));
    ASSERT_TRUE(TextRenderer::Draw(byEnglish, picture.get(), 5, 5));
    ASSERT_TRUE(TextRenderer::Draw(byChinese, picture.get(), 5 + Column, 5));
    ASSERT_TRUE(TextRenderer::Draw(byChinese, picture.get(), 5 + 2 * Column, 5, byChinese.ClusterEnd(6)));
    ExpectMatchesGolden(picture.get(), "chinese-quotes");
}

TEST_F(TextGolden, ABlockTallerThanAPictureCanBeIsRefusedWithAMessage)
{
    // 20,480 Chinese characters in a 400-pixel column stand far taller than the largest text picture.
    std::string text;
    for (int i = 0; i < 20480; ++i)
        text += "字";
    const TextStyle style{.font = Font::Load("Fonts/XiaolaiSC-Regular"), .size = 20,
                          .language = TextLanguage::SimpleChinese};
    const TextLayout tall = TextLayout::Create(text, style, 400);
    ASSERT_GT(tall.Height(), 8192);
    EXPECT_FALSE(TextRenderer::Render(tall, 400, static_cast<int>(tall.Height())));
    EXPECT_TRUE(log.Has(Engine::Log::Level::Error,
                        fmt::format("A text picture of 400x{} is larger than 8192x8192", static_cast<int>(tall.Height()))));
    // A block within the limit draws.
    const TextLayout shortBlock = TextLayout::Create(text.substr(0, 3 * 2000), style, 400);
    EXPECT_TRUE(TextRenderer::Render(shortBlock));
}

} // namespace
