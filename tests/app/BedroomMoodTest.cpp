#include "engine/render/Picture.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using ::testing::StartsWith;

namespace
{

/// The game's executable, headless, on the first level at 320 x 180 with frames of 0.05 s: the narration twice and
/// the bed, which wakes the child; the floor to the right; the curtains. The child's picture and the ball are printed
/// as they move, and a screenshot is taken every half second.
class BedroomMoodTest : public Testing::EngineTest
{
protected:
    std::string Script()
    {
        std::ostringstream s;
        s << "frame 0 call GlobalObject GlobalObject.UnlockLevel int:0\n"
             "at 2 touch 160 161\n"
             "at 4 touch 160 161\n"
             "at 6 touch 62 56\n"
             "at 9.5 touch 210 20\n"
             "at 15.5 touch 160 114\n";
        for (int i = 0; i <= 60; ++i)
            s << "at " << 9.5 + i * 0.05 << " print Room/Child/Body\n";
        for (int i = 0; i <= 100; ++i)
            s << "at " << 17.6 + i * 0.05 << " print Room/Ball/Picture\n";
        s << "at 23.5 quit\n";
        return s.str();
    }

    std::vector<nlohmann::json> States(const std::string& path)
    {
        std::vector<nlohmann::json> states;
        const std::string prefix = "[info] State of \"" + path + "\": ";
        for (const std::string& line : lines)
            if (auto at = line.find(prefix); at != std::string::npos)
                states.push_back(nlohmann::json::parse(line.substr(at + prefix.size())));
        return states;
    }

    static double Light(const Engine::Picture& p)
    {
        double sum = 0;
        for (size_t i = 0; i < p.pixels.size(); i += 4)
            sum += p.pixels[i] + p.pixels[i + 1] + p.pixels[i + 2];
        return sum / (double(p.width) * p.height);
    }

    /// The mean of red less blue.
    static double Warmth(const Engine::Picture& p)
    {
        double sum = 0;
        for (size_t i = 0; i < p.pixels.size(); i += 4)
            sum += double(p.pixels[i]) - p.pixels[i + 2];
        return sum / (double(p.width) * p.height);
    }

    std::vector<std::string> lines;
};

TEST_F(BedroomMoodTest, DawnTurnsToMorningWithABurstAndTheChildAndTheBallSquashWithinBounds)
{
    const std::string folder = data.File("run").string();
    std::ofstream(folder + ".script") << Script();
    const Testing::ShellOutput out = Testing::Shell(
        "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
        "/oskelle --headless --screenshots 0.5 --size 320x180 --delta 0.05 --frames 480 --level intro_task --script " +
        folder + ".script --out " + folder + " --data-dir " + folder + "/data 2>&1");
    ASSERT_EQ(out.status, 0) << out.out;
    std::istringstream in(Testing::ReadFile(std::filesystem::path(folder) / "oskelle.log"));
    for (std::string line; std::getline(in, line);)
    {
        EXPECT_THAT(line.substr(std::min(line.find(' ') + 1, line.size())), ::testing::Not(StartsWith("[error]")));
        lines.push_back(line);
    }

    // The mood: a blue dawn while the child sleeps, warm morning light once the bed's "awake" state has called the
    // filter.
    // Screenshots are taken every half second of real time: the one nearest to a frame.
    auto shot = [&](int frame)
    {
        std::filesystem::path nearest;
        int best = 1 << 30;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder) / "screenshots"))
        {
            int number = std::stoi(entry.path().stem().string().substr(6));
            if (std::abs(number - frame) < best)
                best = std::abs(number - frame), nearest = entry.path();
        }
        auto p = Engine::Picture::Load(nearest);
        EXPECT_TRUE(p) << "frame " << frame;
        return p ? *p : Engine::Picture{};
    };
    Engine::Picture dawn = shot(100), morning = shot(180);
    EXPECT_GT(Light(morning), Light(dawn) + 20) << "morning (9 s) is lighter than the dawn (5 s)";
    EXPECT_GT(Warmth(morning), Warmth(dawn) + 10) << "and warmer";

    // Volume kept and bounded: x times y stays the picture's own (facing may turn x round), the stretch within the
    // component's bound; both squash somewhere along the way.
    auto squashes = [](const std::vector<nlohmann::json>& states, float own, float bound)
    {
        float most = 0;
        for (const auto& s : states)
        {
            float x = std::abs(s["scale"][0].get<float>()) / own, y = s["scale"][1].get<float>() / own;
            EXPECT_NEAR(x * y, 1, 1e-3f);
            EXPECT_LE(y, 1 + bound + 1e-3f);
            EXPECT_GE(y, 1 / (1 + bound) - 1e-3f);
            most = std::max(most, std::abs(y - 1));
        }
        return most;
    };
    auto child = States("Room/Child/Body");
    ASSERT_EQ(child.size(), 61u);
    EXPECT_GT(squashes(child, 1, 0.15f), 0.03f) << "the child's starts and stops show";
    auto ball = States("Room/Ball/Picture");
    ASSERT_EQ(ball.size(), 101u);
    EXPECT_TRUE(ball.back()["active"].get<bool>());
    EXPECT_GT(squashes(ball, 1.5f, 0.3f), 0.08f) << "the ball squashes as it bounces";
    EXPECT_LT(ball.back()["position"][1].get<float>(), 0) << "it fell from the rod";
}

} // namespace
