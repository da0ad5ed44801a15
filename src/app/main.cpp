/*
 * Turns the command line into run, media and tool options, then plays the game in a window or
 * hands it to the headless runner. Parsing finishes before any folder is set or world is made, so
 * a bad option ends the process with code 2 and no other effect. Both ways of running receive the
 * same kind of installation, built from the finished options. The windowed path here keeps its own
 * frame loop, which runs script commands between frames and sleeps to hold its pace.
 */
#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/RenderBackend.h"
#include "engine/world/HeadlessRunner.h"
#include "engine/world/QuitSignals.h"
#include "engine/world/World.h"
#include "native/DesktopNativeLayer.h"
#include "native/NativeBridge.h"

#include <chrono>
#include <thread>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

const char* const usage = R"(usage: oskelle [options]
  --headless          run the frame loop without a window (also when no display is available)
  --scene <name>      the scene to play, by name or as a path to a .scene.json file (default Launch, the
                      game's first scene; Demo is the engine's demo scene)
  --level <name>      start on a level by its data name ("intro_task"): the game loads the level's scene
  --frames <n>        frames to run at most (default 300)
  --delta <seconds>   real seconds each frame takes (default 1/60)
  --data-dir <dir>    the persistent data folder (default: OSKELLE_DATA_DIR, else the user's data folder)
  --out <dir>         where the log file oskelle.log and other output go
  --assets <dir>      the assets folder (default: OSKELLE_ASSETS_DIR, else the build's)
  --script <file>     a script of timed commands
  --command <line>    one script line ("at 2 print Lamp"); may be given several times
  --size <w>x<h>      the window's or headless picture's size in pixels (default 1280x720)
  --screenshots <s>   headless: a screenshot every this many seconds into <out>/screenshots (default 1; 0: none)
  --locale <name>     headless: the system language the game sees ("en", "zh-CN", "zh-TW")
  --display <w>x<h>   headless: the display size the game sees
  --fullscreen        play full screen (remembered, as the options screen's display mode)
  --windowed          play in a window (remembered, as the options screen's display mode)
  --lang <language>   the game's language, remembered: en, zh-Hans (Simplified Chinese) or zh-Hant
                      (Traditional Chinese)
  --record <file>     keep every input event with its frame in <file>
  --replay <file>     play the input recorded in <file> (headless or in a window) in place of the devices'
  --speed <n>         in a window: play a script, a record or a replay <n> times as fast (same fixed steps)
  --inspector         show the task inspector from the start (in a window F1 shows and hides it)
  --overlays          show the colliders, touch targets, touch marker, path graphs and walkable polygons
                      from the start (in a window F2 shows and hides them)
  --agree-privacy-policy  agree to the privacy policy without showing it
  --help              this text
In a window the key left of 1 (`) opens the command console, which runs script commands ("print Lamp").
)";

// Looks at the environment only and opens no display. A variable that is set but empty counts as
// unset, hence the test of the first character after the null test.
bool HasDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Succeeds only when the whole text is one number in range: "12" passes, while "12x" stops at the
// x and fails, though `out` already holds 12 by then. Callers must therefore not use `out` after a
// false.
template <typename T> bool ParseNumber(std::string_view text, T& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Width and height are written together or not at all, so a failed parse leaves the caller's
// values as they were.
bool ParseSize(std::string_view text, int& width, int& height)
{
    const std::optional<Engine::PixelSize> size = Engine::PixelSize::FromText(text);
    if (size)
        width = size->width, height = size->height;
    return size.has_value();
}

/// Plays in a window in real time until the window is closed or the game quits.
int RunWindowed(const Engine::RunOptions& options, const Engine::HeadlessRunner::Installation& install)
{
    // An empty path means the option was not given, and the default folder stays in force.
    if (!options.dataFolder.empty())
        Engine::DataFolder::Set(options.dataFolder);
    if (!options.assetsFolder.empty())
        Engine::Assets::SetFolder(options.assetsFolder);
    if (!options.outFolder.empty())
    {
        // The log file is opened inside this folder, so the folder has to exist first. One that is
        // already there is no error.
        std::filesystem::create_directories(options.outFolder);
        Engine::Log::SetFile((options.outFolder / "oskelle.log").string());
    }
    Engine::QuitSignals quitSignals; // before the media start, so SDL leaves the quit signals to the loop
    // A script, a record or a replay steps by the fixed frame delta and draws the same random numbers, so
    // that it plays the same in a window as headless; otherwise the frames take real time.
    const bool repeatable = Engine::IsRepeatableRun(options);
    // Seeded before the world is made and the game installed, so that random numbers drawn during
    // either are repeatable too.
    if (repeatable)
        Engine::Random::InitState(1);
    // A delta of 0 leaves the world on real time. `speed` is not passed in: it shortens the sleep
    // between frames and never the step the game sees.
    Engine::World world({.frameDelta = repeatable ? options.frameDelta : 0});
    // The game must be on the world before its first scene loads, so this precedes starting the
    // run.
    install(world);
    std::optional<Engine::CommandScript> script = Engine::LoadRunScript(world, options);
    // Code 2 is shared with command-line errors; code 1 below means that the run was set up but
    // could not start.
    if (!script || !Engine::BeginRun(world, options))
        return 2;
    if (!Engine::StartRun(world, options))
        return 1;
    // Commands already due run before the first frame. A false from here, or from the call after
    // each frame, ends the loop.
    bool going = script->RunDue(world);
    // Vsync paces a GPU window; the sleep keeps a software-drawn window near 60 frames a second too, or
    // `speed` times that for a repeatable run.
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(repeatable ? options.frameDelta / options.speed : 1.0 / 60.0));
    // Deadlines are counted from this moment, one `frame` apart. With a delta of 1/60 and a speed
    // of 4, a repeatable run has a deadline about every 4.2 ms, and each frame still advances the
    // game by 1/60 s.
    auto next = std::chrono::steady_clock::now();
    while (going && !world.quitRequested())
    {
        world.Frame();
        going = script->RunDue(world);
        // Adding to the previous deadline, not to the current time, keeps small oversleeps from
        // piling up. After a long stall the deadline moves to now: if it was 100 ms and the clock
        // reads 130, the next one is about 147, and no burst of frames makes up the lost time.
        next += frame;
        auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
    // Reached however the loop ended, so a script that stops the run also quits the world.
    world.Quit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Engine::RunOptions options;
    options.scene = "Launch";
    Oskelle::GameOptions game;
    Engine::MediaOptions media;
    Oskelle::DesignerTools tools;
    // One second is the headless default; the windowed branch sets it to 0 further down.
    media.screenshotInterval = 1.0;
    bool headless = false;
    // `options.scene` already holds a default, so this flag is what tells a requested scene from
    // "Launch" when --level is given too.
    bool sceneGiven = false;
    for (int i = 1; i < argc; ++i)
    {
        std::string_view arg = argv[i];
        // Takes the following argument and moves `i` onto it, so that the loop's own step passes
        // over it: for "--frames 100" at i = 1 it returns argv[2] and the loop goes on at 3. The
        // argument is taken even if it begins with dashes. With none left the process ends here,
        // so callers need no null check.
        auto value = [&]() -> const char*
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "oskelle: %s needs a value\n%s", argv[i], usage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless")
            headless = true;
        else if (arg == "--scene")
        {
            options.scene = value();
            sceneGiven = true;
        }
        else if (arg == "--level")
        {
            std::string level = value();
            // The name is captured by value, because `level` ends with this branch and the run
            // calls the function much later.
            options.start = [level](Engine::World& world) { return Oskelle::StartLevel(world, level); };
        }
        else if (arg == "--frames")
        {
            const char* v = value();
            if (!ParseNumber(v, options.frames) || options.frames < 0)
            {
                std::fprintf(stderr, "oskelle: --frames takes a number of frames, not \"%s\"\n", v);
                return 2;
            }
        }
        else if (arg == "--delta")
        {
            const char* v = value();
            // Written as "not above 0" so that "nan", which parses as a number, is refused too; a
            // plain `<= 0` would let it through.
            if (!ParseNumber(v, options.frameDelta) || !(options.frameDelta > 0))
            {
                std::fprintf(stderr, "oskelle: --delta takes seconds above 0, not \"%s\"\n", v);
                return 2;
            }
        }
        else if (arg == "--data-dir")
            options.dataFolder = value();
        else if (arg == "--out")
            options.outFolder = value();
        else if (arg == "--assets")
            options.assetsFolder = value();
        else if (arg == "--script")
            options.scriptFile = value();
        else if (arg == "--command")
            options.scriptText += std::string(value()) + "\n";
        else if (arg == "--size" || arg == "--display")
        {
            // --size and --display share their parsing; `arg` names the right one in the message
            // and then picks the destination.
            const char* v = value();
            int w = 0, h = 0;
            if (!ParseSize(v, w, h))
            {
                // `arg` views a complete argv string, so its data ends in the null that %s needs.
                std::fprintf(stderr, "oskelle: %s takes <width>x<height>, not \"%s\"\n", arg.data(), v);
                return 2;
            }
            if (arg == "--size")
                media.width = w, media.height = h;
            else
                media.displaySize = {w, h};
        }
        else if (arg == "--screenshots")
        {
            const char* v = value();
            if (!ParseNumber(v, media.screenshotInterval) || media.screenshotInterval < 0)
            {
                std::fprintf(stderr, "oskelle: --screenshots takes seconds, not \"%s\"\n", v);
                return 2;
            }
        }
        else if (arg == "--locale")
            media.systemLocale = value();
        else if (arg == "--fullscreen" || arg == "--windowed")
        {
            // Only a contradiction is refused: after --windowed the stored value is true, so
            // --fullscreen (false) differs and fails, while a second --windowed passes.
            if (game.window && *game.window != (arg == "--windowed"))
            {
                std::fprintf(stderr, "oskelle: give either --fullscreen or --windowed\n");
                return 2;
            }
            // With neither option the value stays empty, and the stored display mode is not
            // touched.
            game.window = arg == "--windowed";
        }
        else if (arg == "--lang")
        {
            std::string_view v = value();
            if (v == "en")
                game.language = Oskelle::LocalizationManager::English;
            else if (v == "zh-Hans")
                game.language = Oskelle::LocalizationManager::SimpleChinese;
            else if (v == "zh-Hant")
                game.language = Oskelle::LocalizationManager::TraditionalChinese;
            else
            {
                std::fprintf(stderr, "oskelle: --lang takes en, zh-Hans or zh-Hant, not \"%.*s\"\n", int(v.size()),
                             v.data());
                return 2;
            }
        }
        else if (arg == "--record")
            options.recordFile = value();
        else if (arg == "--replay")
            options.replayFile = value();
        else if (arg == "--speed")
        {
            const char* v = value();
            // The upper bound keeps the frame time meaningful: at the default delta, 64 leaves
            // about 0.26 ms for each frame. As with --delta, "nan" fails the first comparison.
            if (!ParseNumber(v, options.speed) || !(options.speed > 0) || options.speed > 64)
            {
                std::fprintf(stderr, "oskelle: --speed takes a factor above 0 and at most 64, not \"%s\"\n", v);
                return 2;
            }
        }
        else if (arg == "--inspector")
            tools.showInspector = true;
        else if (arg == "--overlays")
            tools.showOverlays = true;
        else if (arg == "--agree-privacy-policy")
            continue; // read by the desktop native layer
        else if (arg == "--help" || arg == "-h")
        {
            std::fputs(usage, stdout);
            return 0;
        }
        else
        {
            std::fprintf(stderr, "oskelle: unknown option \"%s\"\n%s", argv[i], usage);
            return 2;
        }
    }
    // Each --command appends a line to `scriptText`, so several of them make one script; that
    // script and a file are alternatives. These checks wait until the loop is done so that the
    // order of the options does not matter.
    if (!options.scriptFile.empty() && !options.scriptText.empty())
    {
        std::fprintf(stderr, "oskelle: give either --script or --command\n");
        return 2;
    }
    if (sceneGiven && options.start)
    {
        std::fprintf(stderr, "oskelle: give either --scene or --level\n");
        return 2;
    }
    // Without a display the game falls back to a headless run instead of failing.
    bool window = !headless && HasDisplay();
    if (!options.dataFolder.empty())
        Engine::DataFolder::Set(options.dataFolder); // the native layer reads its settings from it
    // The native layer reads the raw arguments itself, which is why the loop above accepts
    // --agree-privacy-policy without storing anything.
    Oskelle::NativeBridge::Main().Install<Oskelle::DesktopNativeLayer>(
        Oskelle::DesktopNativeLayer::Options::FromArguments(argc, argv));
    if (window)
    {
        media.screenshotInterval = 0;
        // Vsync would hold a faster run to the display's rate; the loop's own sleep paces it instead.
        if (options.speed > 1)
            media.vsync = false;
        // In a window the tools are made even when hidden, so that F1 and F2 have something to
        // show.
        tools.made = tools.console = true;
        game.media = media;
        game.tools = tools;
        return RunWindowed(options, Oskelle::GameInstallation(game));
    }
    media.headless = true;
    // Headless, the tools are made only if one is to be shown from the start, and the console
    // stays off.
    tools.made = tools.showInspector || tools.showOverlays;
    // `media` and `tools` are copied, so changes to them must come before this point.
    game.media = media;
    game.tools = tools;
    return Engine::HeadlessRunner(options, Oskelle::GameInstallation(game)).Run();
}
