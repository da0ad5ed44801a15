/*
 * Runs a world for a limited number of frames without a window loop, steered by a text script.
 * CommandScript::Parse turns lines such as "at 2.5 print Player" into checked commands, and RunDue
 * carries out those whose time or frame has come, once before the first frame and again after each
 * one. Run sets up folders and log, builds the world, lets the installation add subsystems, reads
 * the script, starts the subsystems and then the scene. That order matters, since subsystems can
 * bring script commands of their own. The result is an exit code.
 */
#include "engine/world/HeadlessRunner.h"

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/QuitSignals.h"
#include "engine/world/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Engine
{

namespace
{
// Holds the folder that OutFolder hands out. It is shared by the whole process, and each Run
// overwrites it.
std::filesystem::path& CurrentOut()
{
    static std::filesystem::path out;
    return out;
}

// Splits a line into words; double quotes keep spaces, "#" outside quotes starts a comment.
bool Split(std::string_view line, std::vector<std::string>& words, std::string& error)
{
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line)
    {
        if (quoted)
        {
            if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        // Cuts the line even in the middle of a word: "a#b" leaves "a", which is added after the
        // loop.
        if (c == '#')
            break;
        if (c == '"')
        {
            // Setting inWord at the opening quote makes "" count as an empty word. Quotes may also
            // sit inside a word: ab"c d" gives the one word "abc d".
            quoted = inWord = true;
            continue;
        }
        // "\r" counts as a space, so lines that end in "\r\n" read the same as others.
        if (c == ' ' || c == '\t' || c == '\r')
        {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // word.
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    if (quoted)
    {
        error = "a quoted text is not closed";
        return false;
    }
    if (inWord)
        words.push_back(std::move(word));
    return true;
}

// The whole text must be a number: "1.5s", "+1" and an empty text give none. from_chars accepts
// "inf" and "nan", which the isfinite test turns away.
std::optional<double> Number(std::string_view s)
{
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Takes whole numbers only: "5.0" gives none because the parse stops at the dot, and so does a
// value too large for long long.
std::optional<long long> Integer(std::string_view s)
{
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

nlohmann::ordered_json StateOf(GameObject& o)
{
    const Transform& t = o.transform();
    // Adding 0 turns -0 into 0, which reads better.
    auto vec = [](Vector3 v) { return nlohmann::ordered_json::array({v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}); };
    nlohmann::ordered_json j;
    j["path"] = o.Path();
    j["active"] = o.activeInHierarchy();
    j["position"] = vec(t.position());
    j["rotation"] = vec(t.eulerAngles());
    j["scale"] = vec(t.lossyScale());
    j["components"] = nlohmann::ordered_json::array();
    for (std::size_t i = 1; i < o.componentCount(); ++i)
    {
        Component* c = o.GetComponentAt(i);
        nlohmann::ordered_json cj;
        cj["type"] = c->typeName();
        cj["enabled"] = c->enabled();
        // Fields can be written only for a component that has type information; others show just
        // their name and enabled state.
        if (c->type())
            cj["fields"] = Registry::WriteFields(*c->type(), SelfOf(c));
        j["components"].push_back(std::move(cj));
    }
    j["children"] = nlohmann::ordered_json::array();
    // Children are listed by name and not followed, so the state of a child needs its own print.
    for (std::size_t i = 0; i < o.childCount(); ++i)
        j["children"].push_back(o.GetChild(i)->name());
    return j;
}
} // namespace

// Reads the text to its end even after an error, so that all bad lines are logged in one go. A
// single bad line makes the result null: a script runs as a whole or not at all. The checks here
// also let Run index words and read numbers without testing them again.
std::optional<CommandScript> CommandScript::Parse(std::string_view text, std::string_view source,
                                                  std::vector<ScriptCommand> added)
{
    CommandScript script;
    script._source = std::string(source);
    script._added = std::move(added);
    int lineNumber = 0;
    bool ok = true;
    // The test of lineNumber lets an empty text through once; it leaves at the break below and
    // gives a valid script without commands.
    while (!text.empty() || lineNumber == 0)
    {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a newline the rest of the text was the last line. With one at the very end, end
        // + 1 equals the size, which substr allows and answers with an empty view.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        auto fail = [&](const std::string& why) {
            Log::Error("{}: line {}: {}", source, lineNumber, why);
            ok = false;
        };
        std::vector<std::string> words;
        std::string error;
        if (!Split(line, words, error))
        {
            fail(error);
            continue;
        }
        if (words.empty())
        {
            if (text.empty())
                break;
            continue;
        }
        Command c;
        c.line = lineNumber;
        if (words.size() < 3 || (words[0] != "at" && words[0] != "frame"))
        {
            fail("expected \"at <seconds> <command>\" or \"frame <number> <command>\"");
            continue;
        }
        // Exactly one of the two is read: a set frame makes RunDue go by the frame count,
        // otherwise it goes by seconds.
        if (words[0] == "at")
        {
            auto s = Number(words[1]);
            if (!s || *s < 0)
            {
                fail("\"" + words[1] + "\" is not a time in seconds");
                continue;
            }
            c.seconds = *s;
        }
        else
        {
            auto f = Integer(words[1]);
            if (!f || *f < 0)
            {
                fail("\"" + words[1] + "\" is not a frame number");
                continue;
            }
            c.frame = *f;
        }
        // Drops the timing, so words[0] is the command name: "at 2.5 print Player" is kept as 2.5
        // seconds and the words "print" and "Player".
        c.words.assign(words.begin() + 2, words.end());
        const std::string& name = c.words[0];
        std::size_t args = c.words.size() - 1;
        if (name == "call")
        {
            // words[1] is the object, words[2] the type and operation joined by a dot, and
            // words[3] the argument if there is one.
            if (args < 2 || args > 3 || c.words[2].find('.') == std::string::npos)
            {
                fail("expected \"call <object> <Type>.<operation> [argument]\"");
                continue;
            }
        }
        else if (name == "timescale")
        {
            // Run dereferences the parsed scale untested, so anything that is not a number must be
            // stopped here.
            if (args != 1 || !Number(c.words[1]) || *Number(c.words[1]) < 0)
            {
                fail("expected \"timescale <scale>\" with a scale of 0 or more");
                continue;
            }
        }
        else if (name == "print" || name == "load")
        {
            if (args != 1)
            {
                fail("expected \"" + name + " <name>\"");
                continue;
            }
        }
        else if (name == "quit")
        {
            if (args != 0)
            {
                fail("\"quit\" takes nothing");
                continue;
            }
        }
        else if (const ScriptCommand* command = script.FindAdded(name))
        {
            // check gives back a description of what is wrong with the words, or nothing when they
            // are fine.
            if (auto problem = command->check(c.words))
            {
                fail(*problem);
                continue;
            }
        }
        else
        {
            fail("unknown command \"" + name + "\"");
            continue;
        }
        // name refers into c, so it must not be used after this move.
        script._commands.push_back(std::move(c));
    }
    if (!ok)
        return std::nullopt;
    // One flag per command at the same index, so the two vectors must keep the same size.
    script._done.assign(script._commands.size(), false);
    script._remaining = script._commands.size();
    return script;
}

std::optional<CommandScript> CommandScript::Load(const std::filesystem::path& file, std::vector<ScriptCommand> added)
{
    auto text = Files::ReadText(file);
    if (!text)
    {
        Log::Error("Script {} cannot be read", file.string());
        return std::nullopt;
    }
    return Parse(*text, file.string(), std::move(added));
}

std::vector<ScriptCommand> CommandScript::AddedBy(World& world)
{
    // Must list the names that Parse handles itself. Those are tested first there, so an added
    // command of the same name could not be reached.
    constexpr std::string_view builtIn[] = {"call", "timescale", "print", "load", "quit"};
    std::vector<ScriptCommand> added;
    world.ForEachSubsystem(
        [&](Subsystem& s)
        {
            for (ScriptCommand& command : s.ScriptCommands())
            {
                // Among subsystems the first one visited keeps a name; a later command with that
                // name is logged and left out.
                bool taken = std::find(std::begin(builtIn), std::end(builtIn), command.name) != std::end(builtIn) ||
                             std::any_of(added.begin(), added.end(),
                                         [&](const ScriptCommand& a) { return a.name == command.name; });
                // Parse and Run call check and run without testing them, so a command that lacks
                // either is refused here.
                if (taken || !command.check || !command.run)
                    Log::Error("Script command \"{}\" of a subsystem is left out: {}", command.name,
                               taken ? "the name is taken" : "it has no check or no run");
                else
                    added.push_back(std::move(command));
            }
        });
    return added;
}

const ScriptCommand* CommandScript::FindAdded(std::string_view name) const
{
    for (const ScriptCommand& command : _added)
        if (command.name == name)
            return &command;
    return nullptr;
}

// Runs the due commands in script order and gives false once one of them ends the run. It looks at
// the whole list instead of stopping at the first command not yet due, because lines need not be
// sorted by time and may mix seconds with frames.
bool CommandScript::RunDue(World& world)
{
    for (std::size_t i = 0; i < _commands.size(); ++i)
    {
        if (_done[i])
            continue;
        const Command& c = _commands[i];
        // Sums of frame times can fall a hair short: 60 steps of 1/60 may add up to just under 1,
        // and the margin still lets "at 1" run on that frame. Unscaled time is used so that a time
        // scale of 0 does not hold up the commands after it.
        bool due = c.frame ? world.time().frameCount() >= *c.frame
                           : world.time().unscaledTime() + 1e-9 >= c.seconds;
        if (!due)
            continue;
        // Marked before it runs, so a command gets one try even when it fails.
        _done[i] = true;
        --_remaining;
        if (!Run(world, c))
            return false;
    }
    return true;
}

// Gives false only for "quit". A command that fails at run time is logged with its line number and
// gives true, so the rest of the script still runs.
bool CommandScript::Run(World& world, const Command& c)
{
    const std::string& name = c.words[0];
    auto fail = [&](const std::string& why) { Log::Error("{}: line {}: {}", _source, c.line, why); };
    if (name == "quit")
    {
        Log::Info("Script: quit at frame {}", world.time().frameCount());
        world.Quit();
        return false;
    }
    if (name == "timescale")
    {
        world.time().SetTimeScale(*Number(c.words[1]));
        return true;
    }
    if (name == "load")
    {
        world.scenes().LoadScene(c.words[1]);
        return true;
    }
    if (const ScriptCommand* command = FindAdded(name))
    {
        command->run(world, c.words);
        return true;
    }
    // Only "print" and "call" get this far, and both have the object's name in words[1].
    GameObject* object = world.Find(c.words[1]);
    if (!object)
    {
        fail("no active object \"" + c.words[1] + "\"");
        return true;
    }
    if (name == "print")
    {
        Log::Info("State of \"{}\": {}", object->Path(), StateOf(*object).dump());
        return true;
    }
    // call <object> <Type>.<operation> [argument]
    const std::string& target = c.words[2];
    // Splits at the first dot; Parse has made sure there is one.
    std::string typeName = target.substr(0, target.find('.'));
    std::string operation = target.substr(target.find('.') + 1);
    Object* receiver = object;
    // The type name "GameObject" means the object itself; other names are looked up among its
    // components.
    if (typeName != "GameObject")
        receiver = object->GetComponent(typeName);
    // A component that was not found and one without type information end in the same message.
    const TypeInfo* type = receiver ? receiver->type() : nullptr;
    if (!type)
    {
        fail("\"" + object->Path() + "\" has no " + typeName);
        return true;
    }
    CallArg arg;
    if (c.words.size() > 3)
    {
        std::string value = c.words[3];
        auto has = [&](ArgKind k) { return type->FindMethod(operation, k) != nullptr; };
        // Removes the prefix from value when it matches, so "int:5" becomes kind Int with the
        // value "5". The chain below stops at the first match.
        auto prefixed = [&](const char* prefix) {
            std::size_t n = std::char_traits<char>::length(prefix);
            if (value.compare(0, n, prefix) != 0)
                return false;
            value = value.substr(n);
            return true;
        };
        bool typed = true;
        if (prefixed("int:"))
            arg.kind = ArgKind::Int;
        else if (prefixed("float:"))
            arg.kind = ArgKind::Float;
        else if (prefixed("text:"))
            arg.kind = ArgKind::Text;
        else if (prefixed("flag:"))
            arg.kind = ArgKind::Flag;
        else if (prefixed("object:"))
            arg.kind = ArgKind::Object;
        else
            typed = false;
        if (!typed)
        {
            // Without a prefix the kind follows from both the value and the forms the operation
            // has. "5" goes as Int if there is an Int form, as Float if there is only a Float
            // form, and as Text if there is neither and no object form. "2.5" goes as Float even
            // when only an Int form exists. A text form wins over an object form, so an object
            // must then be written as "object:Name".
            if (Integer(value) && has(ArgKind::Int))
                arg.kind = ArgKind::Int;
            else if (Number(value) && (has(ArgKind::Float) || has(ArgKind::Int)))
                arg.kind = ArgKind::Float;
            else if ((value == "true" || value == "false") && has(ArgKind::Flag))
                arg.kind = ArgKind::Flag;
            else if ((has(ArgKind::Object) || has(ArgKind::Component)) && !has(ArgKind::Text))
                arg.kind = ArgKind::Object;
            else
                arg.kind = ArgKind::Text;
        }
        // A prefix sets the kind without looking at the value, so the value is checked here:
        // "int:abc" is refused. The returns use the comma operator to log first and then give
        // true, which lets the script go on.
        switch (arg.kind)
        {
        case ArgKind::Int:
            if (!Integer(value))
                return fail("\"" + value + "\" is not an integer"), true;
            arg.intValue = *Integer(value);
            // Both number fields are filled, so the value is there whichever of them is read.
            arg.floatValue = static_cast<double>(arg.intValue);
            break;
        case ArgKind::Float:
            if (!Number(value))
                return fail("\"" + value + "\" is not a number"), true;
            arg.floatValue = *Number(value);
            break;
        case ArgKind::Flag:
            if (value != "true" && value != "false")
                return fail("\"" + value + "\" is not true or false"), true;
            arg.flag = value == "true";
            break;
        case ArgKind::Object:
        {
            GameObject* named = world.Find(value);
            if (!named)
                return fail("no active object \"" + value + "\""), true;
            arg.object = named;
            // An operation that takes a component gets the object's first component it accepts.
            if (const MethodInfo* m = type->FindMethod(operation, ArgKind::Component); m && !has(ArgKind::Object))
            {
                // Cleared because the loop runs only while no object is set; it would otherwise
                // end at once with the game object itself.
                arg.object = nullptr;
                for (std::size_t i = 0; i < named->componentCount() && !arg.object; ++i)
                    if (Component* candidate = named->GetComponentAt(i); m->accepts(*candidate))
                        arg.object = candidate;
                if (!arg.object)
                    return fail("\"" + value + "\" has no " + m->argTypeName), true;
                arg.kind = ArgKind::Component;
            }
            break;
        }
        default:
            arg.text = value;
            break;
        }
    }
    Registry::Invoke(*receiver, operation, arg);
    return true;
}

// Wraps the command as a script line for frame 0, which makes it due at once. False means that it
// did not parse; a command that parses but fails while running is logged and still gives true.
bool CommandScript::RunNow(World& world, std::string_view command, std::string_view source)
{
    auto script = Parse("frame 0 " + std::string(command), source, AddedBy(world));
    if (!script)
        return false;
    script->RunDue(world);
    return true;
}

// A script file takes precedence over script text. With neither, the result is an empty script and
// not null, so null stands for a script that could not be read or parsed.
std::optional<CommandScript> LoadRunScript(World& world, const RunOptions& options)
{
    if (!options.scriptFile.empty())
        return CommandScript::Load(options.scriptFile, CommandScript::AddedBy(world));
    if (!options.scriptText.empty())
        return CommandScript::Parse(options.scriptText, "script", CommandScript::AddedBy(world));
    return CommandScript::Parse("", "script");
}

bool BeginRun(World& world, const RunOptions& options)
{
    bool ok = true;
    // Once a subsystem refuses, ok stays false and the && keeps OnRunStart from being called on
    // those after it.
    world.ForEachSubsystem([&](Subsystem& s) { ok = ok && s.OnRunStart(world, options); });
    return ok;
}

bool IsRepeatableRun(const RunOptions& options)
{
    return !options.scriptFile.empty() || !options.scriptText.empty() || !options.recordFile.empty() ||
           !options.replayFile.empty();
}

// A start function replaces scene loading altogether.
bool StartRun(World& world, const RunOptions& options)
{
    if (options.start)
        return options.start(world);
    const std::string& scene = options.scene;
    // "levels/a" and "a.json" are loaded as files, a plain "a" as a scene name.
    bool isFile = scene.find('/') != std::string::npos || scene.ends_with(".json");
    return isFile ? world.scenes().LoadSceneFile(scene) : world.scenes().LoadScene(scene);
}

HeadlessRunner::HeadlessRunner(RunOptions options, Installation install)
    : _options(std::move(options)), _install(std::move(install))
{
}

HeadlessRunner::~HeadlessRunner() = default;

const std::filesystem::path& HeadlessRunner::OutFolder() { return CurrentOut(); }

// Gives 0 after the frame loop, 1 when the start fails, and 2 when the script is faulty or a
// subsystem refuses to begin.
int HeadlessRunner::Run()
{
    if (!_options.dataFolder.empty())
        DataFolder::Set(_options.dataFolder);
    if (!_options.assetsFolder.empty())
        Assets::SetFolder(_options.assetsFolder);
    // Assigned even when empty, so the folder of an earlier run in the same process does not
    // linger.
    CurrentOut() = _options.outFolder;
    if (!_options.outFolder.empty())
    {
        std::error_code ec;
        std::filesystem::create_directories(_options.outFolder, ec);
        // Each run starts its own log.
        std::filesystem::remove(_options.outFolder / "oskelle.log", ec);
        Log::SetFile((_options.outFolder / "oskelle.log").string());
    }
    // Closes the log file on each way out of Run, if one was set. The world is reset before each
    // return below, so what it logs while being torn down still reaches the file.
    struct CloseLog
    {
        bool on;
        ~CloseLog()
        {
            if (on)
                Log::SetFile("");
        }
    } closeLog{!_options.outFolder.empty()};

    // Before the media start, so that SDL leaves the quit signals to the frame loop.
    QuitSignals quitSignals;
    // Every run draws the same random numbers, so a run repeats.
    Random::InitState(1);
    // A frame time of 0 or less falls back to 1/60 s.
    _world = std::make_unique<World>(WorldOptions{.frameDelta = _options.frameDelta > 0 ? _options.frameDelta : 1.0 / 60});
    if (_install)
        _install(*_world);
    // The script is read once the installation has added the subsystems whose commands it may use.
    std::optional<CommandScript> script = LoadRunScript(*_world, _options);
    if (!script || !BeginRun(*_world, _options))
    {
        _world.reset();
        return 2;
    }
    if (_options.start)
        Log::Info("Headless run: up to {} frames of {:.4f} s", _options.frames, _world->time().fixedFrameDelta());
    else
        Log::Info("Headless run: scene \"{}\", up to {} frames of {:.4f} s", _options.scene, _options.frames,
                  _world->time().fixedFrameDelta());
    if (!StartRun(*_world, _options))
    {
        _world.reset();
        return 1;
    }
    // Commands that are already due, such as "frame 0" or "at 0", act on the started scene before
    // its first frame.
    bool going = script->RunDue(*_world);
    // Ends when the script quits, the frame limit is reached or something in the world asks to
    // quit. With a limit of 0 only the commands due at the start are run.
    while (going && _framesRun < _options.frames && !_world->quitRequested())
    {
        _world->Frame();
        ++_framesRun;
        going = script->RunDue(*_world);
    }
    Log::Info("Headless run ended after {} frames, {:.2f} s of game time", _framesRun, _world->time().time());
    _world->Quit();
    _world.reset();
    return 0;
}

} // namespace Engine
