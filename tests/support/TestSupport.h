#pragma once

#include "engine/core/Log.h"
#include "engine/media/Media.h"
#include "engine/scene/Scene.h"
#include "engine/world/HeadlessRunner.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Testing
{

/// A fresh, empty data folder for one test, removed afterwards; the stored preferences start empty.
class TempDataFolder
{
public:
    TempDataFolder();
    ~TempDataFolder();
    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path File(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

/// A folder "<prefix>-<pid>" in the temporary folder that lasts as long as the test process: made empty on the
/// first call for a prefix, removed with the process's statics.
const std::filesystem::path& ProcessFolder(const std::string& prefix);

/// The folder of checked-in test fixtures.
inline std::filesystem::path Fixture(const std::string& name) { return std::filesystem::path(OSKELLE_FIXTURES_DIR) / name; }

/// Reads a whole file or fails the test.
std::string ReadFile(const std::filesystem::path& file);

/// What a shell command printed on its standard output, and its exit status (-1 when it did not exit).
struct ShellOutput
{
    int status = -1;
    std::string out;
};
/// Runs a command through the shell, for tests of the game's programs and tools.
ShellOutput Shell(const std::string& command);

/// Runs the game's executable headless with `options` (the size, frames, scene or level ...), playing the command
/// script `script` (written as "<folder>.script"), its output in `folder` and its data in "<folder>/data"; fails the
/// test when it does not exit cleanly. Gives the lines of its log, each without its time of day.
std::vector<std::string> PlayGame(const std::filesystem::path& folder, const std::string& options,
                                  const std::string& script);

/// The installation the tests' headless runs share: the media drawn headless as `media` says (a small picture
/// and no audio unless asked) and the interface.
Engine::HeadlessRunner::Installation HeadlessInstallation(Engine::MediaOptions media = {.width = 160,
                                                                                         .height = 120,
                                                                                         .audio = false});

/// What the `pass`-th `print <path>` of a headless run (0 the first) logged; an empty object, failing the test, when
/// there is none.
nlohmann::json PrintedState(const Engine::LogCapture& log, const std::string& path, int pass = 0);
/// The field `field` of the first component of `type` in a printed state; null when there is none.
nlohmann::json PrintedField(const nlohmann::json& state, const std::string& type, const std::string& field);

/// Base fixture: a temporary data folder and a log capture, with the console quiet.
class EngineTest : public ::testing::Test
{
protected:
    EngineTest();
    TempDataFolder data;
    Engine::LogCapture log;
};

/// A headless world with one empty scene, a fixed frame delta of 0.02 s (one physics step a frame), a fresh
/// data folder and a log capture.
class WorldTest : public EngineTest
{
protected:
    Engine::World world{{.frameDelta = 0.02}};
    Engine::Scene& scene = world.scenes().CreateScene("Test");

    /// Runs `count` frames.
    void Frames(int count) { world.RunFrames(count); }
};

} // namespace Testing
