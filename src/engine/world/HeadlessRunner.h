#pragma once

#include "engine/world/ScriptCommand.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class World;

/// A script of timed commands for a headless run, one a line; "#" starts a comment:
///
///     at 1.5 call Beacon DemoBeacon.SetPeriod 0.25   # at 1.5 s of real (unscaled) time
///     frame 120 timescale 0                          # right after frame 120
///     frame 121 print Beacon                         # logs the object's state as JSON
///     at 4 load HomeScene
///     at 5 quit
///
/// `call <object> <Type>.<operation> [argument]` calls a registered operation of the first component of that
/// type on the active object with that name or path ("GameObject" for the object itself). The argument is
/// "int:3", "float:0.5", "text:open" (quotes keep spaces), "flag:true", "object:<name>" (for an operation
/// that takes a component: that object's first component of the type), or bare, in which case the overloads
/// the operation has decide (an integer, a number, true/false, else a text).
/// Subsystems add their own commands (Subsystem::ScriptCommands): the input subsystem's "key down <key>",
/// "touch <x> <y>" (a tap at a screen point, pixels from the lower-left corner), "drag <x1> <y1> <x2> <y2>" and
/// "mouse move|down|up|click <x> <y>" (the mouse and its primary button) among them (see InputSubsystem).
/// Commands due at the same moment run in script order, between frames.
///
/// The subsystems of the run's world add commands of their own (Subsystem::ScriptCommands), such as input's
///
///     at 1 key down Space    # holds a key (by KeyCodeFromName) from the next frame on
///     at 1.2 key up Space
class CommandScript
{
public:
    struct Command
    {
        int line = 0;
        /// When: after this frame, or at the end of the first frame that reaches these unscaled seconds.
        std::optional<long long> frame;
        double seconds = 0;
        std::vector<std::string> words;
    };

    /// Parses a script that may use `added` besides the commands above; none (and logged, naming `source` and
    /// the line) when a line is wrong.
    static std::optional<CommandScript> Parse(std::string_view text, std::string_view source,
                                              std::vector<ScriptCommand> added = {});
    static std::optional<CommandScript> Load(const std::filesystem::path& file, std::vector<ScriptCommand> added = {});
    /// The commands the subsystems of `world` add, in the order of the subsystems; one whose name is taken
    /// (by the commands above or an earlier subsystem's) is logged and left out.
    static std::vector<ScriptCommand> AddedBy(World& world);

    /// Runs one command, written as the words after the time ("print Lamp"), at once, as the command console
    /// does; false, logged with `source`, when it is wrong.
    static bool RunNow(World& world, std::string_view command, std::string_view source);

    /// Runs the commands that are due after the frame just ended; false once a quit command ran.
    bool RunDue(World& world);
    bool finished() const { return _remaining == 0; }
    const std::vector<Command>& commands() const { return _commands; }

private:
    bool Run(World& world, const Command& c);
    const ScriptCommand* FindAdded(std::string_view name) const;
    std::vector<ScriptCommand> _added;
    std::vector<Command> _commands;
    std::vector<bool> _done;
    std::size_t _remaining = 0;
    std::string _source;
};

/// What a run of the game plays and where it keeps its files, in a window or headless.
struct RunOptions
{
    /// A scene name (assets/Scenes/<name>.scene.json) or the path of a scene file.
    std::string scene = "Demo";
    /// Starts the run in place of loading `scene` (a game starting on one of its levels through its own scene
    /// flow): true when it loaded a scene. Called once the installation is done.
    std::function<bool(World&)> start;
    /// Headless: frames to run at most; a quit command or World::Quit ends the run earlier.
    long long frames = 300;
    /// Seconds each frame steps, headless and in a window for a script, a record or a replay; every such run
    /// with the same inputs is the same.
    double frameDelta = 1.0 / 60.0;
    std::filesystem::path dataFolder;
    /// Where the log file "oskelle.log" goes (and what other modules write, such as screenshots).
    std::filesystem::path outFolder;
    std::filesystem::path assetsFolder;
    /// A script of timed commands, from a file or as text (in a window too, stepping by `frameDelta`).
    std::filesystem::path scriptFile;
    std::string scriptText;
    /// Keeps every input event with its frame in this file (see InputRecording).
    std::filesystem::path recordFile;
    /// Plays the input of this recording in place of the devices' and the script's.
    std::filesystem::path replayFile;
    /// In a window: how many times faster than real time a run with a fixed frame delta (a script, a record
    /// or a replay) plays; the steps stay the same, so does what happens. Headless runs are never paced.
    double speed = 1;
};

/// The run's command script (an empty one when none is given); none, logged, when it is wrong.
std::optional<CommandScript> LoadRunScript(World& world, const RunOptions& options);
/// Lets every subsystem take the options meant for it (Subsystem::OnRunStart); false when one refuses, such
/// as input for a recording to replay that cannot be read (then nothing is played).
bool BeginRun(World& world, const RunOptions& options);
/// Whether the run must step by the fixed frame delta to be repeatable: it plays a script, records or replays.
bool IsRepeatableRun(const RunOptions& options);

/// Loads the run's first scene: `start` when given, else `scene` by name or path. False when nothing loaded.
bool StartRun(World& world, const RunOptions& options);

/// Runs the real frame loop without a window: loads a scene, plays it for a number of fixed-delta frames
/// and carries out a command script between frames. The seed of the automatic play mode and of
/// end-to-end tests.
class HeadlessRunner
{
public:
    /// What a run adds to its world before the scene loads (media, interface, the game's services); the
    /// same installation serves every world of the game, in a window or headless.
    using Installation = std::function<void(World&)>;

    explicit HeadlessRunner(RunOptions options, Installation install = {});
    ~HeadlessRunner();

    /// 0 when the run went through; 1 when the scene could not be loaded (or `start` failed); 2 when the script
    /// or the recording to replay is wrong.
    int Run();
    /// The running world (from Run on).
    World* world() const { return _world.get(); }
    long long framesRun() const { return _framesRun; }

    /// The folder of the current run's output ("--out"); empty when there is none.
    static const std::filesystem::path& OutFolder();

private:
    RunOptions _options;
    Installation _install;
    std::unique_ptr<World> _world;
    long long _framesRun = 0;
};

} // namespace Engine
