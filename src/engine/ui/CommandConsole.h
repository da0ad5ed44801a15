#pragma once

#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

#include <deque>
#include <memory>
#include <string>

namespace Engine
{

class GameObject;
class Text;
class World;

/// A command console over the game in desktop builds: `toggleKey` opens and closes it; while it is open the
/// typed text goes into its line, Backspace takes the last character back and Return runs the line as a
/// command of the runner's scripts, without the time ("call Lamp Light.SetOn true", "print Lamp",
/// "timescale 0.5", "touch 640 360", "load HomeScene"), through the scripts' own parser
/// (CommandScript::RunNow). While it is open the keys reach only the console, not the game (Input's keyboard
/// taker). The last lines the game logged show above the line. Drawn by a screen canvas of
/// its own, kept across scene loads, above every other canvas.
class CommandConsole : public Component
{
public:
    KeyCode toggleKey = KeyCode::BackQuote;
    /// Logged lines shown above the command line.
    int shownLines = 8;

    static void Bind(TypeBuilder<CommandConsole>& t);

    /// Makes the console's object (a canvas with the panel and the texts), kept across scene loads, closed.
    static CommandConsole& Create(World& world);

    bool isOpen() const { return _open; }
    void Open();
    void Close();
    /// Runs `line` as a command as Return does; false, logged, when it is wrong.
    bool Submit(const std::string& line);
    const std::string& line() const { return _line; }

    void Update() override;
    void OnDestroy() override;

private:
    void Show();
    bool _open = false;
    std::string _line;
    std::deque<std::string> _shown;
    std::unique_ptr<LogCapture> _capture;
    Ref<GameObject> _panel;
    Ref<Text> _output;
    Ref<Text> _prompt;
};

} // namespace Engine
