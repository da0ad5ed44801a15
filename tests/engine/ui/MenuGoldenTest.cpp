// The golden picture lives in tests/fixtures/ui/menu.png. After a deliberate change to how the interface is
// drawn, run this test with OSKELLE_UPDATE_GOLDEN=1 in the environment to write it again, and look at it before
// committing it.
#include "../render/RenderTestSupport.h"
#include "UITestSupport.h"

#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace Engine;

namespace
{

constexpr int Width = 320, Height = 240;

class MenuGolden : public Testing::UITest
{
protected:
    MenuGolden() : UITest(Width, Height) {}
    ~MenuGolden() override { Fonts::SetLanguage(TextLanguage::English); }

    Text& TextAt(const std::string& path)
    {
        GameObject* o = Object("Canvas/" + path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        if (!t)
            throw std::runtime_error("no text at " + path);
        return *t;
    }
};

/// Whether any pixel of the screen picture in the box (image rows from the top) differs from `paper`.
bool HasInk(const Picture& picture, int x0, int y0, int x1, int y1, std::uint32_t paper)
{
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x)
        {
            const std::uint32_t p = picture.At(x, y);
            for (int shift = 8; shift < 32; shift += 8)
                if (std::abs(int((p >> shift) & 0xff) - int((paper >> shift) & 0xff)) > 60)
                    return true;
        }
    return false;
}

TEST_F(MenuGolden, MenuInThreeLanguagesIsDrawnWholeAndWrappedInsideItsBoxes)
{
    struct Language
    {
        TextLanguage language;
        const char* font;
        const char* texts[5]; // title, start, options, quit, description
    };
    const Language languages[] = {
        {TextLanguage::English,
         "Fonts/DK Crayon Crumble",
         {"Main Menu", "Start Game", "Options", "Quit",
          "Wander through the hand-drawn world and solve one puzzle at a time."}},
        {TextLanguage::SimpleChinese,
         "Fonts/XiaolaiSC-Regular",
         {"主菜单", "开始游戏", "设置", "退出", "漫步手绘的世界，一次解开一个谜题。"}},
        {TextLanguage::TraditionalChinese,
         "Fonts/SetoFont",
         {"主選單", "開始遊戲", "設定", "離開", "漫步手繪的世界，一次解開一個謎題。"}},
    };
    const char* const paths[5] = {"Title", "Start/Label", "Options/Label", "Quit/Label", "Frame/Description"};
    constexpr std::uint32_t Paper = 0xfaf4e4ffu;

    Load("menu.scene.json");
    Picture sheet(Width * 3, Height);
    for (int l = 0; l < 3; ++l)
    {
        const Language& language = languages[l];
        SCOPED_TRACE(language.font);
        Fonts::SetLanguage(language.language);
        for (int i = 0; i < 5; ++i)
        {
            Text& text = TextAt(paths[i]);
            text.text = language.texts[i];
            text.font = Font::Load(language.font);
        }
        Frames(1);
        const Picture shot = Screen();
        ASSERT_EQ(shot.width, Width);

        for (const char* path : paths)
        {
            SCOPED_TRACE(path);
            Text& text = TextAt(path);
            const Rect box = text.rectTransform()->rect();
            const auto layout = text.Layout(box.width);
            EXPECT_EQ(layout->MissingGlyphs(), 0);
            EXPECT_LE(layout->Height(), box.height);
            for (const auto& line : layout->Lines())
            {
                EXPECT_GE(line.x, 0);
                EXPECT_LE(line.x + line.width, box.width + 0.5f);
            }
        }

        // The description wraps, and every glyph of it left ink on the paper.
        Text& description = TextAt("Frame/Description");
        const auto layout = description.Layout(description.rectTransform()->rect().width);
        EXPECT_GE(layout->Lines().size(), 2u);
        const Vector2 topLeft = description.rectTransform()->GetTargetCorners()[3];
        const int left = int(topLeft.x), top = Height - int(topLeft.y);
        for (const auto& g : layout->Glyphs())
        {
            if (!g.visible)
                continue;
            EXPECT_TRUE(HasInk(shot, left + int(g.x), top + int(g.baseline) - description.fontSize * 3 / 4,
                               left + int(g.x + g.advance), top + int(g.baseline) + description.fontSize / 5, Paper))
                << "no ink for U+" << std::hex << std::uint32_t(g.codepoint);
        }

        for (int y = 0; y < Height; ++y)
            std::memcpy(sheet.Pixel(Width * l, y), shot.Pixel(0, y), std::size_t(Width) * 4);
    }
    // Font rasterisers of other versions shade glyph edges a little differently.
    Testing::ExpectMatchesGolden(sheet, "ui/menu.png", 48, sheet.pixels.size() / 4 / 200);
}

} // namespace
