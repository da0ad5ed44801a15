#include "engine/render/Picture.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace
{

/// The states the run's "print" commands logged, by object path, in order.
std::map<std::string, std::vector<nlohmann::json>> States(const std::string& log)
{
    std::map<std::string, std::vector<nlohmann::json>> states;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (auto at = line.find("State of \""); at != std::string::npos)
        {
            nlohmann::json state = nlohmann::json::parse(line.substr(line.find('{', at)));
            states[state["path"].get<std::string>()].push_back(state);
        }
    return states;
}

struct Xyz
{
    float x, y, z;
};
Xyz At(const nlohmann::json& v)
{
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

const nlohmann::json& Fields(const nlohmann::json& state, const std::string& type)
{
    for (const auto& c : state["components"])
        if (c["type"] == type)
            return c["fields"];
    static const nlohmann::json none;
    ADD_FAILURE() << "no " << type;
    return none;
}

/// The (x, y) of each point the child's follower walks.
std::vector<std::pair<float, float>> Walk(const nlohmann::json& child)
{
    std::vector<std::pair<float, float>> points;
    for (const auto& p : Fields(child, "PathFollower")["pointsToFollow"])
        points.push_back({std::round(p[0].get<float>() * 100) / 100, std::round(p[1].get<float>() * 100) / 100});
    return points;
}

/// How the floor makes depth and scale from height: z = y - 0.6, scale from 1.15 near to 0.7 far.
void ExpectDepthAndScale(const nlohmann::json& state)
{
    Xyz p = At(state["position"]);
    EXPECT_NEAR(p.z, p.y - 0.6f, 1e-4) << state["path"];
    EXPECT_NEAR(state["scale"][0].get<float>(), 1.15f - 0.45f * (p.z + 4.2f) / 4.2f, 1e-4) << state["path"];
}

/// The height of the books' tops at x, where the mouse runs.
float BookTop(float x)
{
    const float edges[] = {1.3f, 1.75f, 2.2f, 2.5f, 3.1f, 3.45f, 3.95f, 4.3f, 5.0f};
    const float tops[] = {2.05f, 2.25f, 1.95f, 2.3f, 1.85f, 2.15f, 2.0f, 2.3f, 1.8f, 2.1f};
    int i = 0;
    while (i < 9 && x > edges[i])
        ++i;
    return tops[i];
}

class PathDemoTest : public Testing::EngineTest
{
};

TEST_F(PathDemoTest, TheChildWalksAroundTheToyBoxesToTheNodesItIsSentTo)
{
    auto out = data.File("run");
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                          "/oskelle --headless --scene PathDemo --frames 480 --delta 0.0333333333 --out " +
                          out.string() + " --data-dir " + (out / "data").string();
    for (const char* line :
         {"at 0.3 call Child PathFinderFollow.PathToNodeIndex 10",
          "at 0.3 call Mouse PathFinderFollow.PathToNearestPosition object:ShelfEnd", "at 4 print Mouse",
          "at 5.9 print Child", "at 5.9 print Child/Cheer", "at 6 call Child PathFinderFollow.PathToNodeIndex 5",
          "at 8.3 print Child", "at 8.5 call Child PathFinderFollow.PathToPosition object:Ball",
          "at 15 call Child PathFollower.StopFollowing", "at 15.2 print Child", "at 15.2 print Mouse"})
        command += std::string(" --command \"") + line + "\"";
    Testing::ShellOutput run = Testing::Shell(command + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    std::string log = Testing::ReadFile(out / "oskelle.log");
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
    auto states = States(log);
    ASSERT_EQ(states["Child"].size(), 3u) << log;

    // Searched over a few frames, then walked: from where it stood over nodes 1, 6 and 7, behind both toy
    // boxes, to node 10 (3.6, 0.1), where its cheer star shows.
    const nlohmann::json& first = states["Child"][0];
    using Point = std::pair<float, float>;
    EXPECT_THAT(Walk(first), ::testing::ElementsAre(Point{-5.0f, -2.5f}, Point{-4.8f, -2.8f}, Point{-3.6f, -1.0f},
                                                    Point{0.3f, -0.6f}, Point{3.6f, 0.1f}, Point{3.6f, 0.1f}));
    Xyz p = At(first["position"]);
    EXPECT_LT(std::hypot(p.x - 3.6f, p.y - 0.1f, p.z + 0.5f), 0.32f);
    ExpectDepthAndScale(first);
    ASSERT_EQ(states["Child/Cheer"].size(), 1u) << "printed only while active";

    // To node 5 down the one-way step from node 8; near the bottom it is drawn bigger.
    const nlohmann::json& second = states["Child"][1];
    auto walk = Walk(second);
    ASSERT_GE(walk.size(), 4u);
    EXPECT_EQ(walk[walk.size() - 3], (Point{4.4f, -0.9f}));
    EXPECT_EQ(walk[walk.size() - 2], (Point{4.8f, -2.6f}));
    ExpectDepthAndScale(second);
    EXPECT_GT(second["scale"][0].get<float>(), 1.0f);

    // Toward the ball on the windowsill: held on the walkable floor's back edge (y 0.4), below the ball, at
    // the depth and scale of that edge.
    const nlohmann::json& third = states["Child"][2];
    p = At(third["position"]);
    EXPECT_NEAR(p.y, 0.4f, 1e-3);
    EXPECT_NEAR(p.x, -3.1f, 0.1f);
    ExpectDepthAndScale(third);

    // The mouse keeps to the books' tops, facing the way it goes; under the lamp its probe touches the lamp
    // (and the glow is lit). At 4 s it runs right under the lamp, at 15.2 s back left of it.
    ASSERT_EQ(states["Mouse"].size(), 2u);
    for (const nlohmann::json& mouse : states["Mouse"])
    {
        p = At(mouse["position"]);
        EXPECT_NEAR(p.y, BookTop(p.x), 1e-3) << "at x " << p.x;
        float turn = mouse["rotation"][1].get<float>();
        EXPECT_TRUE(std::abs(turn - 90) < 0.1f || std::abs(turn - 270) < 0.1f) << turn;
    }
    Xyz under = At(states["Mouse"][0]["position"]), back = At(states["Mouse"][1]["position"]);
    EXPECT_GT(under.x, 3.2f);
    EXPECT_LT(under.x, 3.6f);
    EXPECT_TRUE(Fields(states["Mouse"][0], "GameObjectPseudo3D")["_contacted"].get<bool>());
    EXPECT_NEAR(states["Mouse"][0]["rotation"][1].get<float>(), 90, 0.1f) << "facing right";
    EXPECT_LT(back.x, 3.0f);
    EXPECT_FALSE(Fields(states["Mouse"][1], "GameObjectPseudo3D")["_contacted"].get<bool>());

    // A picture a second of the 16 seconds.
    int shots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out / "screenshots"))
        shots += entry.path().extension() == ".png";
    EXPECT_EQ(shots, 16);
    auto picture = Engine::Picture::Load(out / "screenshots" / "frame-000466.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1280);
}

} // namespace
