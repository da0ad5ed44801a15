#include "UITestSupport.h"

#include "engine/ui/CommandConsole.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>

using namespace Engine;

namespace
{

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

} // namespace
