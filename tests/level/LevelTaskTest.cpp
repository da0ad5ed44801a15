/*
 * Drives a level's controller through a running world and checks what it leaves in the level data,
 * the log, the tracker and the recorded analytics calls. The fixture boots the world and starts
 * the level, so a test begins in scene tally_1 with tracking not yet begun. The first frame after
 * that creates the tracker and sends level_start, and tests that need tracking therefore run
 * Frames(1) before anything else. Ending the level reports the result at once, while the change to
 * the chapter screen takes further frames. The log and the native recorder keep growing, so tests
 * clear them before counting.
 */
#include "level/LevelTask.h"
#include "app/InstallGame.h"
#include "engine/core/JsonRecord.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "level/Task.h"
#include "native/NativeBridge.h"
#include "native/RecordingNativeLayer.h"
#include "services/GlobalObject.h"
#include "services/PlayingCount.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{

/// The level tally_task, third of the level list ["first_task", "second_task", "tally_task"], unlocked and entered
/// the way the game enters a level, with a recording native layer for its analytics events.
class LevelTaskTest : public Testing::SceneTest
{
protected:
    // The recorder is installed in the initializer list, ahead of the loading in the body, so
    // calls made while the level is entered reach it too.
    LevelTaskTest() : SceneTest("levels"), native(NativeBridge::Main().Install<RecordingNativeLayer>())
    {
        Load("Boot");
        // Levels are numbered from zero: 2 is tally_task, and the same 2 comes back as level_id in
        // the events.
        services().UnlockLevel(2);
        // An ASSERT cannot stand in a constructor because it returns a value from the function,
        // hence the EXPECT.
        EXPECT_TRUE(StartLevel(world, "tally_task"));
        log.Clear();
    }
    // The bridge is shared through Main(), so the recorder is taken off again when the test that
    // installed it ends.
    ~LevelTaskTest() override { NativeBridge::Main().SetLayer(nullptr); }

    // These accessors look their object up afresh on each call, so they follow the controller
    // across scene changes. controller() and level() need an active scene that has a controller.
    GlobalObject& services() { return *GlobalObject::Instance(); }
    LevelTask& controller() { return *LevelTask::GetInstance(); }
    LevelData& level() { return *LevelTask::GetData(); }
    Engine::Transform& Placed(const std::string& name) { return Object(name)->transform(); }
    // Reduces each analytics call since the last native.Clear() to its first argument, which holds
    // the whole event as one string, such as "level_start:level_id,2:level_duration,0".
    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        for (const auto& call : native.CallsTo("nativeAnalyticsLogEvent"))
            events.push_back(call.arguments.at(0));
        return events;
    }
    /// Runs frames until the chapter screen is the active scene (at most two seconds).
    bool ReachesChapter()
    {
        // The name is tested before each frame, so no frame is spent if the chapter screen is
        // already there. The limit of 100 frames in two seconds means 0.02 s per frame.
        for (int i = 0; i < 100 && world.scenes().activeScene()->name() != "GameChapter"; ++i)
            Frames(1);
        // The loop also ends at its limit, so the name has to be compared once more.
        return world.scenes().activeScene()->name() == "GameChapter";
    }

    RecordingNativeLayer& native;
};

TEST_F(LevelTaskTest, TheFirstEntryStartsTheLevelOnceWithAFreshRecord)
{
    EXPECT_EQ(world.scenes().activeScene()->name(), "tally_1");
    EXPECT_EQ(controller().totalFinishedCount, 4) << "a task with two scoring states counts twice";
    EXPECT_EQ(controller().levelTracker(), nullptr) << "until the start";
    // The start belongs to the first frame and not to the loading of the scene, which is why there
    // was no tracker a line earlier.
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("level_start:level_id,2:level_duration,0"));
    EXPECT_EQ(level().status, 1);
    EXPECT_TRUE(log.Has(Log::Level::Info, "Reset tracking for tally_task"));
    ASSERT_NE(controller().levelTracker(), nullptr);
    EXPECT_TRUE(controller().levelTracker()->isTracking());

    // Entering it again (begun) sends nothing and keeps the record.
    Frames(50);
    // The 50 frames just run make 50 x 0.02 = 1 s of play. Clearing here means that whatever is
    // found later comes from the second entry.
    native.Clear();
    log.Clear();
    services().LoadLevel("tally_task");
    Frames(1);
    EXPECT_THAT(Events(), IsEmpty());
    EXPECT_FALSE(log.HasSubstring(Log::Level::Info, "Reset tracking"));
    // The tolerance of 0.05 s covers the odd frame around the scene change on top of the 50
    // counted ones.
    EXPECT_NEAR(controller().levelTracker()->GetPlayTime("tally_task"), 1.0f, 0.05f)
        << "the first visit's play time was saved when its scene went";
}

TEST_F(LevelTaskTest, AScoreIsRecordedOnceAndTheMainPlayerIsOneOfTheRootPlayers)
{
    // The second call must leave no trace at all: one entry in scoreTasks, one info line and one
    // warning for the two calls.
    controller().AddScore("a.done");
    controller().AddScore("a.done");
    EXPECT_THAT(level().scoreTasks, ElementsAre("a.done"));
    auto infos = log.Texts(Log::Level::Info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Add Score: a.done"), 1);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u)
        << "one score shown: " << ::testing::PrintToString(log.Texts(Log::Level::Warning));

    EXPECT_EQ(controller().GetPlayerA(), &Placed("Hero"));
    // A transform that is not a root player is refused with an error and the earlier choice stays.
    // Helper is accepted below because it is one.
    controller().SetPlayerA(&Placed("Stranger"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Stranger is not a root player"));
    EXPECT_EQ(controller().GetPlayerA(), &Placed("Hero"));
    controller().SetPlayerA(&Placed("Helper"));
    EXPECT_EQ(controller().GetPlayerA(), &Placed("Helper"));
}

TEST_F(LevelTaskTest, PlacementsAreStoredPerSceneAndAFirstVisitRecordsTheScenesOwn)
{
    Frames(1);
    // Without an entry: the main player's placement and the marker at the origin, not stored.
    SceneData made = controller().GetSceneData("tally_2");
    // Hero stands at (1, 2, 0) mirrored in x, and these values are returned for tally_2 although
    // tally_1 is the loaded scene.
    EXPECT_EQ(made.playerLocalPosition, (Engine::Vector3{1, 2, 0}));
    EXPECT_EQ(made.playerLocalScale, (Engine::Vector3{-1, 1, 1}));
    EXPECT_EQ(made.touchPos, (Engine::Vector3{}));
    EXPECT_THAT(level().sceneDataList, IsEmpty());

    // A first visit moves nothing and records where the scene put the player and the marker.
    controller().LoadPlayerLastPosition();
    EXPECT_EQ(Placed("Hero").localPosition(), (Engine::Vector3{1, 2, 0}));
    EXPECT_EQ(Placed("Marker").position(), (Engine::Vector3{4, 5, 0}));
    // The first call found no entry for tally_1 and stored one, this time with the marker's real
    // place instead of the origin.
    ASSERT_EQ(level().sceneDataList.size(), 1u);
    EXPECT_EQ(level().sceneDataList[0].touchPos, (Engine::Vector3{4, 5, 0}));

    // Both objects are moved away so that the second call, which now finds an entry, has something
    // to undo.
    Placed("Hero").SetLocalPosition({7, 7, 0});
    Placed("Marker").SetPosition({0, 1, 0});
    controller().LoadPlayerLastPosition();
    EXPECT_EQ(Placed("Hero").localPosition(), (Engine::Vector3{1, 2, 0}));
    EXPECT_EQ(Placed("Marker").position(), (Engine::Vector3{4, 5, 0}));

    // Setting a scene's placement replaces its entry, which goes to the end.
    controller().SetSceneData({.sceneName = "tally_2"});
    Placed("Hero").SetLocalPosition({2, 3, 0});
    // The list goes from [tally_1, tally_2] to [tally_2, tally_1]: the old entry of the scene is
    // taken out and the new one appended, so an index into the list does not stay with a scene.
    controller().SavePlayerPosition(nullptr);
    ASSERT_EQ(level().sceneDataList.size(), 2u);
    EXPECT_EQ(level().sceneDataList[0].sceneName, "tally_2");
    EXPECT_EQ(level().sceneDataList[1].sceneName, "tally_1");
    EXPECT_EQ(level().sceneDataList[1].playerLocalPosition, (Engine::Vector3{2, 3, 0}));
}

TEST_F(LevelTaskTest, AFailureIsRecordedAndReportedAndLeadsToTheChapterScreenAfterTheExitTransition)
{
    Frames(1);
    // Drops level_start, so the failure is the only event left and stands at index 0.
    native.Clear();
    controller().GameOver("fall");
    EXPECT_EQ(controller().levelTracker()->GetFailedCount("tally_task"), 1);
    ASSERT_EQ(Events().size(), 1u);
    // The duration depends on the frames run, so just the text before and after it is pinned.
    EXPECT_THAT(Events()[0], HasSubstr("level_failed:level_id,2:level_duration,"));
    EXPECT_THAT(Events()[0], ::testing::EndsWith(":reason,fall"));
    EXPECT_EQ(PlayingCount::Instance()->playingCount(), 1) << "the level is not interactive any more";
    EXPECT_EQ(world.scenes().activeScene()->name(), "tally_1") << "the scene stays until the transition ends";
    EXPECT_TRUE(ReachesChapter());
    EXPECT_EQ(services().chapterType, GlobalObject::ChapterType::Failed);
    // Read back from the tracking file, which shows that the failure was saved and not just
    // counted in memory.
    const LevelTracker::LevelRecord stored = LevelTracker::LoadLevelData("tally_task");
    ASSERT_EQ(stored.failRecords.size(), 1u);
    EXPECT_EQ(stored.failRecords[0].failedName, "fall");
}

TEST_F(LevelTaskTest, SuccessFinishesTheLevelAndUnlocksTheNextOneWhichIsPastTheList)
{
    Frames(1);
    native.Clear();
    controller().Succeed();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_THAT(Events()[0], HasSubstr("level_finish:level_id,2:level_duration,"));
    EXPECT_EQ(level().status, 2);
    // The list ends at index 2, so there is no next level to unlock and success has to cope with a
    // null record.
    EXPECT_EQ(services().GetLevelDataByIndex(3), nullptr);
    EXPECT_TRUE(ReachesChapter());
    EXPECT_EQ(services().chapterType, GlobalObject::ChapterType::Succeed);
    // The expected time is taken from the stored record and formatted with fmt, because the exact
    // number of frames is not fixed.
    EXPECT_TRUE(log.Has(Log::Level::Info, "Stopped tracking. Saved playTime: " +
                                              fmt::format("{}", LevelTracker::LoadLevelData("tally_task").playTime) +
                                              ", failedCount: 0, hintCount: 0"));
}

TEST_F(LevelTaskTest, BeforeTheStartThereIsNoTrackingAndNoEventButTheLevelStillEnds)
{
    // No frame has run, so there is no tracker yet; both calls have to get by without one.
    controller().RecordHint("key");
    controller().GameOver("fall");
    EXPECT_THAT(Events(), IsEmpty());
    EXPECT_TRUE(ReachesChapter());

    services().LoadLevel("tally_task");
    Frames(1);
    native.Clear();
    controller().RecordHint("key");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_THAT(Events()[0], ::testing::EndsWith(":hint_name,key"));
    // The count is 1 and not 2: the hint given before the start was dropped, not kept for later.
    EXPECT_EQ(controller().levelTracker()->GetHintCount("tally_task"), 1);
}

TEST_F(LevelTaskTest, TheLevelsScenesAreNamedByTheLevelNameAndAnID)
{
    EXPECT_EQ(LevelTask::LevelNameOf("intro_task"), "intro");
    EXPECT_EQ(LevelTask::LevelNameOf("plain"), "plain");
    EXPECT_EQ(LevelTask::GetDataName(), "tally_task");
    EXPECT_EQ(LevelTask::GetLevelName(), "tally");
    // The scene name is put together from the level name and the ID: "tally" and "2" give
    // "tally_2".
    LevelTask::LoadScene("2");
    Frames(1);
    EXPECT_EQ(world.scenes().activeScene()->name(), "tally_2");
    EXPECT_EQ(LevelTask::GetDataName(), "") << "that scene has no controller";
}

TEST_F(LevelTaskTest, TheResumePointAndCheckpointsComeBack)
{
    Frames(1);
    // Reaching the state adds the score "a.done", made of task path and state, which the snapshot
    // below must contain.
    Object("A")->GetComponent<Task>()->Trigger("done");
    controller().SaveHistory("mark");
    EXPECT_EQ(level().currentHistory.name, "mark");
    EXPECT_EQ(level().currentHistory.sceneName, "tally_1");
    EXPECT_EQ(level().currentHistory.entryName, "Default");
    EXPECT_THAT(level().currentHistory.scoreTasks, ElementsAre("a.done"));
    const std::size_t checkpoints = level().historyList.size();

    // The size of the list is the first index past its end.
    controller().historyIndex = static_cast<int>(checkpoints);
    controller().RunHistory();
    EXPECT_EQ(level().currentHistory.name, "mark") << "an index outside changes nothing";
    controller().RecoverHistory(nullptr);

    controller().historyIndex = 0; // "INIT"
    controller().RunHistory();
    // Going back to the first checkpoint replaces the resume point and puts the task back to idle,
    // but neither adds nor removes checkpoints.
    EXPECT_EQ(level().currentHistory.name, "INIT");
    EXPECT_EQ(level().GetTaskDataFromPath("a")->currentStateID, "idle");
    EXPECT_EQ(level().historyList.size(), checkpoints);
}

TEST_F(LevelTaskTest, TheLevelEditingOperationsReshapeTheLevelData)
{
    EXPECT_EQ(controller().GetAllTaskDataWithCurrentStateID("idle").size(), 3u);
    controller().SetSceneDataAsCurrent();
    ASSERT_EQ(level().sceneDataList.size(), 1u);
    EXPECT_EQ(level().sceneDataList[0].playerLocalScale, (Engine::Vector3{-1, 1, 1}));
    controller().DeleteSceneDataAll();
    EXPECT_THAT(level().sceneDataList, IsEmpty());
    // A wrong name is planted first so that the operation has something to change.
    level().launchScene = "elsewhere";
    controller().SetAsLauchScene();
    EXPECT_EQ(level().launchScene, "tally_1");
    controller().DeleteTransitionAll();
    EXPECT_THAT(level().GetTaskDataFromPath("a")->transitionList, IsEmpty());
    level().UpdateAutoTrasitionStateDataAll({}); // the tree is compiled
    controller().DeteteTaskDataAll();
    EXPECT_THAT(level().rootTask.childrenTaskData, IsEmpty());
    // The compiled tree and the file's text take in the emptied tree.
    level().UpdateAutoTrasitionStateDataAll({});
    // ToJson() is compared with a fresh serialization of the record, so text left over from before
    // the deletion would show.
    EXPECT_EQ(level().ToJson(), Engine::JsonRecord::ToJson(level()));
    EXPECT_THAT(level().historyList, IsEmpty());
    EXPECT_EQ(level().currentHistory, StateHistory{});
}

} // namespace
