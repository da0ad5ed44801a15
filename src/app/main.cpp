#include "engine/core/Log.h"
#include "engine/loop/HeadlessRunner.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

const char* const usage = R"(usage: oskelle [options]
  --headless          run the frame loop without a window (also when no display is available)
  --scene <name>      the scene to play, by name or as a path to a .scene.json file (default Demo)
  --frames <n>        frames to run at most (default 300)
  --delta <seconds>   real seconds each frame takes (default 1/60)
  --data-dir <dir>    the persistent data folder (default: OSKELLE_DATA_DIR, else the user's data folder)
  --out <dir>         where the log file oskelle.log and other output go
  --assets <dir>      the assets folder (default: OSKELLE_ASSETS_DIR, else the build's)
  --script <file>     a script of timed commands
  --command <line>    one script line ("at 2 print Lamp"); may be given several times
  --help              this text
)";

bool HasDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

template <typename T> bool ParseNumber(std::string_view text, T& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv)
{
    Engine::HeadlessOptions options;
    bool headless = false;
    for (int i = 1; i < argc; ++i)
    {
        std::string_view arg = argv[i];
        auto value = [&]() -> const char* {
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
            options.scene = value();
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
    if (!options.scriptFile.empty() && !options.scriptText.empty())
    {
        std::fprintf(stderr, "oskelle: give either --script or --command\n");
        return 2;
    }
    if (!headless && HasDisplay())
        Engine::Log::Info("No window backend is built into this version yet: playing headless");
    return Engine::HeadlessRunner(options).Run();
}
