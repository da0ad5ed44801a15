#include "UITestSupport.h"

#include "engine/ui/CommandConsole.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>

using namespace Engine;

namespace
{

/// A game component that counts the keys and text it sees.
class KeyWatcher : public Component
{
public:
    int spaces = 0, escapes = 0;
    std::string typed;
    void Update() override
    {
        spaces += Input::GetKeyDown(KeyCode::Space);
        escapes += Input::GetKeyDown(KeyCode::Escape);
        typed += Input::InputString();
    }
};

class CommandConsoleTest : public Testing::UITest
{
protected:
    void Key(KeyCode key)
    {
        Input::InjectKey(key, true);
        world.RunFrames(1);
        Input::InjectKey(key, false);
        world.RunFrames(1);
    }
    void Type(const std::string& text)
    {
        Input::Queue({.type = InputEvent::Type::Text, .text = text});
        world.RunFrames(1);
    }
    std::string Shown(const char* path) { return world.Find(path)->GetComponent<Text>()->GetText(); }
};

TEST_F(CommandConsoleTest, TypedCommandsRunThroughTheScriptParserAndTheirMessagesShow)
{
    scene.CreateObject("Lamp");
    CommandConsole& console = CommandConsole::Create(world);
    world.RunFrames(1);
    EXPECT_FALSE(world.Find("CommandConsole/Panel")) << "closed at first";

    Key(KeyCode::BackQuote);
    ASSERT_TRUE(console.isOpen());
    Type("print Lampp");
    Key(KeyCode::Backspace);
    EXPECT_EQ(console.line(), "print Lamp");
    EXPECT_EQ(Shown("CommandConsole/Panel/Prompt"), "> print Lamp_");
    Key(KeyCode::Return);
    EXPECT_EQ(console.line(), "");
    EXPECT_THAT(log.Texts(Log::Level::Info), ::testing::Contains(::testing::StartsWith("State of \"Lamp\": ")));
    EXPECT_THAT(Shown("CommandConsole/Panel/Output"), ::testing::HasSubstr("> print Lamp\nState of \"Lamp\""));

    // A wrong command is refused by the parser, with its reason shown; a non-ASCII character goes back whole.
    Type("fly away");
    Key(KeyCode::Return);
    EXPECT_TRUE(log.Has(Log::Level::Error, "console: line 1: unknown command \"fly\""));
    EXPECT_THAT(Shown("CommandConsole/Panel/Output"), ::testing::HasSubstr("error: console: line 1: unknown command"));
    Type("é");
    Key(KeyCode::Backspace);
    EXPECT_EQ(console.line(), "");

    Key(KeyCode::BackQuote);
    EXPECT_FALSE(console.isOpen());
    EXPECT_FALSE(world.Find("CommandConsole/Panel"));
}

// While the console is open what is typed reaches only the console; the Escape that closes it does not reach
// the game in that frame either, and keys reach the game again afterwards.
TEST_F(CommandConsoleTest, KeysTypedIntoTheConsoleDoNotReachTheGame)
{
    auto& watcher = scene.CreateObject("Watcher").AddComponent<KeyWatcher>();
    CommandConsole& console = CommandConsole::Create(world);
    world.RunFrames(1);
    Key(KeyCode::BackQuote);
    ASSERT_TRUE(console.isOpen());
    Type("a b");
    Key(KeyCode::Space);
    Key(KeyCode::Escape);
    EXPECT_FALSE(console.isOpen());
    EXPECT_EQ(watcher.spaces, 0);
    EXPECT_EQ(watcher.escapes, 0);
    EXPECT_EQ(watcher.typed, "");

    Type("b");
    Key(KeyCode::Space);
    EXPECT_EQ(watcher.spaces, 1);
    EXPECT_EQ(watcher.typed, "b");
}

} // namespace
