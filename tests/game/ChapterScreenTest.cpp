#include "ScreensTestSupport.h"

#include "engine/core/Files.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameChapter.h"
#include "game/GameOver.h"
#include "ui/ProgressBar.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace Oskelle;
using Engine::Log;
using Type = GlobalObject::ChapterType;

namespace
{

class ChapterScreenTest : public Testing::GameTest
{
protected:
    /// The chapter screen of the first level at `status`, after LoadChapter(type).
    void OpenChapter(int status, Type type)
    {
        Level(0).status = status;
        services->SetCurrentLevelId(0);
        services->LoadChapter(type);
        Frames(1);
    }
    std::string Title() { return At("Screen/Title")->GetComponent<Engine::Text>()->text; }
};

// Each status and result picks one display and one snapshot of the level's chapter picture.
TEST_F(ChapterScreenTest, TheLevelsStatusAndTheResultPickTheDisplay)
{
    struct Case
    {
        int status;
        Type type;
        const char* display;
        bool lock, stars, continueShown;
    };
    const Case cases[] = {
        {0, Type::Begin, "Begin", false, false, false},    {-1, Type::Succeed, "Lock", true, false, false},
        {1, Type::Begin, "Succeed", false, true, true},    {2, Type::Begin, "Succeed", false, true, false},
        {2, Type::Succeed, "Succeed", false, true, false}, {1, Type::Failed, "Failed", false, false, false},
        {2, Type::Failed, "Failed", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "status " << c.status << ", type " << int(c.type));
        OpenChapter(c.status, c.type);
        for (const char* display : {"Begin", "Lock", "Succeed", "Failed"})
            EXPECT_EQ(Shown(std::string("Screen/") + display), display == std::string(c.display)) << display;
        EXPECT_TRUE(Shown("Chapters/Chapter0"));
        EXPECT_FALSE(Shown("Chapters/Chapter1"));
        EXPECT_EQ(Shown("Chapters/Chapter0/Lock"), c.lock);
        EXPECT_EQ(Shown("Chapters/Chapter0/Stars"), c.stars);
        EXPECT_EQ(Shown("Screen/Succeed/Continue"), c.continueShown);
        EXPECT_EQ(Title(), "Chapter 1: The Little Visitor");
        EXPECT_EQ(GameChapter::chapterType(), c.type) << "kept from LoadChapter";
    }
    EXPECT_EQ(log.Count(Log::Level::Error), 0u) << ::testing::PrintToString(log.Texts(Log::Level::Error));
}

// A begun level shows its score: 1 of its 1 scoring states gives a full bar.
TEST_F(ChapterScreenTest, TheSuccessDisplayShowsTheLevelsScore)
{
    Level(0).scoreTasks = {"bed.awake"};
    OpenChapter(1, Type::Succeed);
    EXPECT_TRUE(Shown("Screen/Succeed/ScoreBar"));
    EXPECT_EQ(At("Screen/Succeed/ScoreBar/Value")->GetComponent<Engine::Text>()->text, "100%");
    EXPECT_FLOAT_EQ(At("Screen/Succeed/ScoreBar/Anchor")->transform().localPosition().x, 0);
}

// With only one of the two features the share button moves to the middle of the two places; with both or none
// both keep their places.
TEST_F(ChapterScreenTest, TheShareButtonTakesTheMiddleWhenOnlyOneFeatureIsOn)
{
    Open("GameChapter");
    const float shareX = At("Screen/Share")->transform().position().x;
    const float boardX = At("Screen/Leaderboard")->transform().position().x;
    struct Case
    {
        bool share, leaderboard;
        float expectedShareX;
    };
    for (const Case& c : {Case{true, false, (shareX + boardX) / 2}, Case{false, true, (shareX + boardX) / 2},
                          Case{true, true, shareX}, Case{false, false, shareX}})
    {
        SCOPED_TRACE(::testing::Message() << "share " << c.share << ", leaderboard " << c.leaderboard);
        native->features = {{"share", c.share}, {"leaderboard", c.leaderboard}};
        Open("GameChapter");
        Frames(1);
        EXPECT_EQ(Shown("Screen/Share"), c.share);
        EXPECT_EQ(Shown("Screen/Leaderboard"), c.leaderboard);
        EXPECT_NEAR(At("Screen/Share")->transform().position().x, c.expectedShareX, 0.01f);
        EXPECT_NEAR(At("Screen/Leaderboard")->transform().position().x, boardX, 0.01f);
    }
}

// Share: the flash fades from white over 2 s of fixed steps, then the snapshot starts, the share text goes to the
// native layer at once and the picture is written two frames later.
TEST_F(ChapterScreenTest, SharingFlashesThenSharesTheTitleThePictureAndThePublishersAddress)
{
    OpenChapter(2, Type::Succeed);
    Click("Screen/Share");
    EXPECT_TRUE(Shown("Screen/Flash"));
    EXPECT_TRUE(Shown("Screen/Sharing"));
    Frames(48);
    const float mid = At("Screen/Flash")->GetComponent<Engine::Image>()->color.a;
    EXPECT_NEAR(mid, 1 - 50 * 0.02 / 2, 0.03) << "half-way through the fade";
    EXPECT_EQ(native->Count("nativeShareContent"), 0u);
    Frames(52);
    EXPECT_FALSE(Shown("Screen/Flash"));
    auto* screen = At("Screen")->GetComponent<GameChapter>();
    EXPECT_TRUE(screen->hasTakeSnapshot());
    const std::string picture = Engine::DataFolder::Path().string() + "/achievement.jpg";
    ASSERT_EQ(native->Count("nativeShareContent"), 1u);
    EXPECT_EQ(native->CallsTo("nativeShareContent")[0].arguments[0],
              "Oskelle|Chapter 1: The Little Visitor|" + picture + "|https://www.example.com/oskelle");
    Frames(3);
    EXPECT_TRUE(log.Has(Log::Level::Info, "Save to " + picture));
    auto written = Engine::Picture::Load(picture);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, 320);
}

// The native layer's rewarded new-level answer fires the continue button's first list, which goes back into the
// level; a refused or other answer changes nothing.
TEST_F(ChapterScreenTest, ARewardedNewLevelAnswerContinuesTheLevel)
{
    OpenChapter(1, Type::Succeed);
    auto* screen = At("Screen")->GetComponent<GameChapter>();
    screen->onNativeUseCoinDidClose("kRewardNewLevel;no");
    screen->onNativeUseCoinDidClose("kRewardHint;yes");
    Frames(10);
    EXPECT_EQ(world.scenes().activeScene()->name(), "GameChapter");
    screen->onNativeUseCoinDidClose("kRewardNewLevel;yes");
    Frames(10);
    EXPECT_EQ(world.scenes().activeScene()->name(), "intro_1");
}

// A failure shows the failed display; trying again plays the chapter's exit and opens the game-over screen, whose
// continue goes back into the level where it was left.
TEST_F(ChapterScreenTest, AFailureLeadsThroughTheGameOverScreenBackIntoTheLevel)
{
    OpenChapter(1, Type::Failed);
    Click("Screen/Failed/TryAgain");
    Frames(1);
    ASSERT_EQ(world.scenes().activeScene()->name(), "GameOver");
    EXPECT_EQ(At("Screen/Title")->GetComponent<Engine::Text>()->text, "Game Over");
    Click("Screen/Continue");
    Frames(10);
    EXPECT_EQ(world.scenes().activeScene()->name(), "intro_1");
    EXPECT_EQ(log.Count(Log::Level::Error), 0u) << ::testing::PrintToString(log.Texts(Log::Level::Error));
}

// The game-over screen's NextLevel continues once a run, also across scene loads.
TEST_F(ChapterScreenTest, GameOverNextLevelContinuesOncePerRun)
{
    Level(0).status = 1;
    GameOver::skipCatalog = false;
    Open("GameOver");
    At("Screen")->GetComponent<GameOver>()->NextLevel();
    Frames(10);
    EXPECT_EQ(world.scenes().activeScene()->name(), "intro_1");
    Open("GameOver");
    At("Screen")->GetComponent<GameOver>()->NextLevel();
    Frames(10);
    EXPECT_EQ(world.scenes().activeScene()->name(), "GameOver");
    EXPECT_TRUE(GameOver::idl("Start_Dream"));
    EXPECT_FALSE(GameOver::idl("GameOver"));
}

} // namespace
