#include "engine/render/Picture.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using ::testing::Contains;
using ::testing::StartsWith;

namespace
{

// Touches at points of the 1280 x 720 picture (100 pixels a world unit, the origin at the middle, y up): the lawn
// in front of the pond, the lantern across it (where the narration and the plan with the sparrow hold the child:
// taps above the lawn go through them), the lawn's bottom left corner past the walkable outline; then a call sends
// the child toward the hint holder above the lawn's back edge, and another stops it there. The child is printed
// every quarter second.
std::string Script()
{
    std::string script = "frame 0 call GlobalObject GlobalObject.UnlockLevel int:1\n"
                         "at 1 touch 650 35\n"   // (0.1, -3.25): node 3, in front of the pond
                         "at 5 touch 1000 460\n" // (3.6, 1.0): the lantern, node 6
                         "at 4.9 print Garden/Lantern\n"
                         "at 10.4 print Garden/Lantern\n"
                         "at 32.5 touch 20 10\n" // (-6.2, -3.5): node 1, by the door
                         "at 37.5 call Garden/Child PathFinderFollow.PathToPosition object:Hint\n"
                         "at 41.5 call Garden/Child PathFollower.StopFollowing\n"
                         "at 42 quit\n";
    for (int tap = 0; tap < 18; ++tap)
        script += "at " + std::to_string(10.5 + 1.2 * tap) + " touch 640 690\n";
    for (int quarter = 4; quarter < 168; ++quarter)
        script += "at " + std::to_string(quarter * 0.25) + " print Garden/Child\nat " +
                  std::to_string(quarter * 0.25) + " print Garden/Child/Body\n";
    return script;
}

struct Point
{
    float x, y;
};

/// The walkable lawn's outline, as its corner markers give it.
const Point kLawn[] = {{-5.8f, -3.4f}, {6.0f, -3.4f}, {6.0f, -0.4f}, {4.6f, 0.2f}, {-4.0f, 0.2f}, {-5.8f, -1.9f}};

/// Within `slack` of the lawn's outline or inside it.
bool OnLawn(Point p, float slack = 1e-3f)
{
    bool inside = false;
    const int n = std::size(kLawn);
    float nearest = INFINITY;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const Point a = kLawn[j], b = kLawn[i];
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
        const float dx = a.x - b.x, dy = a.y - b.y;
        const float t = std::clamp(((p.x - b.x) * dx + (p.y - b.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        nearest = std::min(nearest, std::hypot(p.x - b.x - t * dx, p.y - b.y - t * dy));
    }
    return inside || nearest < slack;
}

/// What stands or lies on the lawn, as the ground the child's feet must keep off: ellipses and boxes.
struct Obstacle
{
    const char* name;
    Point centre, half;
    bool round;
    bool Holds(Point p) const
    {
        const float u = (p.x - centre.x) / half.x, v = (p.y - centre.y) / half.y;
        return round ? u * u + v * v < 1 : std::abs(u) < 1 && std::abs(v) < 1;
    }
};
const Obstacle kObstacles[] = {
    {"pond", {0, -1.6f}, {2.14f, 0.8f}, true},
    {"left flower bed", {-3.2f, -3.0f}, {1.1f, 0.28f}, true},
    {"right flower bed", {3.5f, -1.6f}, {0.88f, 0.22f}, true},
    {"bench", {4.7f, -3.2f}, {0.8f, 0.1f}, false},
    {"tree", {-4.3f, -0.35f}, {0.2f, 0.1f}, false},
};

class GardenWalkTest : public Testing::EngineTest
{
protected:
    /// The states of the child, in the order printed, and the run's log.
    std::vector<nlohmann::json> Play(std::string& log)
    {
        const std::filesystem::path folder = data.File("run");
        std::ofstream(folder.string() + ".script") << Script();
        const Testing::ShellOutput out = Testing::Shell(
            "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
            "/oskelle --headless --screenshots 2 --size 1280x720 --delta 0.05 --frames 860 --level demo_task "
            "--script " + folder.string() + ".script --out " + folder.string() + " --data-dir " +
            (folder / "data").string() + " 2>&1");
        EXPECT_EQ(out.status, 0) << out.out;
        log = Testing::ReadFile(folder / "oskelle.log");
        std::vector<nlohmann::json> child;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            if (auto at = line.find("State of \"Garden/Child\": "); at != std::string::npos)
                child.push_back(nlohmann::json::parse(line.substr(line.find('{', at))));
            else if (at = line.find("State of \"Garden/Child/Body\": "); at != std::string::npos)
                bodies.push_back(nlohmann::json::parse(line.substr(line.find('{', at))));
            else if (at = line.find("State of \"Garden/Lantern\": "); at != std::string::npos)
                lantern.push_back(Testing::PrintedField(nlohmann::json::parse(line.substr(line.find('{', at))), "Task",
                                                        "currentStateID"));
        return child;
    }
    /// The states of the child's picture, printed with the child's.
    std::vector<nlohmann::json> bodies;
    /// The lantern task's state at each print of the lantern.
    std::vector<nlohmann::json> lantern;
    static Point At(const nlohmann::json& s) { return {s["position"][0].get<float>(), s["position"][1].get<float>()}; }
    static float Scale(const nlohmann::json& s) { return s["scale"][0].get<float>(); }
    static std::string Sprite(const nlohmann::json& s)
    {
        return Testing::PrintedField(s, "SpriteRenderer", "sprite").get<std::string>();
    }
    /// The printed state at `seconds` of the walk (prints start at 1 s, four a second); from 10.5 s on, the walk
    /// goes on after the talk at the lantern, kTalk seconds later.
    static constexpr float kTalk = 22;
    static const nlohmann::json& When(const std::vector<nlohmann::json>& states, float seconds)
    {
        const float at = seconds < 10.5f ? seconds : seconds + kTalk;
        return states.at(static_cast<std::size_t>(std::lround((at - 1) * 4)));
    }
};

TEST_F(GardenWalkTest, TheChildWalksFoundPathsAroundTheGardenScaledByDepthAndKeptOnTheLawn)
{
    std::string log;
    const std::vector<nlohmann::json> states = Play(log);
    ASSERT_EQ(states.size(), 164u) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;

    // Every quarter second: on the lawn, off the pond, the beds, the bench and the tree; its depth and size
    // those of its height on the lawn (z = y - 0.6, 1.05 at the front edge to 0.62 at the hedge). While it is sent
    // past the back edge it is put back on the edge every frame, so it is printed at most a frame's step (0.11)
    // past it.
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        const nlohmann::json& s = states[i];
        const Point p = At(s);
        EXPECT_TRUE(OnLawn(p, i < 146 ? 1e-3f : 0.12f)) << p.x << ", " << p.y;
        for (const Obstacle& o : kObstacles)
            EXPECT_FALSE(o.Holds(p)) << "on the " << o.name << " at " << p.x << ", " << p.y;
        const float z = s["position"][2].get<float>();
        EXPECT_NEAR(z, p.y - 0.6f, 1e-4f);
        // The size follows the depth after the updates, so a walking child is printed a frame's step (0.11 high,
        // 0.012 in size) behind.
        const bool still = i > 0 && At(states[i - 1]).x == p.x && At(states[i - 1]).y == p.y;
        EXPECT_NEAR(std::abs(Scale(s)), 1.05f - 0.43f * (z + 4.2f) / 4.2f, still ? 1e-4f : 0.012f) << p.x << ", " << p.y;
    }

    // In front of the pond, from the door past the left flower bed: walking, then standing at node 3, big.
    EXPECT_THAT(Sprite(When(bodies, 2)), StartsWith("Sprites/Intro/ChildWalk_"));
    const nlohmann::json& front = When(states, 4.75f);
    EXPECT_LT(std::hypot(At(front).x - 0, At(front).y + 2.9f), 0.33f);
    EXPECT_THAT(Sprite(When(bodies, 4.75f)), StartsWith("Sprites/Intro/ChildIdle_"));
    EXPECT_GT(Scale(front), 0.95f) << "facing right, the way it walked";

    // To the lantern: not across the pond but round its right, past the right flower bed (node 5 at x 5.3), the
    // cheapest way; there, far up the lawn, it is drawn smaller, and the lantern is lit.
    // It lights the lantern on the way in, where the talk holds it; it stands under the lantern once the talk is over.
    const nlohmann::json& there = states.at(static_cast<std::size_t>(std::lround((10.25f + kTalk - 1) * 4)));
    std::vector<std::pair<float, float>> route; // after the first point, where the walk began
    for (const auto& q : Testing::PrintedField(there, "PathFollower", "pointsToFollow"))
        route.push_back({std::round(q[0].get<float>() * 100) / 100, std::round(q[1].get<float>() * 100) / 100});
    ASSERT_FALSE(route.empty());
    route.erase(route.begin());
    using P = std::pair<float, float>;
    EXPECT_THAT(route, ::testing::ElementsAre(P{0.0f, -2.9f}, P{2.6f, -2.8f}, P{5.3f, -1.9f}, P{3.0f, -0.35f},
                                              P{3.0f, -0.35f}));
    float furthestRight = -10;
    for (float t = 5; t < 10; t += 0.25f)
        furthestRight = std::max(furthestRight, At(When(states, t)).x);
    EXPECT_GT(furthestRight, 4.8f);
    EXPECT_LT(std::hypot(At(there).x - 3.0f, At(there).y + 0.35f), 0.33f);
    EXPECT_LT(std::abs(Scale(there)), 0.75f);
    EXPECT_GT(Scale(front) / std::abs(Scale(there)), 1.25f);
    EXPECT_NE(log.find("[info] Add Score: lantern.lit"), std::string::npos);
    EXPECT_THAT(lantern, ::testing::ElementsAre("dark", "lit"));

    // Back to the door from the lawn's corner past the outline (the nearest node is the door's): behind the
    // pond this time, facing left.
    bool behindThePond = false;
    for (float t = 10.75f; t < 15.5f; t += 0.25f)
        behindThePond |= At(When(states, t)).y > -0.8f && std::abs(At(When(states, t)).x) < 1;
    EXPECT_TRUE(behindThePond);
    const nlohmann::json& door = When(states, 15.25f);
    EXPECT_LT(std::hypot(At(door).x + 4.8f, At(door).y + 2.1f), 0.33f);
    EXPECT_LT(Scale(door), 0) << "facing left";

    // Sent toward the hint holder above the back edge and stopped, it stands on the edge: held on the lawn by its
    // outline, at the edge's depth.
    const nlohmann::json& edge = When(states, 19.75f);
    EXPECT_NEAR(At(edge).y, 0.2f, 1e-3f);
    EXPECT_NEAR(At(edge).x, 0, 0.1f);

    // A picture every two seconds, at the game's size.
    int shots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.File("run") / "screenshots"))
    {
        auto picture = Engine::Picture::Load(entry.path());
        ASSERT_TRUE(picture) << entry.path();
        EXPECT_EQ(picture->width, 1280);
        EXPECT_EQ(picture->height, 720);
        ++shots;
    }
    EXPECT_EQ(shots, 21);
}

} // namespace
