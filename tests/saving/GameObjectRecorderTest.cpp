#include "saving/GameObjectRecorder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Testing::Calls;

namespace
{

/// The scene Recorder (frames of 0.02 s): Mouse replays (0, 0) at 0 s, (1, 0) at 0.1 s, (1, 1) turned by 90 degrees
/// and scaled 2 at 0.2 s from the first frame; Fast the same positions at double speed; Single one sample; Walker
/// records itself every frame once asked.
class GameObjectRecorderTest : public Testing::SceneTest
{
protected:
    GameObjectRecorderTest() : SceneTest("binding") { Load("Recorder"); }
    GameObjectRecorder& Recorder(const std::string& name) { return *Object(name)->GetComponent<GameObjectRecorder>(); }
    Engine::Vector3 Position(const std::string& name) { return Object(name)->transform().position(); }
};

void ExpectNear(Engine::Vector3 a, Engine::Vector3 b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

// Frame k shows the samples' interpolation at k * 0.02 s; on a sample's time it shows that sample. After the last
// sample replay stops, leaving the mouse there; a single sample stops at once without moving anything.
TEST_F(GameObjectRecorderTest, AReplayInterpolatesTheSamplesFrameByFrameAndStopsAtTheEnd)
{
    for (int k = 0; k <= 10; ++k)
    {
        Frames(1);
        const float t = 0.02f * static_cast<float>(k);
        const Engine::Vector3 expected = t <= 0.1f ? Engine::Vector3(t * 10, 0, 0) : Engine::Vector3(1, (t - 0.1f) * 10, 0);
        ExpectNear(Position("Mouse"), expected, "frame " + std::to_string(k));
    }
    EXPECT_NEAR(Object("Mouse")->transform().eulerAngles().z, 90, 1e-2);
    ExpectNear(Object("Mouse")->transform().localScale(), {2, 2, 1}, "scale");
    Frames(1);
    const auto seen = std::count(Calls().begin(), Calls().end(), "log:Saw GameObjectRecorder Mouse");
    EXPECT_TRUE(seen == 11 || seen == 12) << seen << ": one a frame up to the end, where the clock lands on 0.2 s";
    EXPECT_FALSE(Recorder("Mouse").isReplaying);
    ExpectNear(Position("Mouse"), {1, 1, 0}, "stays at the end");
    EXPECT_FALSE(Recorder("Fast").isReplaying) << "done in half the time";
    EXPECT_FALSE(Recorder("Single").isReplaying);
    ExpectNear(Position("Single"), {3, 3, 0}, "a single sample moves nothing");
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "log:Say single"), 0);
}

TEST_F(GameObjectRecorderTest, TheSampleIndexStartsTheIntervalHoldingTheTime)
{
    const GameObjectRecorder& mouse = Recorder("Mouse");
    const std::pair<float, int> cases[] = {{-1, 0}, {0, 0}, {0.05f, 0}, {0.1f, 1}, {0.15f, 1}, {0.2f, 2}, {5, 2}};
    for (auto [time, index] : cases)
        EXPECT_EQ(mouse.GetTransformDataIndex(time), index) << time;
}

// A walker records its path every frame; switched to replay it goes through the same positions frame by frame. In
// replay mode recording is refused.
TEST_F(GameObjectRecorderTest, AReplayOfARecordingMatchesTheRecordedPositions)
{
    GameObjectRecorder& walker = Recorder("Walker");
    Engine::Transform& body = Object("Walker")->transform();
    walker.StartRecording();
    for (int k = 1; k <= 20; ++k)
    {
        body.SetPosition({0.1f * static_cast<float>(k), 0.05f * static_cast<float>(k * k) / 10, 0});
        Frames(1);
    }
    walker.StopRecording();
    const std::vector<GameObjectRecorder::TransformData> samples = walker.transformDataList;
    ASSERT_EQ(samples.size(), 20u);
    body.SetPosition({9, 9, 0});
    walker.StartReplay();
    Frames(1);
    for (std::size_t k = 0; k < samples.size(); ++k)
    {
        Frames(1);
        ExpectNear(body.position(), samples[k].position, "replayed frame " + std::to_string(k));
    }

    walker.playmode = true;
    walker.StartRecording();
    EXPECT_FALSE(walker.isRecording);
    walker.AddRecord();
    EXPECT_EQ(walker.transformDataList.size(), 20u);
}

} // namespace
