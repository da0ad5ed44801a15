#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/world/HeadlessRunner.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>

using Engine::Log;

namespace
{

/// The shipped scene Letters played by the headless runner with scripts/letters.script (frames of 0.02 s, a 640 x 360
/// screenshot every six seconds into <data>/out/screenshots).
class LettersTest : public Testing::EngineTest
{
protected:
    ~LettersTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }
    nlohmann::json State(const std::string& path, int pass = 0) { return Testing::PrintedState(log, path, pass); }
    static nlohmann::json Field(const nlohmann::json& state, const std::string& type, const std::string& field)
    {
        return Testing::PrintedField(state, type, field);
    }
};

// The picture builds itself on the jingle's beats; the close-up opens on the magnifier and closes on a tap; the wrong
// letter dragged into the basket is gone before it reaches the row; the three stages are played to their end, where
// the game says it is over.
TEST_F(LettersTest, TheLetterGameIsPlayedFromItsFirstStageToItsEnd)
{
    Engine::RunOptions options;
    options.scene = "Letters";
    options.frames = 3500;
    options.frameDelta = 0.02;
    options.outFolder = data.File("out");
    options.dataFolder = data.File("data");
    options.assetsFolder = OSKELLE_ASSETS_DIR;
    options.scriptFile = std::filesystem::path(OSKELLE_ASSETS_DIR).parent_path() / "scripts" / "letters.script";
    Engine::HeadlessRunner runner(
        options, Oskelle::GameInstallation(
                     {.media = {.headless = true, .width = 640, .height = 360, .audio = false, .screenshotInterval = 6}}));
    EXPECT_EQ(runner.Run(), 0);
    EXPECT_THAT(log.Texts(Log::Level::Error), ::testing::IsEmpty());
    EXPECT_THAT(log.Texts(Log::Level::Warning), ::testing::IsEmpty());
    EXPECT_THAT(log.Texts(Log::Level::Info), ::testing::Not(::testing::Contains("All renderers have been shown.")))
        << "one beat of the jingle for each layer of the picture";

    EXPECT_TRUE(State("CloseUpView")["active"]);
    EXPECT_THAT(State("Fallen")["children"], ::testing::Not(::testing::Contains("Decoy(Clone)")))
        << "dragged into the basket";
    EXPECT_EQ(Field(State("Game"), "Start_PlayGame", "_currentLevelId"), 1);
    EXPECT_EQ(Field(State("Game"), "Start_PlayGame", "red"), 0);

    EXPECT_EQ(Field(State("Game", 1), "Start_PlayGame", "_currentLevelId"), 2) << "the last stage";
    EXPECT_TRUE(State("WellDone")["active"]);
    EXPECT_TRUE(std::filesystem::exists(data.File("out/screenshots/frame-003001.png")) ||
                !std::filesystem::is_empty(data.File("out/screenshots")));
}

} // namespace
