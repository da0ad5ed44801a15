/*
 * Checks how level data is written to its file, read back, repaired after damage, reset and
 * restored from snapshots, and how task definitions are validated. Saves go through a background
 * writer, and the file layer keeps the version before the current one; tests flush before they
 * tamper with a file and then look at three places: the file, its previous version and the copy
 * set aside. Loading picks between the file, the previous version and the data already in memory,
 * here called the asset. A second fixture slows each fsync down, to time frames during saves and
 * to kill a saving process at arbitrary moments.
 */
#include "engine/core/Files.h"
#include "engine/core/JsonRecord.h"
#include "leveldata/LevelTestSupport.h"
#include "support/FileFaults.h"

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

using Engine::Files;
using Engine::Log;
using Oskelle::LevelData;
using Oskelle::StateHistory;
using Oskelle::TaskData;

namespace
{

using Strings = std::vector<std::string>;

/// "PARENT.dark && PARENT.dark && ..." with 201 terms.
std::string LongChain()
{
    std::string chain = "PARENT.dark";
    // Starts at 1 because the first term is already there: 1 + 200 = 201 terms.
    for (int i = 1; i < 201; ++i)
        chain += " && PARENT.dark";
    return chain;
}

class LevelDataFile : public Testing::LevelTest
{
protected:
    /// The small tree of the golden file.
    void Small()
    {
        // These values are compared byte for byte with small_level.json, so a change here needs
        // the same change there.
        level.launchScene = "demo_1";
        level.status = 1;
        level.seed = 42;
        level.rootTask.states = {{.stateID = "actived"}};
        level.rootTask.prevStateID = level.rootTask.currentStateID = "actived";
        Task("room", {"dark", "lit:score"});
        At("room").currentStateID = "lit";
        Add("room", {.prevStateID = "dark", .nextStateID = "lit", .mutual = true});
        level.scoreTasks = {"room.lit"};
        level.holdItems = {{.path = "inventory1", .color = {1, 0.5f, 0.25f, 1}, .iconfileName = "key"}};
        level.sceneDataList = {
            {.sceneName = "demo_1", .playerLocalPosition = {1.5f, -2, 0}, .playerLocalScale = {-1, 1, 1}}};
        // Comes last because the snapshot takes over the states and the score as they stand at
        // this point.
        level.currentHistory =
            level.CreateHistory("room.lit", "demo_1", "Default", nullptr, &level.scoreTasks, nullptr, nullptr);
    }

    /// Damage done to the file from outside, once the game's writes are on disk.
    static void Overwrite(const std::filesystem::path& file, const std::string& text)
    {
        // Without this a save still waiting in the writer could land on top of the damage.
        Files::FlushBackgroundWrites();
        // A plain stream goes around the file layer, so the damaged text replaces the file without
        // turning the old one into the previous version.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    /// The file a corrupt level data file was moved to.
    std::filesystem::path Aside() const
    {
        // The part of the name after the prefix varies, so the directory is searched. An empty
        // path means that nothing was set aside, which callers must check.
        for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
            if (entry.path().filename().string().starts_with("test_level.json.corrupt-"))
                return entry.path();
        return {};
    }
};

TEST_F(LevelDataFile, FileIsTheCompactRecordInDeclarationOrder)
{
    Small();
    level.Save();
    EXPECT_EQ(level.FilePath(), data.File("test_level.json"));
    // A byte comparison, which pins field order and number format and not just the values.
    EXPECT_EQ(Testing::ReadFile(level.FilePath()), Testing::ReadFile(Testing::Fixture("leveldata/small_level.json")));

    // Read back into a fresh asset of the same version, every field comes back.
    LevelData again;
    // The name determines the file, so the fresh object needs the same one to find what was saved.
    again.name = "test_level";
    again.Load();
    EXPECT_EQ(again.ToJson(), level.ToJson());
    EXPECT_EQ(again.rootTask, level.rootTask);
    EXPECT_EQ(again.holdItems, level.holdItems);
}

TEST_F(LevelDataFile, FirstLoadWritesTheAsset)
{
    Small();
    // With no file on disk, loading leaves the level as it is and writes it out. That is the
    // normal first run, so nothing is logged.
    level.Load();
    EXPECT_EQ(Testing::ReadFile(level.FilePath()), level.ToJson());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LevelDataFile, FileOfTheSameVersionIsReadOverTheAsset)
{
    Small();
    // Progress from an earlier run; the file lacks launchScene, which keeps the asset's value.
    Overwrite(level.FilePath(), R"({"version":"1.0.0","status":2,"rootTask":{"states":[{"stateID":"actived"}],)"
                                R"("childrenTaskData":[{"taskID":"room","currentStateID":"dark"}]}})");
    level.launchScene = "asset_scene";
    level.Load();
    // The file's 2 wins over the asset's 1, as the versions agree.
    EXPECT_EQ(level.status, 2);
    EXPECT_EQ(level.launchScene, "asset_scene");
    // The file carries the whole tree: its tree replaces the asset's, fields missing in a node at defaults.
    ASSERT_EQ(level.rootTask.childrenTaskData.size(), 1u);
    EXPECT_EQ(At("room").currentStateID, "dark");
    // Small() gave room two states, but the node in the file lists none. Nodes are not merged with
    // the asset's.
    EXPECT_TRUE(At("room").states.empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LevelDataFile, FileOfAnotherVersionIsReplacedByTheAsset)
{
    // The version is looked for in the raw text and not in the parsed record, which is why spacing
    // matters in the second entry.
    const char* files[] = {
        R"({"version":"0.9.0","status":2})",
        R"({"version": "1.0.0","status":2})", // a space after the colon reads as another version
    };
    Small();
    for (const char* text : files)
    {
        Overwrite(level.FilePath(), text);
        level.Load();
        // The 2 from the file is ignored and the level keeps its own 1, which also leaves it
        // unchanged for the second round.
        EXPECT_EQ(level.status, 1) << text;
        EXPECT_EQ(Testing::ReadFile(level.FilePath()), level.ToJson()) << text;
        // A readable record of another version is progress of its own: it becomes the previous version.
        EXPECT_EQ(Testing::ReadFile(Files::PreviousVersion(level.FilePath())), text);
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LevelDataFile, VersionIsTheTextBehindTheMarker)
{
    struct Case
    {
        const char* json;
        // Empty text and no value mean different things to the loader: the first differs from
        // "1.0.0" and counts as another version, the second means no version at all and counts as
        // damage.
        std::optional<std::string> version;
    };
    const Case cases[] = {
        {R"({"version":"1.0.0","seed":1})", "1.0.0"},
        {R"({"launchScene":"x","version":"2"})", "2"},
        {R"({"version": "1.0.0"})", ""},
        {R"({"version":1})", std::nullopt},
        {R"({"version":")", std::nullopt},
        {R"({"version":)", std::nullopt},
        {R"({})", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelData::ExtractVersionFromJson(c.json), c.version) << c.json;
}

TEST_F(LevelDataFile, CorruptFileIsKeptAsideAndTheLevelGoesOnFromThePreviousVersion)
{
    Small();
    level.Save();
    Files::FlushBackgroundWrites(); // written before the next change, not replaced by it while waiting
    // Copied into a string of its own, because the level changes right after this.
    const std::string good(level.ToJson());
    At("room").currentStateID = "dark";
    level.Save(); // the good version above is now the previous one
    // Cut off in the middle of the tree, but with the right version at the front, so it is the
    // parser and not the version check that has to reject it.
    const std::string corrupt = R"({"version":"1.0.0","status":2,"rootTask":{"taskID":)";
    Overwrite(level.FilePath(), corrupt);

    level.Load();
    EXPECT_EQ(level.ToJson(), good);
    // The recovered text is also put back as the current file, so the next load finds it in order.
    EXPECT_EQ(Testing::ReadFile(level.FilePath()), good);
    std::filesystem::path aside = Aside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(Testing::ReadFile(aside), corrupt);
    auto errors = log.Texts(Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The parser's own words stand in the middle of the message and are not pinned, so the start
    // and the end are compared separately.
    EXPECT_TRUE(
        errors[0].starts_with("The level data file " + level.FilePath().string() + " is unusable (not valid JSON: "))
        << errors[0];
    EXPECT_TRUE(
        errors[0].ends_with("); it is kept as " + aside.string() + " and the level goes on from its previous version"))
        << errors[0];
}

TEST_F(LevelDataFile, CorruptFileWithoutAGoodPreviousVersionGoesOnFromTheAsset)
{
    Small();
    const std::string asset(level.ToJson());
    // Valid JSON of the right version, but with text where a number belongs.
    Overwrite(level.FilePath(), R"({"version":"1.0.0","status":"two"})");
    level.Load();
    // Nothing of the rejected record may remain in the level, not even the fields that came before
    // the bad one.
    EXPECT_EQ(level.ToJson(), asset);
    EXPECT_EQ(Testing::ReadFile(level.FilePath()), asset);
    std::filesystem::path aside = Aside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(log.Texts(Log::Level::Error),
              Strings{"The level data file " + level.FilePath().string() +
                      " is unusable (not a level record: status: expected a 32-bit integer); it is kept as " +
                      aside.string() + " and the level goes on from the level's built-in data"});

    // A previous version of another version is not used either.
    log.Clear();
    // The second write turns this text into the previous version. It is readable, but its version
    // 0.1 rules it out, so the asset is what remains.
    Files::WriteText(level.FilePath(), R"({"version":"0.1","status":2})");
    Files::WriteText(level.FilePath(), R"({"version":"1.0.0","rootTask":[]})");
    level.Load();
    EXPECT_EQ(level.ToJson(), asset);
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "the level goes on from the level's built-in data"));
}

TEST_F(LevelDataFile, AFileWithoutAReadableRecordIsDamageAndNeverBecomesThePreviousVersion)
{
    std::u16string utf16 = u"{\"version\":\"1.0.0\",\"status\":2}";
    struct Case
    {
        const char* name;
        // A std::string, since some of the texts contain zero bytes that would end a C string
        // early.
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not valid JSON: "},
        {"zeros", std::string(4096, '\0'), "not valid JSON: "},
        {"random", "\x8f\x13\xfe\xa0{\"\x01", "not valid JSON: "},
        {"UTF-16", std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2), "not valid JSON: "},
        {"no version", R"({"status":2})", "not a level record: it has no version"},
        {"another document", R"([{"version":"1.0.0"}])", "not a level record: it has no version"},
        {"a number for the version", R"({"version":1})", "not a level record: it has no version"},
    };
    Small();
    level.Save();
    At("room").currentStateID = "dark";
    const std::string good(level.ToJson());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Moves the level away from the good text, which has room in dark, so the comparison after
        // loading cannot succeed by accident.
        At("room").currentStateID = "lit";
        level.status = 1;
        // The order counts: writing the current file rotates the old one into the previous
        // version, so the good text is put there afterwards, and the damage comes last, around the
        // file layer.
        Files::WriteText(level.FilePath(), "{\"version\":\"1.0.0\"}");
        Files::WriteText(Files::PreviousVersion(level.FilePath()), good);
        Overwrite(level.FilePath(), c.text);

        level.Load();
        EXPECT_EQ(level.ToJson(), good) << "the level goes on from the previous version";
        EXPECT_EQ(Testing::ReadFile(Files::PreviousVersion(level.FilePath())), good) << "the previous version stays";
        std::filesystem::path aside = Aside();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(Testing::ReadFile(aside), c.text);
        auto errors = log.Texts(Log::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("The level data file " + level.FilePath().string() + " is unusable (" +
                                          c.reason))
            << errors[0];
        EXPECT_TRUE(errors[0].ends_with("it is kept as " + aside.string() +
                                        " and the level goes on from its previous version"))
            << errors[0];
        // Otherwise the search in the next round could find this copy instead of its own.
        std::filesystem::remove(aside);
    }
}

TEST_F(LevelDataFile, AnUnreadableFileIsKeptAsideAndNotWrittenOver)
{
    Small();
    level.Save();
    Files::FlushBackgroundWrites(); // on disk before the next save, which would otherwise replace it unwritten
    const std::string good(level.ToJson());
    At("room").currentStateID = "dark";
    // The file now has room in dark and the previous version has it in lit, which lets the checks
    // tell the two apart.
    level.Save();
    const std::string newest(level.ToJson());
    At("room").currentStateID = "lit";
    {
        // The fault lasts as long as this block, so the kept file can be read normally afterwards.
        Testing::FileFaults faults;
        // EACCES is what becomes "Permission denied" in both messages below.
        faults.FailOpenForReading(level.FilePath(), EACCES);
        level.Load();
    }
    EXPECT_EQ(level.ToJson(), good);
    std::filesystem::path aside;
    // A file that cannot be read gets another prefix than a corrupt one, so Aside() would not find
    // it.
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        if (entry.path().filename().string().starts_with("test_level.json.unreadable-"))
            aside = entry.path();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(Testing::ReadFile(aside), newest);
    EXPECT_EQ(log.Texts(Log::Level::Error),
              (Strings{"cannot read " + level.FilePath().string() + ": Permission denied",
                       "The level data file " + level.FilePath().string() +
                           " is unusable (it cannot be read: Permission denied); it is kept as " + aside.string() +
                           " and the level goes on from its previous version"}));
    // Play goes on and saves; the unreadable bytes stay where they were put.
    level.Trigger(&At("room"), "dark", true);
    EXPECT_EQ(Testing::ReadFile(aside), newest);
    // Loading put the good text back as the current file, and the save made by the change then
    // rotated it into the previous version.
    EXPECT_EQ(Testing::ReadFile(Files::PreviousVersion(level.FilePath())), good);
}

TEST_F(LevelDataFile, AssetsAreLevelRecordsWithComments)
{
    auto asset = LevelData::FromAsset("intro_task", R"({
        // a designer's note
        "launchScene": "intro_1",
        "rootTask": {"childrenTaskData": [{"taskID": "door", "states": [{"stateID": "shut"}]}]}
    })");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->name, "intro_task");
    // The asset gives neither a version nor a tag for its state, so both come from the defaults.
    EXPECT_EQ(asset->version, "1.0.0");
    EXPECT_EQ(asset->launchScene, "intro_1");
    EXPECT_EQ(asset->GetTaskDataFromPath("door")->states.at(0).tag, "default");

    // A wrong type deep in the tree yields no level at all instead of a partial one, and the
    // message names the path to the field.
    EXPECT_FALSE(LevelData::FromAsset("broken", R"({"rootTask":{"states":"shut"}})"));
    EXPECT_TRUE(
        log.Has(Log::Level::Error,
                "The level data asset broken is unusable: not a level record: rootTask.states: expected an array"));
    EXPECT_FALSE(LevelData::LoadAssetFile(data.File("missing.json")));
}

TEST_F(LevelDataFile, ResetPutsEveryTaskInItsFirstStateAndStartsTheHistoryOver)
{
    Task("room", {"dark", "lit"});
    Task("room/door", {"shut", "open"});
    // The condition holds just while room is dark, so it becomes true through the reset itself.
    Add("room/door",
        {.prevStateID = "shut", .nextStateID = "open", .triggerType = TaskData::Auto, .condition = "PARENT.dark"});
    // Both tasks are moved off their first states, so that the reset has work to do.
    At("room").currentStateID = "lit";
    At("room/door").currentStateID = "open";
    level.launchScene = "demo_1";
    level.status = 2;
    level.historyList = {{.name = "old"}, {.name = "older"}};
    level.scoreTasks = {"room.lit"};
    level.holdItems = {{.path = "inventory1"}};
    level.sceneDataList = {{.sceneName = "demo_1"}};

    // The order inside matters: tasks go to their first states, the first checkpoint is taken from
    // the settled tree, and the result is written.
    level.ResetData();
    // The root had no states and gets "actived"; the door settles from shut to open.
    EXPECT_EQ(level.rootTask.states, (std::vector<TaskData::State>{{"actived", "default"}}));
    EXPECT_EQ(At("room").currentStateID, "dark");
    EXPECT_EQ(At("room").prevStateID, "dark");
    EXPECT_EQ(At("room/door").currentStateID, "open");
    // The door passed through shut on its way to open, so its previous state differs from its
    // current one, unlike that of room.
    EXPECT_EQ(At("room/door").prevStateID, "shut");
    EXPECT_EQ(level.status, -1);
    EXPECT_TRUE(level.scoreTasks.empty() && level.holdItems.empty() && level.sceneDataList.empty());
    ASSERT_EQ(level.historyList.size(), 1u);
    // The checkpoint and the resume point are equal but separate objects, so a later change to one
    // leaves the other alone.
    EXPECT_EQ(level.historyList[0], level.currentHistory);
    EXPECT_NE(&level.historyList[0], &level.currentHistory);
    EXPECT_EQ(level.currentHistory.name, "INIT");
    EXPECT_EQ(level.currentHistory.sceneName, "demo_1");
    EXPECT_EQ(level.currentHistory.entryName, "Default");
    // An entry reads path.previous;path.current. The root has an empty path, so its entry begins
    // with the dot, and the door's entry records its move from shut to open.
    EXPECT_EQ(level.currentHistory.stateIDs,
              (Strings{".actived;.actived", "room.dark;room.dark", "room/door.shut;room/door.open"}));
    EXPECT_EQ(Testing::ReadFile(level.FilePath()), level.ToJson());
}

TEST_F(LevelDataFile, SnapshotsRecordStatesBreadthFirstAndCopyTheLists)
{
    level.rootTask.states = {{.stateID = "actived"}};
    level.rootTask.prevStateID = level.rootTask.currentStateID = "actived";
    Task("room", {"lit", "idle"});
    Task("room/door", {"shut", "open"});
    // Changes the current state alone, so the two halves of each entry differ and a mix-up of
    // previous and current would show.
    At("room").currentStateID = "idle";
    At("room/door").currentStateID = "open";
    std::vector<Oskelle::SceneData> scenes{{.sceneName = "s", .playerLocalPosition = {1, 2, 3}, .touchPos = {4, 5, 6}}};
    Strings score{"room.idle"};
    std::vector<Oskelle::HoldItem> held{{.path = "inventory2", .color = {0, 1, 0, 1}, .iconfileName = "gem"}};

    StateHistory h = level.CreateHistory("cp", "scene", "Default", &scenes, &score, &held, nullptr);
    EXPECT_EQ(h.stateIDs, (Strings{".actived;.actived", "room.lit;room.idle", "room/door.shut;room/door.open"}));
    EXPECT_EQ(h.scoreTasks, score);
    EXPECT_EQ(h.holdItems, held);
    ASSERT_EQ(h.sceneDataList.size(), 1u);
    EXPECT_EQ(h.sceneDataList[0].playerLocalPosition, Engine::Vector3(1, 2, 3));
    // The marker's place is not part of a snapshot: (4, 5, 6) goes in and the origin comes out,
    // while the player's placement is kept.
    EXPECT_EQ(h.sceneDataList[0].touchPos, Engine::Vector3());
    // State entries passed in are used as they are instead of being read from the tree, and a null
    // list gives an empty one.
    StateHistory given = level.CreateHistory("x", "", "", nullptr, nullptr, nullptr, &score);
    EXPECT_EQ(given.stateIDs, score);
    EXPECT_TRUE(given.sceneDataList.empty() && given.scoreTasks.empty() && given.holdItems.empty());

    std::vector<StateHistory> list{{.name = "a"}, {.name = "cp"}, {.name = "b"}};
    // A checkpoint whose name is already in the list replaces the old one at its place, here index
    // 1, and the length stays 3. A new name is appended, as the next push shows.
    EXPECT_TRUE(LevelData::PushHistory(h, list));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], h);
    LevelData::PushHistory({.name = "c"}, list);
    EXPECT_EQ(list.back().name, "c");

    auto copies = level.DeepCopyHistoryList({h});
    EXPECT_EQ(copies.at(0).stateIDs, h.stateIDs);
    EXPECT_TRUE(LevelData::CompareStateIDs(copies[0].stateIDs, h.stateIDs));
    EXPECT_FALSE(LevelData::CompareStateIDs(h.stateIDs, score));
}

TEST_F(LevelDataFile, RecoveringASnapshotRestoresStatesPlacementsAndScore)
{
    Task("room", {"dark", "lit"});
    Task("room/door", {"shut", "open"});
    Task("hall", {"idle", "busy"});
    level.holdItems = {{.path = "inventory1"}};
    // The entries are out of tree order on purpose, as each one is matched by its path.
    StateHistory h{.name = "cp",
                   .scoreTasks = {"room.lit"},
                   .stateIDs = {"room/door.open;room/door.shut", "room.lit", "room.dark;room.lit", "hall.busy;h"},
                   .sceneDataList = {{.sceneName = "s", .playerLocalScale = {-1, 1, 1}, .touchPos = {7, 7, 7}}}};
    level.RecoverHistory(h);
    // "room.lit" has no ";" and is skipped; the next entry for room is taken.
    EXPECT_EQ(At("room").prevStateID, "dark");
    EXPECT_EQ(At("room").currentStateID, "lit");
    EXPECT_EQ(At("room/door").prevStateID, "open");
    // The snapshot is applied as written, even where it reverses the order of the task's states.
    EXPECT_EQ(At("room/door").currentStateID, "shut");
    // An entry whose second half is shorter than the path is malformed: the task keeps its states.
    EXPECT_EQ(At("hall").currentStateID, "idle");
    EXPECT_TRUE(
        log.Has(Log::Level::Warning, "The history entry hall.busy;h of cp is malformed; hall keeps its states"));
    EXPECT_EQ(level.scoreTasks, Strings{"room.lit"});
    ASSERT_EQ(level.sceneDataList.size(), 1u);
    EXPECT_EQ(level.sceneDataList[0].playerLocalScale, Engine::Vector3(-1, 1, 1));
    // The 7s of the snapshot are dropped on the way back as well.
    EXPECT_EQ(level.sceneDataList[0].touchPos, Engine::Vector3());
    // The snapshot holds no items, and still the level's own one remains: recovering leaves held
    // items alone.
    EXPECT_EQ(level.holdItems.size(), 1u);
    // A task the snapshot does not mention keeps its states; the root has no entry either.
    level.RecoverHistory({.stateIDs = {"room.lit;room.dark"}});
    EXPECT_EQ(At("room/door").currentStateID, "shut");
    EXPECT_EQ(At("room").currentStateID, "dark");
    // Recovering changes memory alone, and saving is left to the caller.
    EXPECT_FALSE(std::filesystem::exists(level.FilePath()));
}

TEST_F(LevelDataFile, SettlingAfterARecoveredSnapshotReadsItsStates)
{
    Task("lamp", {"off", "on"});
    Task("fan", {"still", "spinning"});
    Add("fan", {.prevStateID = "still", .nextStateID = "spinning", .triggerType = TaskData::Auto, .condition = "lamp.on"});
    // From here on the level's writes are collected in writes, so the last text can be compared
    // without a file.
    WritesInMemory();
    // This first pass settles the tree with the lamp off. It also gives the level a chance to
    // remember states, which the recovery below must bring up to date.
    level.UpdateAutoTrasitionStateDataAll({});
    ASSERT_EQ(level.GetTaskDataFromPath("fan")->currentStateID, "still");
    level.RecoverHistory({.stateIDs = {"lamp.off;lamp.on"}});
    // The recovery has switched the lamp on behind the settling, so a pass that relied on what it
    // knew from before would leave the fan still.
    level.UpdateAutoTrasitionStateDataAll({});
    EXPECT_EQ(level.GetTaskDataFromPath("fan")->currentStateID, "spinning");
    // The saved text must show the recovered states too, and not text kept from the earlier pass.
    EXPECT_EQ(writes.back(), Engine::JsonRecord::ToJson(level));
}

TEST_F(LevelDataFile, TaskChecksReportTheFirstProblem)
{
    // Conditions name tasks relative to the parent: for room/door, "key.taken" means room/key and
    // PARENT means room.
    Task("room", {"dark"});
    Task("room/key", {"hidden", "taken"});
    struct Case
    {
        std::vector<TaskData::State> states;
        std::string current;
        std::vector<TaskData::Transition> transitions;
        const char* error; // empty: valid
    };
    using T = TaskData::Transition;
    // In the duplicate case the names are reported in the order in which they first repeat, and
    // once each: a, b, b, a, b, c gives b, then a. "<prev>" is accepted as a target without being
    // a state, but the source of a transition must exist.
    const Case cases[] = {
        {{{"shut"}, {"open"}}, "shut", {{.prevStateID = "shut", .nextStateID = "<prev>"}}, ""},
        {{{"shut"}, {"open"}}, "ajar", {}, "Invalid Current State ID : ajar"},
        {{{"a"}, {"b"}, {"b"}, {"a"}, {"b"}, {"c"}}, "a", {}, "Erorr: Duplicate state names found:\nb\na\n"},
        {{{"shut"}, {"open"}},
         "shut",
         {{.prevStateID = "shut", .nextStateID = "open", .condition = "key.taken && PARENT.lit"}},
         "Invalid condition : room/door.shut.conditoin = key.taken && PARENT.lit"},
        // The reverse of a mutual transition is checked with its own condition, from its own source state.
        {{{"shut"}, {"open"}},
         "shut",
         {{.prevStateID = "shut",
           .nextStateID = "open",
           .mutual = true,
           .condition = "key.taken",
           .condition1 = "ghost"}},
         "Invalid condition : room/door.open.conditoin = ghost"},
        {{{"shut"}, {"open"}},
         "shut",
         {{.prevStateID = "shut", .nextStateID = "open", .condition = "THIS._prev_equal || PARENT.dark"}},
         ""},
        // What the game cannot parse fails the check, even without a name in it; a long flat chain parses.
        {{{"shut"}, {"open"}},
         "shut",
         {{.prevStateID = "shut", .nextStateID = "open", .condition = "(((("}},
         "Invalid condition : room/door.shut.conditoin = (((("},
        {{{"shut"}, {"open"}},
         "shut",
         {{.prevStateID = "shut", .nextStateID = "open", .condition = "key.taken &&"}},
         "Invalid condition : room/door.shut.conditoin = key.taken &&"},
        {{{"shut"}, {"open"}}, "shut", {{.prevStateID = "shut", .nextStateID = "open", .condition = LongChain()}}, ""},
        {{{"shut"}, {"open"}},
         "shut",
         {{.prevStateID = "shut", .nextStateID = "ajar"}},
         "Invalid state in transitionList : room/door.ajar"},
        {{{"shut"}, {"open"}},
         "shut",
         {{.prevStateID = "ajar", .nextStateID = "<prev>"}},
         "Invalid state in transitionList : room/door.ajar"},
    };
    for (const Case& c : cases)
    {
        // The same node is used for all cases, so its states, current state and transitions are
        // each replaced.
        TaskData& door = Task("room/door", {});
        door.states = c.states;
        door.currentStateID = c.current;
        door.transitionList = c.transitions;
        log.Clear();
        bool valid = level.CheckValidTaskData(&door);
        EXPECT_EQ(valid, std::string(c.error).empty()) << c.error;
        // The whole list of errors is compared, so a second message for the same task would fail
        // the case as well.
        EXPECT_EQ(log.Texts(Log::Level::Error), std::string(c.error).empty() ? Strings{} : Strings{c.error});
    }
    log.Clear();
    EXPECT_FALSE(level.CheckValidTaskData(nullptr));
    EXPECT_EQ(log.Texts(Log::Level::Error), Strings{"Invalid Task ID : "});
    EXPECT_FALSE(LevelData::CheckValidCurrentStateID(nullptr));
    // An empty condition is valid, but not for a null task.
    EXPECT_TRUE(level.CheckValidCondition(&At("room/key"), ""));
    EXPECT_FALSE(level.CheckValidCondition(nullptr, ""));

    // The checks run over mutual reverses, so the dead-lock error shows up there too.
    TaskData& door = Task("room/door", {"shut", "open"});
    // With the key taken both directions apply at once, so the door could swing between its states
    // without settling. This is logged as an error, yet the check still returns true.
    door.transitionList = {T{.prevStateID = "shut",
                             .nextStateID = "open",
                             .triggerType = TaskData::Auto,
                             .mutual = true,
                             .condition = "key.taken",
                             .condition1 = "key.taken"}};
    log.Clear();
    EXPECT_TRUE(level.CheckValidTaskData(&door));
    EXPECT_EQ(log.Texts(Log::Level::Error),
              Strings{"room/door:transition: open<->shutis auto mutal trigger that may caluse dead lock "});
}

} // namespace

namespace
{

/// A disk whose every fsync takes 30 ms, as a phone's durable write does: the file layer's calls go through the
/// fault shim, and the writes of the level data file wait on the writer thread.
class SlowDiskLevel : public Testing::LevelTest
{
protected:
    SlowDiskLevel()
    {
        // Set before the tasks are built, so any sync from then on is slow.
        disk.DelayEvery(Testing::FileFaults::Call::Fsync, std::chrono::milliseconds(30));
        Task("lever", {"off", "on"});
        Add("lever", {.prevStateID = "off", .nextStateID = "on", .mutual = true});
        // Two hundred extra tasks give each save a text of some size to build and write.
        for (int i = 0; i < 200; ++i)
            Task("room/t" + std::to_string(i), {"idle", "done:score"});
    }
    // This body runs before the members are destroyed, so waiting writes are finished while the
    // fault shim still exists.
    ~SlowDiskLevel() override { Files::FlushBackgroundWrites(); }

    Testing::FileFaults disk;

    /// Flips the lever, which changes one state and saves the level.
    void Flip()
    {
        // The target alternates because a request for the state a task is already in changes
        // nothing.
        on = !on;
        ASSERT_TRUE(level.Trigger(&level.rootTask, on ? "lever.on" : "lever.off", false));
    }
    bool on = false;
};

TEST_F(SlowDiskLevel, AStateChangeEveryFrameKeepsEveryFrameShortAndTheFileEndsAtTheLastState)
{
    // A frame that waited for the disk would take an fsync's 30 ms in every run; on a busy machine a frame of
    // one run may lose its processor for as long, so the best of three runs of 40 frames is held to the goal.
    double best = 1e9;
    // Stops at the first run that meets the goal, so further runs are spent only on a busy
    // machine.
    for (int run = 0; run < 3 && best >= 16.7; ++run)
    {
        double longest = 0;
        for (int frame = 0; frame < 40; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            Flip();
            // Inside the timed part, since a frame that saves has to pay for this call too.
            Files::ReportBackgroundWrites();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            // The slowest frame stands for its run, because a single long wait is what the test
            // looks for and an average would hide it.
            longest = std::max(longest, took.count());
        }
        best = std::min(best, longest);
    }
    EXPECT_LT(best, 16.7) << "a frame waited for the disk";
    // The last states may still be waiting in the writer, so the file is compared after the flush.
    Files::FlushBackgroundWrites();
    EXPECT_EQ(Testing::ReadFile(level.FilePath()), level.ToJson());
}

TEST_F(SlowDiskLevel, KilledAtAnyMomentTheFileIsAWholeStateTheLevelReached)
{
    // Each round a child plays changes, numbering them in the level's seed, and is killed at a random moment;
    // the file must then read as a whole level, one the child handed over, and never an older one than the
    // last the child had flushed.
    level.seed = -1;
    // Gives the first round a complete file, in case the child is killed before its first save
    // reaches the disk.
    ASSERT_TRUE(Files::WriteText(level.FilePath(), level.ToJson()));
    // A fixed start makes the sequence of delays the same in each run of the test, although the
    // exact moment of the kill still depends on scheduling.
    std::uint32_t random = 12345;
    int flushed = -1;
    for (int round = 0; round < 8; ++round)
    {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // Later rounds get higher numbers, round 3 starting at 300000, so a state flushed in an
        // earlier round stays a valid lower bound.
        const int first = round * 100000;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(pipeEnds[0]);
            // The child does not leave this loop except by _exit or the kill, so it does not run
            // on into the rest of the test or its cleanup.
            for (int k = first;; ++k)
            {
                level.seed = k;
                level.Save();
                // Every fifth change is flushed, 4, 9, 14 and so on. The flush comes before the
                // report, so a 1 in the message means that the state is on disk.
                if (k % 5 == 4)
                    Files::FlushBackgroundWrites();
                const int told[2] = {k, k % 5 == 4 ? 1 : 0};
                // Two ints are far below the size up to which a pipe write is atomic, so the
                // parent does not see half a message.
                if (::write(pipeEnds[1], told, sizeof told) != sizeof told)
                    ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        int last = -1;
        // Takes one message and notes the last change and the last flushed one. It returns false
        // once the pipe is at its end.
        auto hear = [&]
        {
            int told[2];
            if (::read(pipeEnds[0], told, sizeof told) != sizeof told)
                return false;
            last = told[0];
            if (told[1])
                flushed = told[0];
            return true;
        };
        // Waits for the first change before the delay starts, so the time the child needs to get
        // going does not use it up.
        ASSERT_TRUE(hear()) << "round " << round << ": the child made no change";
        random = random * 1664525u + 1013904223u;
        // Gives 20 to 99 ms. The lowest 8 bits are shifted away because they vary least in a
        // generator of this kind.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + (random >> 8) % 80));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Picks up the messages sent before the kill, as the newest of them sets the bounds below.
        // The pipe can end because the parent closed its own write end after the fork.
        while (hear())
        {
        }
        ::close(pipeEnds[0]);
        // Read after waitpid, when the child is gone and can no longer change the file, and
        // without the file layer, so nothing is repaired on the way.
        std::ifstream in(level.FilePath(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        LevelData read;
        ASSERT_TRUE(read.ReadJson(text)) << "round " << round << ": not a whole level";
        // The child saves before it reports, so it may have been killed with one more state
        // written than it told: after hearing 41, a 42 in the file is fine.
        EXPECT_LE(read.seed, last + 1) << "round " << round;
        // States that were saved but not flushed may be lost, but a flushed one sets the minimum.
        EXPECT_GE(read.seed, flushed) << "round " << round << ": older than a flushed state";
    }
}

} // namespace
