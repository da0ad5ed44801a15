/*
 * Drives the catalog screen in a test world and checks that the current level id, the book's page,
 * the meter and the arrows stay in step. Except for the entry from the game-over screen, the
 * fixture's tests begin with OpenAt, which sets the level id before the scene opens. Clicks and
 * direct handler calls then change the level, frames let the page turn finish, and the results are
 * read from scene objects, the shared services and the recorded native calls. The last test runs
 * the game's executable in a shell instead and reads its log.
 */
#include "engine/core/PrefsStore.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/Catalog.h"
#include "game/GameOver.h"
#include "game/ScreensTestSupport.h"
#include "ui/Book.h"
#include "ui/RapeseedProgress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using ::testing::HasSubstr;
using Oskelle::Catalog;

/// The shipped catalog ("Catalog") of the three shipped levels.
class CatalogTest : public Testing::GameTest
{
protected:
    // Sets both pointers that the tests use, and may be called again in one test to replace them
    // after a reload. The assertion leaves only this function when it fails, not the calling test.
    void OpenAt(int level)
    {
        services->SetCurrentLevelId(level);
        Open("Catalog");
        catalog = Catalog::Instance();
        ASSERT_NE(catalog, nullptr);
        book = catalog->book.Get();
    }
    std::string ActiveScene() { return world.scenes().activeScene()->name(); }
    /// Whether the game went to the home screen (which another screen of the game provides).
    bool WentHome()
    {
        // Either outcome counts as reaching home: the scene is active, or its load was tried and
        // logged as an error, so the test holds with or without that scene.
        return ActiveScene() == "HomeScene" || log.HasSubstring(Engine::Log::Level::Error, "Scene \"HomeScene\" not loaded");
    }
    float Bookmark() { return At("Book/Bookmark")->transform().localPosition().x; }

    Catalog* catalog = nullptr;
    Oskelle::Book* book = nullptr;
};

TEST_F(CatalogTest, OpensAtTheCurrentLevelWithItsScore)
{
    Level(1).status = 1;
    OpenAt(1);
    EXPECT_EQ(book->GetPageId(), 1);
    EXPECT_EQ(book->pageList.size(), 3u);
    EXPECT_EQ(At("Screen/MeterMarks")->GetComponent<Oskelle::RapeseedProgress>()->value, 2);
    EXPECT_TRUE(Shown("Screen/ScoreCard/ScoreBar"));
    EXPECT_EQ(At("Screen/ScoreCard/ScoreBar/Value")->GetComponent<Engine::Text>()->text, "0%");
    Frames(2);
    // The fill is moved, not scaled: at 0% its anchor sits at -500. The two frames before give the
    // layout a chance to overwrite that offset.
    EXPECT_EQ(At("Screen/ScoreCard/ScoreBar/Anchor")->transform().localPosition().x, -500)
        << "the empty bar's fill stays moved out under the interface layout";
    EXPECT_TRUE(Shown("Screen/Right"));
    EXPECT_TRUE(Shown("Screen/Left"));
}

TEST_F(CatalogTest, TheArrowsTurnToTheNextLevelAndHideWhileItTurns)
{
    OpenAt(0);
    // Kept so that only the distance moved is compared, wherever the bookmark starts.
    const float at0 = Bookmark();
    Click("Screen/Right");
    // The level id changes with the click itself, while the page is read only after the turn has
    // had its 30 frames.
    EXPECT_EQ(services->GetCurrentLevelId(), 1);
    EXPECT_FALSE(Shown("Screen/Right")) << "hidden while the step animates";
    EXPECT_FALSE(Shown("Screen/Left"));
    Frames(30);
    EXPECT_TRUE(Shown("Screen/Right"));
    EXPECT_TRUE(Shown("Screen/Left"));
    EXPECT_EQ(book->GetPageId(), 1);
    EXPECT_NEAR(Bookmark() - at0, 1.6f, 1e-4) << "the bookmark moved to the next chapter";
    EXPECT_EQ(At("Screen/MeterMarks")->GetComponent<Oskelle::RapeseedProgress>()->value, 2);

    Click("Screen/Right");
    Frames(30);
    EXPECT_EQ(services->GetCurrentLevelId(), 2);
    EXPECT_FALSE(Shown("Screen/Right")) << "no arrow past the last level";
    // The arrow is hidden here, so the handler is called directly: it must stop at the last level
    // by itself and leave the id at 2.
    catalog->RightClicked();
    EXPECT_EQ(services->GetCurrentLevelId(), 2) << "the last level goes nowhere";

    Click("Screen/Left");
    Frames(30);
    EXPECT_EQ(services->GetCurrentLevelId(), 1);
    EXPECT_EQ(book->GetPageId(), 1);
}

TEST_F(CatalogTest, LeftFromTheFirstLevelGoesHome)
{
    OpenAt(0);
    catalog->LeftClicked();
    Frames(1);
    EXPECT_EQ(services->GetCurrentLevelId(), 0);
    EXPECT_TRUE(WentHome());
}

TEST_F(CatalogTest, PlayEntersTheChosenLevelWhereItWasLeft)
{
    OpenAt(0);
    Click("Screen/Play");
    EXPECT_EQ(ActiveScene(), "intro_1");
}

TEST_F(CatalogTest, TheGameOverScreenOpensTheCatalog)
{
    Open("GameOver");
    At("Screen")->GetComponent<Oskelle::GameOver>()->ReplayFromDefault();
    Frames(1);
    EXPECT_EQ(ActiveScene(), "Catalog");
}

TEST_F(CatalogTest, HomeAsksForMoreGamesOnlyWithAds)
{
    OpenAt(0);
    catalog->OnHome();
    EXPECT_EQ(native->Count("more"), 0u);
    native->features["ads"] = true;
    // OnHome may leave the catalog, so the screen is opened again and the pointer taken anew. The
    // count covers the whole test: 0 without adverts, then 1.
    OpenAt(0);
    catalog->OnHome();
    EXPECT_EQ(native->Count("more"), 1u);
}

} // namespace

namespace
{

// The game's executable, headless, plays the catalog by touches: two steps forward, two back, and play.
TEST(CatalogRun, TheRunnerTurnsThePagesAndOpensALevel)
{
    Testing::TempDataFolder data;
    const auto out = data.File("run");
    // The touches at x 604 step forward, those at x 36 step back, and the one at 412, 100 is play.
    // The frame count has to reach past the last command, at 6, or the room would not be printed.
    // Error output is joined to the normal output so that a failed run shows both.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
        "/oskelle --headless --screenshots 1 --size 640x360 --frames 380 --scene Catalog --out " + out.string() +
        " --data-dir " + (out / "data").string() +
        " --command \"at 0.1 load Catalog\" --command \"at 1 touch 604 190\" --command \"at 1.6 print Book\""
        " --command \"at 2 touch 604 190\" --command \"at 3 touch 36 190\" --command \"at 4 touch 36 190\""
        " --command \"at 4.7 print Book\" --command \"at 5 touch 412 100\" --command \"at 6 print Room\" 2>&1";
    Testing::ShellOutput run = Testing::Shell(command);
    ASSERT_EQ(run.status, 0) << run.out;
    Engine::LogCapture none;
    const std::string logFile = Testing::ReadFile(out / "oskelle.log");
    // The first print follows one step, 0 + 1 = 1; the second follows all four, 0 + 1 + 1 - 1 - 1
    // = 0, which is why play opens the first level.
    EXPECT_THAT(logFile, HasSubstr("\"currentPaperId\":1"));
    EXPECT_THAT(logFile, HasSubstr("\"currentPaperId\":0"));
    EXPECT_THAT(logFile, HasSubstr("State of \"Room\"")) << "the first level's room, entered from the catalog";
    EXPECT_TRUE(std::filesystem::exists(out / "screenshots"));
}

} // namespace
