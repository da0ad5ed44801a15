#include "support/TestSupport.h"

#include "engine/core/Files.h"
#include "engine/core/PrefsStore.h"
#include "engine/ui/UISubsystem.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace Testing
{

namespace
{

// Tests draw and play headless unless told otherwise: SDL's offscreen video and dummy audio drivers, which CTest
// sets and a test executable run by hand gets here.
const bool headlessDrivers = [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Mesa's software rasterizer draws on the calling thread rather than on workers of its own, so no driver
    // thread is still running when the leak checker stops the process at exit.
    ::setenv("LP_NUM_THREADS", "0", 0);
    return true;
}();

// Temporary files of the tests and of the programs they start go to the build's own folder, which CTest checks
// is empty after the tests (tests/TemporaryFolder.cmake).
const bool temporaryFolder = [] {
    std::error_code ec;
    std::filesystem::create_directories(OSKELLE_TEST_TMP, ec);
    ::setenv("TMPDIR", OSKELLE_TEST_TMP, 1);
    return true;
}();

} // namespace

Engine::HeadlessRunner::Installation HeadlessInstallation(Engine::MediaOptions media)
{
    media.headless = true;
    return [media](Engine::World& world)
    {
        Engine::InstallMediaSubsystems(world, media);
        Engine::InstallUISubsystem(world);
    };
}

TempDataFolder::TempDataFolder()
{
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    for (char& c : name)
        if (c == '/')
            c = '_';
    _path = std::filesystem::temp_directory_path() /
            ("oskelle-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
    Engine::DataFolder::Set(_path);
    Engine::PrefsStore::Reload();
}

TempDataFolder::~TempDataFolder()
{
    Engine::Files::FlushBackgroundWrites(); // nothing is written into the folder once it is gone
    Engine::PrefsStore::Reload();
    Engine::DataFolder::Reset();
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

const std::filesystem::path& ProcessFolder(const std::string& prefix)
{
    // Each folder lives in a static made here, so it is removed when the statics go; a handler registered
    // while such a static is being made would run after it is gone and remove nothing.
    struct Folder
    {
        std::filesystem::path path;
        explicit Folder(std::filesystem::path p) : path(std::move(p))
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
            std::filesystem::create_directories(path);
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static std::map<std::string, std::unique_ptr<Folder>> folders;
    auto& folder = folders[prefix];
    if (!folder)
        folder = std::make_unique<Folder>(std::filesystem::temp_directory_path() /
                                          (prefix + "-" + std::to_string(::getpid())));
    return folder->path;
}

std::string ReadFile(const std::filesystem::path& file)
{
    Engine::Files::FlushBackgroundWrites(); // read what the game has handed to the file writer
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << file;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

EngineTest::EngineTest() { Engine::Log::SetConsole(false); }

ShellOutput Shell(const std::string& command)
{
    ShellOutput run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> PlayGame(const std::filesystem::path& folder, const std::string& options,
                                  const std::string& script)
{
    const std::string f = folder.string();
    std::ofstream(f + ".script") << script;
    const ShellOutput out = Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                                  "/oskelle --headless " + options + " --script " + f + ".script --out " + f +
                                  " --data-dir " + f + "/data 2>&1");
    EXPECT_EQ(out.status, 0) << out.out;
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(folder / "oskelle.log"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(std::min(line.find(' ') + 1, line.size())));
    return lines;
}

nlohmann::json PrintedState(const Engine::LogCapture& log, const std::string& path, int pass)
{
    const std::string prefix = "State of \"" + path + "\": ";
    for (const std::string& text : log.Texts(Engine::Log::Level::Info))
        if (text.rfind(prefix, 0) == 0 && pass-- == 0)
            return nlohmann::json::parse(text.substr(prefix.size()));
    ADD_FAILURE() << "no print of " << path;
    return nlohmann::json::object();
}

nlohmann::json PrintedField(const nlohmann::json& state, const std::string& type, const std::string& field)
{
    for (const auto& c : state["components"])
        if (c["type"] == type)
            return c["fields"][field];
    return nullptr;
}

} // namespace Testing
