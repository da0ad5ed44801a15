// The golden picture lives in tests/fixtures/ui/message-box.png. After a deliberate change to the box or how it is
// drawn, run this test with OSKELLE_UPDATE_GOLDEN=1 in the environment to write it again, and look at it before
// committing it.
#include "../engine/render/RenderTestSupport.h"
#include "../game/ScreensTestSupport.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Text.h"
#include "services/LocalizationManager.h"
#include "ui/MessageBox.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace Oskelle;
using Engine::KeyCode;
using Engine::Log;

namespace
{

const std::string Box = "Hud/MessageBox/MessageBoxShown";
const std::string Confirm = Box + "/MessageBoxPanel/MessageBoxConfirm";
const std::string Cancel = Box + "/MessageBoxPanel/MessageBoxCancel";

/// The first level's bedroom with the pause menu open, about to be left.
class MessageBoxTest : public Testing::GameTest
{
protected:
    explicit MessageBoxTest(int width = 320, int height = 180) : GameTest(width, height)
    {
        services->UnlockLevel(0);
        Open("intro_1");
        Click("Hud/MenuButton");
    }
    std::string Scene() { return world.scenes().activeScene()->name(); }
    std::string TextOf(const std::string& path) { return At(path)->GetComponent<Engine::Text>()->text; }
    /// The button the focus frame sits on.
    std::string Focused()
    {
        const Engine::Scene* scene = world.scenes().activeScene();
        for (const auto& [path, name] : {std::pair{Confirm, "confirm"}, std::pair{Cancel, "cancel"}})
            if (const Engine::GameObject* frame = scene->Find(path + "/Focus"); frame && frame->activeInHierarchy())
                return name;
        return "none";
    }
    void Press(KeyCode key)
    {
        Engine::Input::InjectKey(key, true);
        Frames(1);
        Engine::Input::InjectKey(key, false);
        Frames(1);
    }
};

// By touch: the home button asks; "Keep playing" closes the box and the menu and the level plays on; asking again
// and "Leave" goes home.
TEST_F(MessageBoxTest, LeavingTheLevelAsksFirstByTouch)
{
    Click("Hud/Panel/Home");
    ASSERT_TRUE(Shown(Box));
    EXPECT_EQ(TextOf(Box + "/MessageBoxPanel/MessageBoxMessage"),
              "Leave this level and go home?\nYour progress is kept.");
    EXPECT_EQ(TextOf(Confirm + "/Text"), "Leave");
    EXPECT_EQ(TextOf(Cancel + "/Text"), "Keep playing");
    Frames(30);
    EXPECT_EQ(Scene(), "intro_1") << "nothing happens while the box asks";

    Click(Cancel);
    EXPECT_FALSE(Shown(Box));
    EXPECT_FALSE(Shown("Hud/Panel"));
    EXPECT_EQ(services->freezeCount(), 0);
    Frames(5);
    EXPECT_EQ(Scene(), "intro_1");

    Click("Hud/MenuButton");
    Click("Hud/Panel/Home");
    Click(Confirm);
    Frames(2);
    EXPECT_EQ(Scene(), "HomeScene");
    EXPECT_EQ(services->freezeCount(), 0);
}

// By keys: the focus starts on "Keep playing", the arrows and Tab move it (the frame follows), Return presses the
// focused button, Escape cancels; a press beside the buttons reaches nothing below the box.
TEST_F(MessageBoxTest, KeysMoveTheFocusAndAnswer)
{
    Click("Hud/Panel/Home");
    EXPECT_EQ(Focused(), "cancel");
    Press(KeyCode::Return);
    EXPECT_FALSE(Shown(Box));
    EXPECT_EQ(Scene(), "intro_1");

    Click("Hud/MenuButton");
    Click("Hud/Panel/Home");
    Press(KeyCode::Escape);
    EXPECT_FALSE(Shown(Box));
    EXPECT_EQ(Scene(), "intro_1");

    Click("Hud/MenuButton");
    Click("Hud/Panel/Home");
    Click("Hud/MenuButton"); // under the shade: nothing
    EXPECT_TRUE(Shown(Box));
    for (const KeyCode key : {KeyCode::RightArrow, KeyCode::Tab, KeyCode::LeftArrow, KeyCode::DownArrow})
    {
        const std::string before = Focused();
        Press(key);
        EXPECT_NE(Focused(), before) << Engine::KeyCodeName(key);
    }
    EXPECT_EQ(Focused(), "cancel");
    Press(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "confirm");
    Press(KeyCode::Return);
    Frames(2);
    EXPECT_EQ(Scene(), "HomeScene");
}

// The key that opened the box answers nothing in that frame; the box comes over what was placed after it; a box
// asked with its own texts fires its own lists, and a question without a box says so.
TEST_F(MessageBoxTest, ABoxAskedByCodeAndAQuestionWithoutABox)
{
    auto* box = At("Hud/MessageBox")->GetComponent<MessageBox>();
    box->gameObject().SetSiblingIndex(0);
    Engine::Input::InjectKey(KeyCode::Return, true);
    Frames(1);
    box->Show("kRestartLevelMessage");
    EXPECT_EQ(box->gameObject().siblingIndex(), At("Hud")->childCount() - 1);
    Frames(1);
    EXPECT_TRUE(box->IsOpen()) << "the Return that was down when it opened";
    EXPECT_EQ(TextOf(Box + "/MessageBoxPanel/MessageBoxMessage"), "Start this level over?\nIts progress will be lost.");
    EXPECT_EQ(TextOf(Confirm + "/Text"), "OK");
    Engine::Input::InjectKey(KeyCode::Return, false);
    Frames(1);
    Press(KeyCode::Return);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(Scene(), "intro_1") << "the box's own OnConfirm is empty";

    auto& lone = world.scenes().activeScene()->CreateObject("Lone").AddComponent<Question>();
    lone.Ask();
    EXPECT_THAT(log.Texts(Log::Level::Error), ::testing::Contains("Question on \"Lone\": no message box to ask with"));
}

// Elsewhere every action that cannot be undone asks first: the chapter screen's replay, and on the home screen a new
// game once a game is under way and deleting the stored data; cancelling changes nothing.
TEST_F(MessageBoxTest, EveryDestructiveButtonAsksFirst)
{
    struct Case
    {
        std::string scene, button, message;
    };
    const Case cases[] = {
        {"GameChapter", "Screen/Replay", "Start this chapter over?\nIts progress will be lost."},
        {"HomeScene", "Screen/Menu/NewGameAsk", "Start a new game?\nYour progress will be lost."},
        {"HomeScene", "Screen/TestMenu/TestPanel/DeleteData",
         "Delete all saved data and quit?\nThis cannot be undone."},
    };
    Level(0).status = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        Open(c.scene);
        Frames(1);
        if (c.button.find("TestPanel") != std::string::npos)
            At("Screen/TestMenu")->SetActive(true), At("Screen/TestMenu/TestPanel")->SetActive(true);
        ASSERT_TRUE(Shown(c.button));
        Click(c.button);
        const std::string box = "Screen/MessageBox/MessageBoxShown";
        ASSERT_TRUE(Shown(box));
        EXPECT_EQ(TextOf(box + "/MessageBoxPanel/MessageBoxMessage"), c.message);
        Click(box + "/MessageBoxPanel/MessageBoxCancel");
        EXPECT_FALSE(Shown(box));
        EXPECT_EQ(Scene(), c.scene);
        EXPECT_EQ(Level(0).status, 1);
    }
    Click("Screen/Menu/NewGameAsk");
    Click("Screen/MessageBox/MessageBoxShown/MessageBoxPanel/MessageBoxConfirm");
    Frames(2);
    EXPECT_EQ(Scene(), "GameChapter");
    EXPECT_EQ(Level(0).status, 0) << "a new game";
}

class MessageBoxGolden : public MessageBoxTest
{
protected:
    static constexpr int Width = 640, Height = 360;
    MessageBoxGolden() : MessageBoxTest(Width, Height) {}
};

// In each language the question and both buttons are drawn with their language's glyphs inside their boxes, the focus
// frame around "Keep playing".
TEST_F(MessageBoxGolden, InThreeLanguages)
{
    const LocalizationManager::eSupportLanguage languages[] = {
        LocalizationManager::English, LocalizationManager::SimpleChinese, LocalizationManager::TraditionalChinese};
    Engine::Picture sheet(Width, Height * 3);
    for (int l = 0; l < 3; ++l)
    {
        SCOPED_TRACE(l);
        services->localizationManager->SetCurrentLanguage(languages[l]);
        Click("Hud/Panel/Home");
        Frames(1);
        for (const std::string text : {"/MessageBoxPanel/MessageBoxMessage", "/MessageBoxPanel/MessageBoxConfirm/Text",
                                       "/MessageBoxPanel/MessageBoxCancel/Text"})
        {
            auto* label = At(Box + text)->GetComponent<Engine::Text>();
            const Engine::Rect rect = label->rectTransform()->rect();
            const auto layout = label->Layout(rect.width);
            EXPECT_EQ(layout->MissingGlyphs(), 0) << label->text;
            EXPECT_LE(layout->Height(), rect.height + 0.5f) << label->text;
            for (const auto& line : layout->Lines())
                EXPECT_LE(line.x + line.width, rect.width + 0.5f) << label->text;
        }
        const auto shot = Engine::Screen::Capture();
        ASSERT_TRUE(shot);
        for (int y = 0; y < Height; ++y)
            std::memcpy(sheet.Pixel(0, Height * l + y), shot->Pixel(0, y), std::size_t(Width) * 4);
        Press(KeyCode::Escape);
        Click("Hud/MenuButton");
    }
    services->localizationManager->SetCurrentLanguage(LocalizationManager::English);
    Testing::ExpectMatchesGolden(sheet, "ui/message-box.png", 48, sheet.pixels.size() / 4 / 200);
}

} // namespace
