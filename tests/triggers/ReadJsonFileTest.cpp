#include "triggers/ReadJsonFile.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

#include <functional>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Peaks, one frame in (frames of 0.02 s, one physics step each).
class ReadJsonFileTest : public Testing::SceneTest
{
protected:
    ReadJsonFileTest() : SceneTest("triggers")
    {
        Load("Peaks");
        Frames(1);
        Calls().clear();
    }
    ReadJsonFile& Peaks(const std::string& name) { return *Object(name)->GetComponent<ReadJsonFile>(); }
    /// What was said from now on over `frames` frames, each as "<what>@<frame>", frame 0 the moment of the call.
    std::vector<std::string> Said(int frames, const std::function<void()>& now = {})
    {
        std::vector<std::string> said;
        auto take = [&](int frame)
        {
            for (const std::string& c : Calls())
                said.push_back(c.substr(std::string("log:Say ").size()) + "@" + std::to_string(frame));
            Calls().clear();
        };
        if (now)
            now();
        take(0);
        for (int f = 1; f <= frames; ++f)
        {
            Frames(1);
            take(f);
        }
        return said;
    }
    bool Shown(const std::string& path) { return Object(path)->GetComponent<Engine::SpriteRenderer>()->enabled(); }
};

// Peaks at 1.01 s and 2.01 s: the first begins at the first frame at or past its moment; at the second the first ends
// and the second begins, in that order; one frame later the second ends, one more and the whole run is over.
TEST_F(ReadJsonFileTest, EachPeakEndsWhenTheNextBeginsAndTheLastOneFrameLater)
{
    EXPECT_THAT(Said(120, [&] { Peaks("Two").PeaksStart(); }),
                ElementsAre("two all@0", "two begin@51", "two end@101", "two begin@101", "two end@102", "two over@103"));
}

// A first moment of 0 begins in the very call that starts the run; an offset of half a second moves every begin and
// end by 25 frames, and is read afresh while the run is under way.
TEST_F(ReadJsonFileTest, AFirstPeakAtZeroBeginsAtOnceAndTheOffsetDelaysEveryMoment)
{
    EXPECT_THAT(Said(40, [&] { Peaks("FromZero").PeaksStart(); }),
                ElementsAre("zero all@0", "zero begin@0", "zero end@26", "zero begin@26", "zero end@27", "zero over@28"));

    Peaks("Two").offset = 0.5f;
    EXPECT_THAT(Said(140, [&] { Peaks("Two").PeaksStart(); }),
                ElementsAre("two all@0", "two begin@76", "two end@126", "two begin@126", "two end@127", "two over@128"));
}

// While the game stands still (time scale 0) the physics clock stands and the run waits; it goes on where it was once
// time runs again. A jump of the clock past several moments (a frame of 0.1 s) is caught up one peak a frame.
TEST_F(ReadJsonFileTest, AtTimeScaleZeroTheRunWaitsAndAJumpIsCaughtUpOnePeakAFrame)
{
    std::vector<std::string> said = Said(30, [&] {
        Peaks("Two").PeaksStart();
        world.time().SetTimeScale(0);
    });
    EXPECT_THAT(said, ElementsAre("two all@0")) << "nothing while time stands";
    world.time().SetTimeScale(1);
    EXPECT_THAT(Said(120), ElementsAre("two begin@51", "two end@101", "two begin@101", "two end@102", "two over@103"));

    world.time().SetFixedFrameDelta(0.2);
    EXPECT_THAT(Said(4, [&] { Peaks("Close").PeaksStart(); }),
                ElementsAre("close begin@1", "close end@2", "close begin@2", "close end@3", "close begin@3",
                            "close end@4"));
}

// Two runs at once go on independently of each other.
TEST_F(ReadJsonFileTest, ASecondStartRunsBesideTheFirst)
{
    Peaks("FromZero").PeaksStart();
    Frames(10);
    Calls().clear();
    std::vector<std::string> said = Said(30, [&] { Peaks("FromZero").PeaksStart(); });
    EXPECT_THAT(said, ElementsAre("zero all@0", "zero begin@0", "zero end@16", "zero begin@16", "zero end@17",
                                  "zero over@18", "zero end@26", "zero begin@26", "zero end@27", "zero over@28"));
}

// Without a peaks file the run ends on its first frame; a missing reference and a file that is not a peaks record are
// reported when the component starts.
TEST_F(ReadJsonFileTest, WithoutPeaksTheRunEndsAtOnceAndBadFilesAreReported)
{
    EXPECT_THAT(Said(2, [&] { Peaks("Unset").PeaksStart(); }), ElementsAre("unset all@0", "unset over@0"));
    EXPECT_FALSE(Peaks("Unset").peaksData());
    EXPECT_FALSE(Peaks("Broken").peaksData());
    EXPECT_TRUE(log.Has(Engine::Log::Level::Error, "JSON file reference is not set."));
    EXPECT_TRUE(log.HasSubstring(Engine::Log::Level::Error, "Peaks/Broken.json: not a peaks file"));
    ASSERT_TRUE(Peaks("Two").peaksData());
    EXPECT_EQ(Peaks("Two").peaksData()->max_peaks, 8);
}

// The reveal hides the live sprites and shows them again farthest first (equal depths in scene order); sprites that
// were off or on inactive objects are neither hidden nor shown; once all are shown a further call only says so, and a
// second preparation leaves nothing to reveal since the cursor goes on counting.
TEST_F(ReadJsonFileTest, TheRevealShowsTheLiveSpritesFromTheFarthest)
{
    ReadJsonFile& reveal = Peaks("Two");
    reveal.Test();
    const std::vector<std::string> sprites{"Sprites/Far", "Sprites/Middle", "Sprites/AlsoMiddle", "Sprites/Near"};
    for (const std::string& s : sprites)
        EXPECT_FALSE(Shown(s)) << s;
    for (std::size_t i = 0; i < sprites.size(); ++i)
    {
        reveal.Trigger();
        for (std::size_t j = 0; j < sprites.size(); ++j)
            EXPECT_EQ(Shown(sprites[j]), j <= i) << "after " << i + 1 << ": " << sprites[j];
    }
    EXPECT_FALSE(Shown("Sprites/Off"));
    Object("Sprites/Hidden")->SetActive(true);
    EXPECT_TRUE(Shown("Sprites/Hidden"));
    log.Clear();
    reveal.Trigger();
    EXPECT_TRUE(log.Has(Engine::Log::Level::Info, "All renderers have been shown."));

    reveal.Test();
    EXPECT_FALSE(Shown("Sprites/Far"));
    reveal.Trigger();
    EXPECT_FALSE(Shown("Sprites/Far")) << "the cursor is past the new list";
}

} // namespace
