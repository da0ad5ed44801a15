#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <sstream>

using ::testing::HasSubstr;

namespace
{

class ReplayTest : public Testing::EngineTest
{
protected:
    /// Runs the game headless on the first level into `name` (its output folder under the data folder);
    /// `extra` adds options. The exit status and what the command printed.
    Testing::ShellOutput Play(const std::string& name, const std::string& script, const std::string& extra)
    {
        const std::filesystem::path out = data.File(name);
        std::ofstream(out.string() + ".script") << script;
        return Testing::Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                              "/oskelle --headless --screenshots 1.5 --size 320x180 --delta 0.05 --frames 400 "
                              "--level intro_task --script " +
                              out.string() + ".script --out " + out.string() + " --data-dir " +
                              (out / "data").string() + " " + extra + " 2>&1");
    }

    /// The run's log without the clock and the lines that name the recording.
    std::string Log(const std::string& name)
    {
        std::istringstream in(Testing::ReadFile(data.File(name) / "oskelle.log"));
        const std::string folder = data.File(name).string();
        std::string kept;
        for (std::string line; std::getline(in, line);)
        {
            if (line.find("input events from") != std::string::npos ||
                line.find("Recording the input") != std::string::npos)
                continue;
            line.erase(0, std::min<std::size_t>(13, line.size()));
            for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at))
                line.replace(at, folder.size(), "<out>");
            kept += line + "\n";
        }
        return kept;
    }

    /// Every screenshot of the run, by file name.
    std::map<std::string, std::string> Pictures(const std::string& name)
    {
        std::map<std::string, std::string> pictures;
        for (const auto& f : std::filesystem::directory_iterator(data.File(name) / "screenshots"))
            pictures[f.path().filename().string()] = Testing::ReadFile(f.path());
        return pictures;
    }
};

// The first level is played by touches (the speech box, the bed, the curtains) and recorded; two replays of the
// recording, whose scripts touch nothing and one of them something else, play the same: the same log and the same
// pictures as the recorded run.
TEST_F(ReplayTest, AReplayedRecordingGivesTheSameLogAndPicturesAsTheRecordedRun)
{
    const std::string unlock = "frame 0 call GlobalObject GlobalObject.UnlockLevel int:0\n";
    const std::filesystem::path recording = data.File("intro.rec");
    Testing::ShellOutput played = Play("played",
                                       unlock + "at 2 touch 160 161\nat 4 touch 160 161\nat 6 touch 62 56\n"
                                                "at 9.5 touch 160 114\nat 12 quit\n",
                                       "--record " + recording.string());
    ASSERT_EQ(played.status, 0) << played.out;
    std::string text = Testing::ReadFile(recording);
    EXPECT_THAT(text, ::testing::StartsWith("oskelle input recording 1\n"));
    EXPECT_THAT(text, HasSubstr(" touch-down 1 62 56\n"));

    ASSERT_EQ(Play("again", unlock + "at 12 quit\n", "--replay " + recording.string()).status, 0);
    ASSERT_EQ(Play("third", unlock + "at 3 touch 272 84\nat 12 quit\n", "--replay " + recording.string()).status, 0);

    const std::string log = Log("played");
    EXPECT_THAT(log, HasSubstr("Add Score: bed.awake"));
    EXPECT_THAT(log, HasSubstr("State Update: curtain[closed->open]"));
    EXPECT_EQ(Log("again"), log);
    EXPECT_EQ(Log("third"), log);
    auto pictures = Pictures("played");
    EXPECT_EQ(pictures.size(), 8u);
    EXPECT_TRUE(Pictures("again") == pictures);
    EXPECT_TRUE(Pictures("third") == pictures);
}

// A recording that cannot be used stops the run before its first frame, saying which line is wrong.
TEST_F(ReplayTest, ABrokenRecordingIsReportedAndNothingIsPlayed)
{
    const std::filesystem::path broken = data.File("broken.rec");
    std::ofstream(broken) << "oskelle input recording 1\n3 touch-down 1 10 10\n4 jump 1\n";
    Testing::ShellOutput run = Play("broken", "at 12 quit\n", "--replay " + broken.string());
    EXPECT_EQ(run.status, 2) << run.out;
    std::string log = Testing::ReadFile(data.File("broken") / "oskelle.log");
    EXPECT_THAT(log, HasSubstr("[error] Input recording " + broken.string() +
                               ": line 3: unknown event \"jump\"; nothing is replayed"));
    EXPECT_EQ(log.find("Headless run"), std::string::npos) << log;
}

} // namespace
