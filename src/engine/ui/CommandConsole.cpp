/*
 * Builds a panel over the game in which commands are typed and log lines are shown. Update reads
 * the keys once per frame, edits the typed line, hands it to Submit on Return and ends in Show,
 * which redraws everything from the stored state. Open and Close switch the keyboard taker and the
 * log capture together, so both exist only while the console is open. What a command logs reaches
 * the panel through that capture, not through a return value.
 */
#include "engine/ui/CommandConsole.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICanvas.h"
#include "engine/world/HeadlessRunner.h"
#include "engine/world/World.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(CommandConsole);

namespace
{
// Ink and paper, the game's two base colours.
constexpr Color Ink{0.17f, 0.13f, 0.09f, 0.88f};
constexpr Color Paper{0.96f, 0.92f, 0.82f, 1};

// Adds the RectTransform itself, so it is meant for a new object that has none yet.
RectTransform& Place(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax)
{
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.SetOffsetMin(offsetMin);
    r.SetOffsetMax(offsetMax);
    return r;
}

Text& Line(GameObject& parent, const char* name, Vector2 offsetMin, Vector2 offsetMax, Vector2 anchorMax)
{
    GameObject& o = parent.CreateChild(name);
    Place(o, {0, 0}, anchorMax, offsetMin, offsetMax);
    auto& t = o.AddComponent<Text>();
    t.fontSize = 28;
    t.color = Paper;
    // Tags in typed or logged text are shown as written instead of being applied.
    t.supportRichText = false;
    t.raycastTarget = false;
    // A long line runs on instead of wrapping, so one logged line takes one row.
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}
} // namespace

void CommandConsole::Bind(TypeBuilder<CommandConsole>& t)
{
    t.Field("toggleKey", &CommandConsole::toggleKey)
        .Field("shownLines", &CommandConsole::shownLines)
        .Method("Open", &CommandConsole::Open)
        .Method("Close", &CommandConsole::Close)
        .Method<std::string>("Submit", &CommandConsole::Submit);
}

CommandConsole& CommandConsole::Create(World& world)
{
    Scene& scene = world.scenes().keptScene();
    GameObject& root = scene.CreateObject("CommandConsole");
    auto& canvas = root.AddComponent<UICanvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = 30000; // above every canvas of the game
    auto& console = root.AddComponent<CommandConsole>();

    GameObject& panel = root.CreateChild("Panel");
    // A strip along the bottom edge, as wide as the canvas and 330 units tall. In it the output
    // spans heights 56 to 318 (330 - 12), above the prompt at 8 to 48.
    Place(panel, {0, 0}, {1, 0}, {0, 0}, {0, 330});
    auto& back = panel.AddComponent<Image>();
    back.color = Ink;
    console._output = &Line(panel, "Output", {16, 56}, {-16, -12}, {1, 1});
    console._output->verticalOverflow = VerticalWrapMode::Truncate;
    console._output->alignment = TextAnchor::LowerLeft;
    console._output->fontSize = 22;
    console._prompt = &Line(panel, "Prompt", {16, 8}, {-16, 48}, {1, 0});
    console._prompt->alignment = TextAnchor::MiddleLeft;
    console._panel = &panel;
    // Only the panel is hidden. The root with the console stays active, so Update goes on looking
    // for the toggle key.
    panel.SetActive(false);
    return console;
}

void CommandConsole::Open()
{
    _open = true;
    Input::TakeKeyboard(this); // what is typed into the console does not also reach the game
    _capture = std::make_unique<LogCapture>();
    Show();
}

// The typed line and the shown lines are kept, so both are there again at the next Open.
void CommandConsole::Close()
{
    _open = false;
    Input::ReleaseKeyboard(this);
    _capture.reset();
    Show();
}

bool CommandConsole::Submit(const std::string& line)
{
    // A blank line is refused without a log entry.
    if (line.find_first_not_of(" \t") == std::string::npos)
        return false;
    // Logged before the command runs, so the echo stands above the command's own output.
    Log::Info("> {}", line);
    return CommandScript::RunNow(world(), line, "console");
}

void CommandConsole::OnDestroy()
{
    // A console destroyed while open would otherwise stay registered as the keyboard's taker.
    Input::ReleaseKeyboard(this);
}

void CommandConsole::Update()
{
    Input::KeyboardReader reader(this);
    if (Input::GetKeyDown(toggleKey))
    {
        // Open and Close have already called Show, and returning here keeps this frame's typed
        // characters out of the line.
        _open ? Close() : Open();
        return;
    }
    if (!_open)
        return;
    // Control characters and the back quote are left out. The cast to unsigned lets the bytes of
    // multi-byte UTF-8 characters, negative where char is signed, pass the test.
    for (char c : Input::InputString())
        if (c != '`' && static_cast<unsigned char>(c) >= 32)
            _line += c;
    if (Input::GetKeyDown(KeyCode::Backspace) && !_line.empty())
    {
        // Back over one UTF-8 character: its continuation bytes and its lead byte.
        while (!_line.empty() && (static_cast<unsigned char>(_line.back()) & 0xC0) == 0x80)
            _line.pop_back();
        if (!_line.empty())
            _line.pop_back();
    }
    if (Input::GetKeyDown(KeyCode::Return))
    {
        // The line is cleared whether or not the command succeeded; an error shows up in the log
        // lines.
        Submit(_line);
        _line.clear();
    }
    if (Input::GetKeyDown(KeyCode::Escape))
        Close();
    Show();
}

// Moves new log entries into `_shown`, then brings the panel and both texts in line with the
// current state. Each part is looked up through its Ref, so one that is gone is passed over.
void CommandConsole::Show()
{
    if (_capture)
    {
        for (const LogCapture::Entry& e : _capture->Entries())
        {
            // Only the first line of an entry is kept, so that `shownLines` counts rows.
            std::string text = e.text;
            if (auto nl = text.find('\n'); nl != std::string::npos)
                text.resize(nl);
            _shown.push_back(e.level == Log::Level::Info ? text : std::string(Log::LevelName(e.level)) + ": " + text);
        }
        // Without this the next Show would add the same entries again.
        _capture->Clear();
        // The oldest lines go first. A negative `shownLines` counts as 0; cast directly, it would
        // become a huge limit.
        while (_shown.size() > static_cast<std::size_t>(std::max(shownLines, 0)))
            _shown.pop_front();
    }
    if (GameObject* panel = _panel.Get())
        panel->SetActive(_open);
    if (Text* output = _output.Get())
    {
        std::string text;
        for (const std::string& s : _shown)
            text += (text.empty() ? "" : "\n") + s;
        output->SetText(text);
    }
    if (Text* prompt = _prompt.Get())
        prompt->SetText("> " + _line + "_");
}

} // namespace Engine
