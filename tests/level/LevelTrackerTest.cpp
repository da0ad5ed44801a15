/*
 * Runs the play time tracker on a clock the test moves by hand and compares what it reports with
 * what it has written to the tracking file. Starting loads the stored record of the current level,
 * pausing and stopping close the running interval, and stopping saves the sum. Failures and hints
 * are saved as they happen, but with the play time of the closed intervals alone. The later tests
 * damage the file or make its writing fail, and check which version of the data survives and what
 * is logged.
 */
#include "level/LevelTracker.h"
#include "engine/core/Files.h"
#include "services/GlobalObject.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{

/// A tracker on a clock the test sets, in a world whose current level is "intro_task" (the first of the game's
/// level list).
class LevelTrackerTest : public Testing::SceneTest
{
protected:
    LevelTrackerTest() : SceneTest("triggers")
    {
        // Called for its effect, not its result: the tests start the tracker without naming a
        // level and rely on a current one. The log is then cleared because the first test compares
        // it in full.
        GlobalObject::Instance();
        log.Clear();
    }

    std::string File() { return Testing::ReadFile(LevelTracker::TrackingFilePath()); }
    // Goes through the static loader and so reads the file, not the tracker's memory. Comparing it
    // with GetPlayTime tells saved time from running time.
    float StoredPlayTime(const std::string& level = "intro_task")
    {
        return LevelTracker::LoadLevelData(level).playTime;
    }
    std::string Path() { return LevelTracker::TrackingFilePath().string(); }

    double now = 0;
    // The lambda reads now at the moment the tracker asks, so assigning to now is all it takes to
    // move the clock.
    LevelTracker tracker{[this] { return now; }};
};

TEST_F(LevelTrackerTest, TheFirstStartOfALevelWritesItsEmptyRecordAndReadsItBack)
{
    tracker.ResetTracking("intro_task");
    tracker.StartTracking();
    // Compared as a whole, so key order, indentation and the missing newline at the end are part
    // of the format.
    EXPECT_EQ(File(), "{\n"
                      "    \"levels\": [\n"
                      "        {\n"
                      "            \"levelName\": \"intro_task\",\n"
                      "            \"data\": {\n"
                      "                \"playTime\": 0,\n"
                      "                \"failRecords\": [],\n"
                      "                \"hintRecords\": []\n"
                      "            }\n"
                      "        }\n"
                      "    ]\n"
                      "}");
    // The order shows the path of the data: the reset finds no file and writes an empty record,
    // and the start then loads that record from disk.
    EXPECT_THAT(log.Texts(Log::Level::Info),
                ElementsAre("No tracking file found at " + Path() + ". Creating new data.",
                            "Saving reset data for intro_task: " + File(), "Reset tracking for intro_task",
                            "Loaded tracking data from " + Path() + ". Levels: 1",
                            "Started tracking for intro_task. Initial playTime: 0, failedCount: 0, hintCount: 0"));
    EXPECT_TRUE(tracker.isTracking());
}

TEST_F(LevelTrackerTest, PausedTimeDoesNotCount)
{
    // The clock starts at 10 to show that intervals are counted and not clock readings: 25 - 10 =
    // 15 s up to the pause.
    now = 10;
    tracker.StartTracking();
    now = 25;
    tracker.PauseTracking();
    tracker.PauseTracking();
    now = 100;
    tracker.ResumeTracking();
    tracker.ResumeTracking();
    // The 75 s between pause and resume are left out, and the new interval is still 0 s long.
    EXPECT_FLOAT_EQ(tracker.GetPlayTime("intro_task"), 15);
    now = 130;
    // 15 s from the first interval plus 130 - 100 = 30 s of the running one.
    EXPECT_FLOAT_EQ(tracker.GetPlayTime("intro_task"), 45) << "live, with the running interval";
    tracker.StopTracking();
    EXPECT_FLOAT_EQ(StoredPlayTime(), 45);
    EXPECT_TRUE(log.Has(Log::Level::Info, "Paused tracking. Current playTime: 15"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "Resumed tracking."));
    EXPECT_TRUE(log.Has(Log::Level::Info, "Stopped tracking. Saved playTime: 45, failedCount: 0, hintCount: 0"));
    auto texts = log.Texts(Log::Level::Info);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Resumed tracking."), 1) << "a second resume changes nothing";

    // A later visit goes on from the stored time.
    LevelTracker again([this] { return now; });
    now = 200;
    again.StartTracking();
    now = 201.5;
    // 45 stored plus 201.5 - 200 = 1.5. The time from 130 to 200, when neither tracker ran, is not
    // counted.
    EXPECT_FLOAT_EQ(again.GetPlayTime("intro_task"), 46.5f);
}

TEST_F(LevelTrackerTest, FailuresAndHintsAreSavedWithThePlayTimeUpToTheLastStartAndCountedByNameAndStatus)
{
    tracker.RecordFail("fall");
    EXPECT_FALSE(std::filesystem::exists(LevelTracker::TrackingFilePath())) << "not tracking: ignored";

    tracker.StartTracking();
    now = 5;
    tracker.RecordFail("fall");
    EXPECT_TRUE(log.Has(Log::Level::Info, "Preparing to save for intro_task: playTime=0, failed=[fall: 1], hint=[]"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "Recorded failure: fall. Total failed count: 1"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "Successfully saved tracking data to " + Path()));
    // The clock stands at 5, yet 0 is stored: the interval is still open and would be counted
    // twice if it were saved now and again at the stop.
    EXPECT_FLOAT_EQ(StoredPlayTime(), 0) << "the running interval is not saved";
    tracker.RecordFail("fall");
    tracker.RecordFail("drown");
    // Hints are counted by name and status together, so "key" gets two records, used with 2 and
    // shown with 1. Failures go by name alone.
    tracker.RecordHint("key", "used");
    tracker.RecordHint("key", "shown");
    tracker.RecordHint("key", "used");
    EXPECT_TRUE(log.Has(Log::Level::Info, "Recorded hint: key - used. Total hint count: 3"));
    EXPECT_TRUE(log.HasSubstring(Log::Level::Info, "failed=[fall: 2, drown: 1], hint=[key (used): 2, key (shown): 1]"));
    now = 8;
    tracker.StopTracking();

    const LevelTracker::LevelRecord stored = LevelTracker::LoadLevelData("intro_task");
    // The whole stretch from 0 to 8 is there once, undisturbed by the saves made in between.
    EXPECT_FLOAT_EQ(stored.playTime, 8);
    ASSERT_EQ(stored.failRecords.size(), 2u);
    EXPECT_EQ(stored.failRecords[0].count, 2);
    ASSERT_EQ(stored.hintRecords.size(), 2u);
    EXPECT_EQ(stored.hintRecords[1].status, "shown");
    // The total adds up the counts and not the records: fall 2 + drown 1 = 3 from two records.
    EXPECT_EQ(tracker.GetFailedCount("intro_task"), 3) << "stored, once not tracking";
    EXPECT_EQ(tracker.GetHintCount("intro_task"), 3);
    EXPECT_FLOAT_EQ(tracker.GetPlayTime("demo_task"), 0) << "another level without an entry";
}

TEST_F(LevelTrackerTest, AnUnreadableFileGivesNewDataAndIsKeptAside)
{
    // One text that does not parse, one without levels and one whose levels are not a list; all
    // three must end in the same way.
    for (const char* text : {"{ not json", "{}", "{\"levels\": 3}"})
    {
        log.Clear();
        Engine::Files::Remove(LevelTracker::TrackingFilePath());
        ASSERT_TRUE(Engine::Files::WriteText(LevelTracker::TrackingFilePath(), text));
        // With a previous version at hand the loader would go on from that one, as the next test
        // shows, instead of returning new data.
        std::filesystem::remove(Engine::Files::PreviousVersion(LevelTracker::TrackingFilePath()));
        EXPECT_THAT(LevelTracker::LoadTrackingData().levels, IsEmpty()) << text;
        EXPECT_TRUE(
            log.Has(Log::Level::Warning, "Tracking data at " + Path() + " was empty or invalid. Returning new data."))
            << text;
        EXPECT_FALSE(std::filesystem::exists(LevelTracker::TrackingFilePath())) << "kept aside: " << text;
    }
    std::size_t keptAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        keptAside += entry.path().filename().string().starts_with("level_tracking_data.json.corrupt-");
    // Three damaged files in quick succession leave three kept files, so their names must not
    // collide.
    EXPECT_EQ(keptAside, 3u);
}

TEST_F(LevelTrackerTest, ADamagedFileGoesOnFromItsPreviousVersionWhichTheDamageNeverReplaces)
{
    tracker.StartTracking();
    now = 7;
    tracker.StopTracking();
    const std::string good = File();
    // The write that follows goes through the file layer, which turns the good file into the
    // previous version before the damaged text takes its place.
    const auto tracking = LevelTracker::TrackingFilePath();
    // The newest version is damaged (say, a disk that lost its last write); the one before is good.
    ASSERT_TRUE(Engine::Files::WriteText(tracking, std::string(64, '\0')));
    log.Clear();

    // Only reading: the previous version takes the damaged file's place.
    EXPECT_FLOAT_EQ(tracker.GetPlayTime("intro_task"), 7);
    const auto errors = log.Texts(Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("The tracking file " + Path() + " is unusable (not valid JSON: "));
    EXPECT_THAT(errors[0], HasSubstr("; it is kept as " + Path() + ".corrupt-"));
    EXPECT_THAT(errors[0], HasSubstr(" and tracking goes on from its previous version"));
    // After the repair both the file and its previous version hold the good text, so the next save
    // has a good file to rotate.
    EXPECT_EQ(File(), good);
    EXPECT_EQ(Testing::ReadFile(Engine::Files::PreviousVersion(tracking)), good);

    // The next run finds the good record, and its saves never rotate the damage into the previous version.
    log.Clear();
    tracker.StartTracking();
    now = 10;
    tracker.StopTracking();
    // 7 s restored plus 10 - 7 = 3 s of the new interval.
    EXPECT_FLOAT_EQ(StoredPlayTime(), 10);
    EXPECT_EQ(Testing::ReadFile(Engine::Files::PreviousVersion(tracking)), good);
    EXPECT_THAT(log.Texts(Log::Level::Error), IsEmpty());
}

TEST_F(LevelTrackerTest, AFailedWriteIsLoggedAndLeavesThePreviousFile)
{
    tracker.StartTracking();
    now = 3;
    tracker.StopTracking();
    const std::string before = File();
    log.Clear();

    tracker.StartTracking();
    const auto tracking = LevelTracker::TrackingFilePath();
    // The hook runs in the middle of a write and removes the temporary file, so the step that puts
    // it in place of the real one fails. It refers to the local variable tracking and has to be
    // taken out again before the test returns.
    Engine::Files::SetMidWriteHookForTests([&] { std::filesystem::remove(tracking.string() + ".tmp"); });
    tracker.RecordFail("fall");
    tracker.ResetTracking("demo_task");
    Engine::Files::SetMidWriteHookForTests({});
    const auto errors = log.Texts(Log::Level::Error);
    // One error for the recorded failure and one for the reset, which save separately.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("Failed to save tracking data to " + Path() + ": cannot replace"));
    EXPECT_EQ(errors[1], errors[0]) << "the reset's write fails the same way";
    EXPECT_FALSE(log.HasSubstring(Log::Level::Info, "Successfully saved"));
    // The new text goes to a temporary file first, so a write that fails half way leaves the old
    // contents untouched.
    EXPECT_EQ(File(), before);
}

} // namespace
