/*
 * Follows a snapshot from request to display in a running game-over screen. TakeSnapshot captures
 * a picture two frames later, writes it to a file and, in one-shot mode, stores the current
 * history position so that the same position is not captured again. ShowSnapshot then turns that
 * file into a sprite for a renderer or an interface image. Captures are counted through the log,
 * since repeated ones write to the same path.
 */
#include "../game/ScreensTestSupport.h"

#include "engine/core/Files.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "ui/SnapshotSprite.h"
#include "values/GenericData.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace Oskelle;
using Engine::Log;

namespace
{

/// A snapshot taker in the game-over screen, at the first level's history entry "bed.awake".
class SnapshotSpriteTest : public Testing::GameTest
{
protected:
    SnapshotSpriteTest()
    {
        Open("GameOver");
        Level(0).currentHistory.name = "bed.awake";
        services->SetCurrentLevelId(0);
        snapshot = &world.scenes().activeScene()->CreateObject("Taker").AddComponent<SnapshotSprite>();
        snapshot->fileName = "moment";
        Frames(1);
    }
    /// Captures and waits for the picture; how many "Save to" lines the log holds then.
    std::size_t Capture()
    {
        snapshot->TakeSnapshot(0);
        // The capture comes at the end of the second frame, so three frames are enough for its log
        // line to be there.
        Frames(3);
        return Saves();
    }
    std::size_t Saves() const
    {
        std::size_t n = 0;
        for (const std::string& text : log.Texts(Log::Level::Info))
            n += text.rfind("Save to ", 0) == 0;
        return n;
    }
    std::string Stored() { return GenericData::Get("SceneData/Snapshot")->GetString("Placement"); }

    SnapshotSprite* snapshot;
};

TEST_F(SnapshotSpriteTest, OneShotCapturesOncePerHistoryPositionUntilCleared)
{
    const std::string picture = Engine::DataFolder::Path().string() + "/moment.jpg";
    EXPECT_EQ(snapshot->GetSnapshotFilePath(), picture);
    EXPECT_EQ(Capture(), 1u);
    EXPECT_TRUE(SnapshotSprite::IsFileExist("moment.jpg"));
    EXPECT_EQ(Stored(), "bed.awake");
    // The value file remembers it across runs.
    EXPECT_THAT(Testing::ReadFile(SnapshotSprite::GetSavePath()), ::testing::HasSubstr("bed.awake"));
    EXPECT_EQ(Capture(), 1u) << "the same position again";

    Level(0).currentHistory.name = "curtain.open";
    // The position is now "curtain.open" but the stored one is "bed.awake", so nothing is
    // forgotten. The next capture replaces the stored value, and only then does the second Clear
    // match and empty it, which allows a third capture at an unchanged position.
    snapshot->Clear();
    EXPECT_EQ(Stored(), "bed.awake") << "Clear forgets only the current position";
    EXPECT_EQ(Capture(), 2u);
    snapshot->Clear();
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(Capture(), 3u);
}

TEST_F(SnapshotSpriteTest, WithoutOneShotEveryCallCapturesTwoFramesLater)
{
    snapshot->oneShot = false;
    snapshot->TakeSnapshot(0);
    snapshot->TakeSnapshot(0);
    Frames(1);
    EXPECT_EQ(Saves(), 0u) << "the capture waits for the end of the second frame";
    Frames(1);
    EXPECT_EQ(Saves(), 2u);
    EXPECT_EQ(Stored(), "") << "nothing remembered";
}

TEST_F(SnapshotSpriteTest, TheCapturedPictureIsShownAsASpriteAndNothingBeforeAnyCapture)
{
    auto& holder = world.scenes().activeScene()->CreateObject("Shown");
    auto& renderer = holder.AddComponent<Engine::SpriteRenderer>();
    auto& image = world.scenes().activeScene()->Find("Screen/Flash")->GetComponent<Engine::Image>()->gameObject();
    snapshot->ShowSnapshot(&renderer);
    // An interface image receives the snapshot as its override sprite, not in the field a renderer
    // uses, so the two are checked differently.
    snapshot->ShowSnapshot(image.GetComponent<Engine::Image>());
    EXPECT_EQ(renderer.sprite.asset, nullptr);
    EXPECT_EQ(image.GetComponent<Engine::Image>()->overrideSprite(), nullptr);
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);

    Capture();
    snapshot->ShowSnapshot(&renderer);
    snapshot->ShowSnapshot(image.GetComponent<Engine::Image>());
    ASSERT_NE(renderer.sprite.asset, nullptr);
    EXPECT_EQ(renderer.sprite.asset->Name(), "moment");
    EXPECT_NE(image.GetComponent<Engine::Image>()->overrideSprite(), nullptr);

    // A file that is not a picture shows nothing.
    ASSERT_TRUE(Engine::Files::WriteText(snapshot->GetSnapshotFilePath(), "not a picture"));
    // The renderer still holds the sprite from the good file, so a null here shows that the file
    // is read again and a failed load clears the old picture.
    snapshot->ShowSnapshot(&renderer);
    EXPECT_EQ(renderer.sprite.asset, nullptr);
}

} // namespace
