/*
 * Checks the text format of input recordings: a header line, then one event to a line with its
 * frame number first. Recordings are turned to text and read back, directly and through a file,
 * and must come out equal. Broken text must be refused as a whole, with one logged message that
 * names the line and the reason.
 */
#include "engine/input/InputRecording.h"
#include "support/TestSupport.h"

using namespace Engine;
using T = InputEvent::Type;

namespace
{

class InputRecordingTest : public Testing::EngineTest
{
};

TEST_F(InputRecordingTest, EveryKindOfEventSurvivesTheFileExactly)
{
    InputRecording recording;
    // The values are chosen to be hard to write exactly. 1.0f / 3.0f and 1e-7f need enough digits
    // to give the same float again, 123456789012 does not fit 32 bits, and the text holds quotes,
    // a line break and characters outside ASCII. Several entries may share a frame and keep their
    // order.
    recording.entries = {
        {0, {.type = T::KeyDown, .key = KeyCode::Space}},
        {0, {.type = T::KeyUp, .key = KeyCode::LeftArrow}},
        {3, {.type = T::MouseMove, .position = {0.1f, 719.75f}}},
        {3, {.type = T::MouseButtonDown, .button = 2, .position = {1e-7f, -3}}},
        {4, {.type = T::MouseButtonUp, .button = 0, .position = {640, 360}}},
        {9, {.type = T::TouchDown, .touchId = 1, .position = {1.0f / 3.0f, 2}}},
        {9, {.type = T::TouchMove, .touchId = -7, .position = {5, 6}}},
        {10, {.type = T::TouchUp, .touchId = 1, .position = {5, 6}}},
        {11, {.type = T::TouchCancel, .touchId = 123456789012, .position = {0, 0}}},
        {12, {.type = T::Text, .text = "say \"hi\" 你好\n"}},
    };
    const std::string text = recording.ToText();
    // The line breaks on both sides make this match a whole line: frame 3, the event, button 2,
    // then x and y.
    EXPECT_NE(text.find("\n3 mouse-down 2 1e-07 -3\n"), std::string::npos) << text;
    auto read = InputRecording::Parse(text, "test");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entries, recording.entries);
    // Writing what was read gives the same text, so saving a loaded recording again changes
    // nothing.
    EXPECT_EQ(read->ToText(), text);

    const auto file = data.File("input.rec");
    ASSERT_TRUE(recording.Save(file));
    auto loaded = InputRecording::Load(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->entries, recording.entries);
}

// Nothing is kept from a recording with an error, even if earlier lines were good.
TEST_F(InputRecordingTest, ABrokenRecordingIsRefusedWithTheLineAndWhy)
{
    const std::string header = "oskelle input recording 1\n";
    struct Case
    {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "the file is empty"},
        {"{\"events\": []}\n", "line 1: not an input recording (the first line is not \"oskelle input recording 1\")"},
        {header + "x touch-down 1 2 3\n", "line 2: expected \"<frame> <event> ...\" with a frame number"},
        {header + "5 key-down Space\n4 key-up Space\n", "line 3: frame 4 comes after frame 5"},
        {header + "1 wave 1 2\n", "line 2: unknown event \"wave\""},
        {header + "1 key-down Banana\n", "line 2: the \"key-down\" event's values are wrong"},
        {header + "1 touch-move 1 2\n", "line 2: the \"touch-move\" event's values are wrong"},
        {header + "1 mouse-down 3 2 2\n", "line 2: the \"mouse-down\" event's values are wrong"},
        {header + "1 mouse-move 1 nan\n", "line 2: the \"mouse-move\" event's values are wrong"},
        {header + "1 text unquoted\n", "line 2: the \"text\" event's values are wrong"},
    };
    for (const Case& c : cases)
    {
        // Clears the messages of the case before, so that the check below finds this case's own.
        log.Clear();
        EXPECT_FALSE(InputRecording::Parse(c.text, "rec")) << c.text;
        EXPECT_TRUE(log.Has(Log::Level::Error, "Input recording rec: " + c.message + "; nothing is replayed"))
            << c.text << "\n"
            << ::testing::PrintToString(log.Texts(Log::Level::Error));
    }
    // A file that cannot be opened has its own message, with the path and no line number.
    EXPECT_FALSE(InputRecording::Load(data.File("missing.rec")));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Input recording " + data.File("missing.rec").string() +
                                               " cannot be read; nothing is replayed"));
}

} // namespace
