/*
 * Measures a Text component's preferred size against its own layout, and sets its text and font by
 * name through the type registry. The fixture builds one canvas with one 200 unit wide text under
 * it, and each test changes that text's fields in place, so later checks in a test inherit the
 * font, spacing and overflow mode set earlier.
 */
#include "UITestSupport.h"

#include "engine/ui/Text.h"
#include "engine/ui/UICanvas.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

class TextWidget : public Testing::UITest
{
protected:
    TextWidget()
    {
        // The language is set through a static call, not on this test's world, so the destructor
        // sets it again for the tests that follow.
        Fonts::SetLanguage(TextLanguage::English);
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<UICanvas>();
        GameObject& o = canvas.CreateChild("Text");
        // The width of 200 is the one the tests pass to GetPreferredHeight and Layout, which is
        // why those must agree with preferredHeight().
        o.AddComponent<RectTransform>().sizeDelta = {200, 40};
        text = &o.AddComponent<Text>();
        text->fontSize = 20;
    }
    ~TextWidget() override { Fonts::SetLanguage(TextLanguage::English); }

    Text* text = nullptr;
};

TEST_F(TextWidget, PreferredHeightGrowsWithTheText)
{
    struct Case
    {
        Font font;
        std::vector<std::string> texts; // each longer than the one before
    };
    const Case cases[] = {
        {Font::Load("Fonts/DK Crayon Crumble"),
         {"", "Start", "Start the game and wander through the world",
          "Start the game and wander through the hand-drawn world, one puzzle at a time, until the end"}},
        {Font::Load("Fonts/XiaolaiSC-Regular"),
         {"开始", "漫步手绘的世界，一次解开一个谜题。",
          "漫步手绘的世界，一次解开一个谜题。直到最后一章，一个也不落下。"}},
    };
    for (const Case& c : cases)
    {
        text->font = c.font;
        // Starting below zero lets the first text pass even if its height is 0, as an empty
        // string's may be.
        float previous = -1;
        for (const std::string& t : c.texts)
        {
            SCOPED_TRACE(t);
            text->text = t;
            const float height = text->preferredHeight();
            EXPECT_GT(height, previous);
            EXPECT_FLOAT_EQ(height, text->GetPreferredHeight(200));
            EXPECT_FLOAT_EQ(height, text->Layout(200)->Height());
            previous = height;
        }
    }
    EXPECT_EQ(text->GetPreferredHeight(0), text->Layout(0)->Height()); // no width: lines end at line feeds

    // Narrower boxes and wider line spacing need more height; an unwrapped text only its line feeds.
    text->text = cases[0].texts.back();
    EXPECT_GT(text->GetPreferredHeight(100), text->GetPreferredHeight(200));
    // Taken before lineSpacing changes, to compare the same text at the same width. The font is
    // still the one from the last case.
    const float single = text->GetPreferredHeight(200);
    text->lineSpacing = 1.5f;
    EXPECT_GT(text->GetPreferredHeight(200), single);
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    // The text holds no line feed, so without wrapping it stays on one line and runs past the 200
    // unit box.
    EXPECT_EQ(text->Layout(200)->Lines().size(), 1u);
    EXPECT_GT(text->preferredWidth(), 200);
}

TEST_F(TextWidget, TextsAreSetThroughTheRegistryAsSceneFilesAndTheGameDo)
{
    ASSERT_TRUE(Registry::Invoke(*text, "SetText", CallArg::Text("开始游戏")));
    EXPECT_EQ(text->text, "开始游戏");
    const FieldInfo* font = text->type()->FindField("font");
    ASSERT_NE(font, nullptr);
    FieldReader reader("test");
    ASSERT_TRUE(font->type->read(font->address(SelfOf(text)), "Fonts/SetoFont", reader));
    EXPECT_EQ(text->font.Path(), "Fonts/SetoFont");
    // An unknown font path makes the read return false and leaves the field with the font it had.
    EXPECT_FALSE(font->type->read(font->address(SelfOf(text)), "Fonts/Nowhere", reader));
    EXPECT_EQ(text->font.Path(), "Fonts/SetoFont");
}

} // namespace
