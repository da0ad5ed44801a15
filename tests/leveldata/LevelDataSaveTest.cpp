// What the level data file holds when a save fails or the game is killed: always a whole, settled state.
#include "engine/core/Files.h"
#include "leveldata/LevelTestSupport.h"
#include "support/FileFaults.h"
#include "support/KillLoop.h"

#include <cerrno>
#include <cstring>

using Engine::Files;
using Engine::Log;
using Oskelle::LevelData;
using Oskelle::TaskData;

namespace
{

class LevelDataSaves : public Testing::LevelTest
{
protected:
    /// A switch that lights a lamp that lights the room: a trigger of the switch is followed by two
    /// automatic changes.
    void Cascade()
    {
        level.rootTask.states = {{.stateID = "actived"}};
        level.rootTask.prevStateID = level.rootTask.currentStateID = "actived";
        Task("switch", {"off", "on"});
        Task("lamp", {"off", "on"});
        Task("room", {"dark", "lit"});
        auto follow = [this](const std::string& task, const std::string& a, const std::string& b,
                             const std::string& leader, const std::string& la, const std::string& lb)
        {
            Add(task, {.prevStateID = a, .nextStateID = b, .triggerType = TaskData::Auto, .condition = leader + "." + lb});
            Add(task, {.prevStateID = b, .nextStateID = a, .triggerType = TaskData::Auto, .condition = leader + "." + la});
        };
        follow("lamp", "off", "on", "switch", "off", "on");
        follow("room", "dark", "lit", "lamp", "off", "on");
    }

    /// The record a level data file holds, or none when it is not one.
    static std::optional<LevelData> Record(const std::string& text)
    {
        LevelData read;
        if (!read.ReadJson(text))
            return std::nullopt;
        return read;
    }

    /// Whether the lamp follows the switch and the room the lamp.
    static bool Settled(LevelData& l)
    {
        bool on = l.GetTaskDataFromPath("switch")->currentStateID == "on";
        return (l.GetTaskDataFromPath("lamp")->currentStateID == "on") == on &&
               (l.GetTaskDataFromPath("room")->currentStateID == "lit") == on;
    }

    void Switch(bool on) { level.Trigger(&level.rootTask, on ? "switch.on" : "switch.off", true); }
};

TEST_F(LevelDataSaves, ALoadedRecordThatIsNotSettledIsSettledBeforePlay)
{
    Cascade();
    level.Save();
    At("switch").currentStateID = "on"; // as a run killed right after the switch changed would have left it
    Files::WriteText(level.FilePath(), level.ToJson());
    At("switch").currentStateID = "off";
    WritesInMemory();

    level.Load();
    EXPECT_EQ(At("lamp").currentStateID, "on");
    EXPECT_EQ(At("room").currentStateID, "lit");
    ASSERT_EQ(writes.size(), 1u) << "one write, of the settled record";
    auto written = Record(writes[0]);
    ASSERT_TRUE(written);
    EXPECT_TRUE(Settled(*written));
}

TEST_F(LevelDataSaves, EveryFailedOrSlowCallOfASaveLeavesTheOldOrTheNewState)
{
    Cascade();
    level.Save();
    const std::string before(level.ToJson());
    Testing::FileFaults faults;
    Switch(true);
    Files::FlushBackgroundWrites(); // the file writer's calls
    const std::string after(level.ToJson());
    const std::size_t calls = faults.Calls().size();
    ASSERT_GE(calls, 6u);
    for (std::size_t n = 1; n <= calls; ++n)
        for (int error : {ENOSPC, EIO, 0})
        {
            std::string why = "call " + std::to_string(n) + " (" +
                              Testing::FileFaults::Name(faults.Calls()[n - 1]) + ") " +
                              (error ? std::string("failing with ") + std::strerror(error) : "delayed");
            ASSERT_TRUE(level.ReadJson(before));
            ASSERT_TRUE(Files::WriteText(level.FilePath(), before));
            log.Clear();
            faults.Reset();
            if (error)
                faults.FailCall(n, error);
            else
                faults.DelayCall(n, std::chrono::milliseconds(2));
            Switch(true);
            Files::FlushBackgroundWrites();
            faults.Reset();
            std::string now = Testing::ReadFile(level.FilePath());
            EXPECT_TRUE(now == before || now == after) << why;
            if (now == before)
            {
                EXPECT_GE(log.Count(Log::Level::Error), 1u) << why << ": a failed save is logged";
            }
            if (!error)
            {
                EXPECT_EQ(now, after) << why;
            }
            // What the next start reads is a whole, settled record.
            LevelData next;
            next.name = level.name;
            next.ReadJson(before);
            next.fileWriter = [](const std::filesystem::path&, const Engine::TextPieces&) { return true; };
            next.Load();
            EXPECT_TRUE(next.ToJson() == before || next.ToJson() == after) << why;
        }
}

TEST_F(LevelDataSaves, AKillAtAnyMomentLeavesASettledStateThatWasAcknowledgedOrTheNextOne)
{
    Cascade();
    level.status = 0; // counts the changes
    // Written directly, not through the file writer thread: a process forked while another of its threads may
    // hold the allocator's locks (the writer's, under AddressSanitizer) can hang, so only the children start it.
    ASSERT_TRUE(Files::WriteText(level.FilePath(), level.ToJson()));
    std::mt19937 random(26);
    for (int round = 0; round < 24; ++round)
    {
        int acknowledged = Testing::KillAtRandom(
            [this](const std::function<void(int)>& acknowledge)
            {
                for (int i = level.status + 1;; ++i)
                {
                    level.status = i;
                    Switch(i % 2 == 1);
                    Files::FlushBackgroundWrites(); // a change is durable once the file writer has written it
                    acknowledge(i);
                }
            },
            random);
        ASSERT_GT(acknowledged, 0) << "round " << round;
        auto text = Files::ReadText(level.FilePath());
        ASSERT_TRUE(text) << "round " << round;
        auto saved = Record(*text);
        ASSERT_TRUE(saved) << "round " << round << ": " << *text;
        EXPECT_TRUE(Settled(*saved)) << "round " << round << ": " << *text;
        EXPECT_TRUE(saved->status == acknowledged || saved->status == acknowledged + 1)
            << "round " << round << ": acknowledged " << acknowledged << ", saved " << saved->status;
        level.ReadJson(*text); // the next round goes on from there
    }
}

} // namespace
