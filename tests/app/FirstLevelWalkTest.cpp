#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using ::testing::Contains;
using ::testing::StartsWith;

namespace
{

// Touches at points of the 320 x 180 picture (25 pixels a world unit, the origin at the centre): the narration
// twice and the bed, which wakes the child by the window's left; then the floor to the right, the floor in front
// of the bed (past its end, a wall), the curtains (the child's helper action from the spot under the window) and,
// while that plays, the floor again.
constexpr const char* kScript = "frame 0 call GlobalObject GlobalObject.UnlockLevel int:0\n"
                                "at 2 touch 160 161\n"
                                "at 4 touch 160 161\n"
                                "at 6 touch 62 56\n"
                                "at 9.5 touch 210 20\n" // the floor at (2, -2.8)
                                "at 12 print Child\n"
                                "at 12 print Room/Child/Body\n"
                                "at 12 print TouchMarker\n"
                                "at 12.2 touch 70 17\n" // in front of the bed, at (-3.6, -2.92)
                                "at 14.4 print Child\n"
                                "at 14.4 print Room/Child/Body\n"
                                "at 14.4 print PushBack\n"
                                "at 15.5 touch 160 114\n" // the curtains
                                "at 16 touch 260 30\n"    // the floor, while the action runs
                                "at 15.9 print Child\n"
                                "at 21 print Child\n"
                                "at 21.5 quit\n";

/// The game's executable, headless, started on the first level by its data name and played by the script above at
/// 320 x 180 with frames of 0.05 s, a screenshot every half second into <data>/run<n>/screenshots.
class FirstLevelWalkTest : public Testing::EngineTest
{
protected:
    /// The lines of the run's log, without their times and with its folder as "<run>"; the ends of sounds left out.
    std::vector<std::string> Play(int run)
    {
        const std::string folder = data.File("run" + std::to_string(run)).string();
        std::vector<std::string> lines;
        for (std::string line : Testing::PlayGame(
                 folder, "--screenshots 0.5 --size 320x180 --delta 0.05 --frames 500 --level intro_task", kScript))
        {
            for (std::size_t at; (at = line.find(folder)) != std::string::npos;)
                line.replace(at, folder.size(), "<run>");
            EXPECT_THAT(line, ::testing::Not(StartsWith("[error]"))) << "run " << run;
            // Sounds play by the audio device's clock, not by the frames, so when the bonk is heard to end varies.
            if (line != "[info] Audio clip has ended.")
                lines.push_back(std::move(line));
        }
        return lines;
    }
    /// What the `pass`-th print of `path` (0 the first) showed in `lines`.
    static nlohmann::json State(const std::vector<std::string>& lines, const std::string& path, int pass = 0)
    {
        const std::string prefix = "[info] State of \"" + path + "\": ";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0 && pass-- == 0)
                return nlohmann::json::parse(line.substr(prefix.size()));
        ADD_FAILURE() << "no print of " << path;
        return nlohmann::json::object();
    }
    static float X(const nlohmann::json& s) { return s["position"][0].get<float>(); }
    static float Y(const nlohmann::json& s) { return s["position"][1].get<float>(); }
    static float Facing(const nlohmann::json& s) { return s["scale"][0].get<float>(); }
    static std::string Sprite(const nlohmann::json& s)
    {
        return Testing::PrintedField(s, "SpriteRenderer", "sprite").get<std::string>();
    }
};

TEST_F(FirstLevelWalkTest, TheChildWalksWhereTouchedRefusesTheBedAndWalksToTheWindowTheSameWayEveryRun)
{
    const std::vector<std::string> first = Play(1);

    // The first touch: it walked to the marker and stopped with its foot (0.22 above it, as wide) on it.
    const nlohmann::json there = State(first, "Room/Child", 0);
    const nlohmann::json marker = State(first, "TouchMarker");
    EXPECT_NEAR(X(marker), 2, 0.05f);
    EXPECT_LT(std::hypot(X(there) - X(marker), Y(there) + 0.22f - Y(marker)), 0.31f);
    EXPECT_GT(Facing(there), 0) << "faces right, where it walked";
    EXPECT_THAT(Sprite(State(first, "Room/Child/Body", 0)), StartsWith("Sprites/Intro/ChildIdle_"));

    // The second: the bed's end stops it; it shakes its head and has stepped back from the wall.
    const nlohmann::json bumped = State(first, "Room/Child", 1);
    EXPECT_THAT(Sprite(State(first, "Room/Child/Body", 1)), StartsWith("Sprites/Intro/ChildShake_"));
    EXPECT_NEAR(X(State(first, "Room/PushBack")), -2.3f, 0.02f) << "the push-back marker sits on the wall's face";
    EXPECT_GT(X(bumped), -2.05f);
    EXPECT_LT(X(bumped), -1.6f);
    EXPECT_LT(Facing(bumped), 0) << "facing the bed again";

    // The curtains: it walks to the spot under the window by itself, turns right and plays the range; the touch
    // on the floor while the action runs moves nothing.
    const nlohmann::json approaching = State(first, "Room/Child", 2);
    EXPECT_GT(X(approaching), -1.6f);
    EXPECT_LT(X(approaching), 0);
    const nlohmann::json atWindow = State(first, "Room/Child", 3);
    EXPECT_FLOAT_EQ(X(atWindow), 0);
    EXPECT_FLOAT_EQ(Y(atWindow), -2.5f);
    EXPECT_GT(Facing(atWindow), 0);
    EXPECT_THAT(first, Contains("[info] Add Score: bed.awake"));

    // Played again from a fresh data folder, the run says the same: every print, so every placement, included.
    const std::vector<std::string> second = Play(2);
    const auto [a, b] = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    EXPECT_TRUE(a == first.end() && b == second.end()) << "first difference: " << (a == first.end() ? "(end)" : *a)
                                                       << "\n against " << (b == second.end() ? "(end)" : *b);
}

} // namespace
