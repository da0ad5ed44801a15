#include "actions/ColorSetter.h"
#include "actions/GameObjectShake.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/GlobalObject.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Oskelle;
using ::testing::ElementsAreArray;

namespace
{

/// The scene Effects, one frame in (frames of 0.02 s).
class EffectsTest : public Testing::SceneTest
{
protected:
    EffectsTest() : SceneTest("actions")
    {
        Load("Effects");
        Frames(1);
    }
    GameObjectShake& Shaker(const std::string& name) { return *Object(name)->GetComponent<GameObjectShake>(); }
    /// The world z angle in degrees, in (-180, 180].
    float Z(const std::string& name)
    {
        float z = std::fmod(Object(name)->transform().eulerAngles().z, 360.0f);
        z = z > 180 ? z - 360 : (z <= -180 ? z + 360 : z);
        return std::round(z * 1000) / 1000;
    }
    /// Frames run until the shake ends (at most `limit`), and the values `sample` took, repeats dropped.
    template <typename F> std::vector<float> Run(GameObjectShake& shake, int limit, F sample, int* frames)
    {
        std::vector<float> seen{sample()};
        for (*frames = 0; shake.IsAnimating() && *frames < limit; ++*frames)
        {
            Frames(1);
            if (sample() != seen.back())
                seen.push_back(sample());
        }
        return seen;
    }
};

// A rotation shake of 1 s, five cycles, 10 degrees: ten steps of 0.1 s, -10 and back; then the placement of the moment
// the component was enabled, exactly, even though the clock was moved in between.
TEST_F(EffectsTest, AShakeTurnsInStepsAndPutsTheObjectBackExactly)
{
    Engine::Transform& clock = Object("Clock")->transform();
    const Engine::Quaternion rotation = clock.rotation();
    clock.SetPosition({3, 3, 0});
    Shaker("Clock").Shake(1, 5, 10);
    int frames = 0;
    const std::vector<float> turns = Run(Shaker("Clock"), 100, [&] { return Z("Clock"); }, &frames);
    EXPECT_THAT(turns, ElementsAreArray({-10.0f, 0.0f, -10.0f, 0.0f, -10.0f, 0.0f, -10.0f, 0.0f, -10.0f, 0.0f}));
    EXPECT_NEAR(frames, 50, 1) << "one second";
    EXPECT_EQ(clock.position(), Engine::Vector3(1, 2, 0));
    EXPECT_EQ(clock.rotation().x, rotation.x);
    EXPECT_EQ(clock.rotation().w, rotation.w);

    Shaker("Clock").Shake(1, 0.9f, 10);
    EXPECT_FALSE(Shaker("Clock").IsAnimating()) << "less than one cycle: put back at once";
    EXPECT_EQ(Z("Clock"), 0.0f);
}

// Four steps a cycle, around a square in the box's own frame: a translation shake lasts twice its duration.
TEST_F(EffectsTest, ATranslationShakeGoesAroundASquareForTwiceItsDuration)
{
    Shaker("BoxShaker").Shake(0.4f, 1, 0.5f);
    std::vector<Engine::Vector3> corners{Object("Box")->transform().position()};
    int frames = 0;
    for (; Shaker("BoxShaker").IsAnimating() && frames < 100; ++frames)
    {
        Frames(1);
        if (Object("Box")->transform().position() != corners.back())
            corners.push_back(Object("Box")->transform().position());
    }
    EXPECT_NEAR(frames, 40, 1) << "four steps of 0.2 s";
    EXPECT_THAT(corners, ElementsAreArray({Engine::Vector3(-0.5f, -0.5f, 0), Engine::Vector3(0, 0, 0),
                                           Engine::Vector3(-0.5f, -0.5f, 0), Engine::Vector3(0, -1, 0)}))
        << "the first corner is taken at once";
}

// While the game stands still (a freeze holds the time scale at 0) a shake in game time waits; one in real time goes
// through and puts its object back.
TEST_F(EffectsTest, AtTimeScaleZeroOnlyARealTimeShakeGoesOn)
{
    GlobalObject::Instance()->AddFreeze();
    Shaker("Clock").Shake(0.2f, 1, 10);
    Shaker("RealClock").Shake(0.2f, 1, 10);
    Frames(30);
    EXPECT_TRUE(Shaker("Clock").IsAnimating());
    EXPECT_EQ(Z("Clock"), -10.0f);
    EXPECT_FALSE(Shaker("RealClock").IsAnimating());
    EXPECT_EQ(Z("RealClock"), 0.0f);
    GlobalObject::Instance()->RemoveFreeze();
    Frames(15);
    EXPECT_FALSE(Shaker("Clock").IsAnimating());
    EXPECT_EQ(Z("Clock"), 0.0f);
}

// The input halfway between its markers is a quarter of the way by squared distances; its 45 degrees between 0 and 90
// scale the other output halfway; markers that coincide leave the output at its first marker.
TEST_F(EffectsTest, InterpolationsFollowTheirInputEveryFrame)
{
    EXPECT_EQ(Object("Out")->transform().position(), Engine::Vector3(1, 1, 0));
    const Engine::Vector3 scale = Object("Scaled")->transform().localScale();
    EXPECT_NEAR(scale.x, 2, 1e-4);
    EXPECT_NEAR(scale.z, 2, 1e-4);
    EXPECT_EQ(Object("Still")->transform().position(), Engine::Vector3(0, 1, 0));
    Object("In")->transform().SetPosition({2, 0, 0});
    Frames(1);
    EXPECT_EQ(Object("Out")->transform().position(), Engine::Vector3(4, 1, 0));
    Object("In")->transform().SetPosition({-4, 0, 0});
    Frames(1);
    EXPECT_EQ(Object("Out")->transform().position(), Engine::Vector3(4, 1, 0)) << "no sign, at most 1";
    EXPECT_EQ(Object("Still")->transform().position(), Engine::Vector3(0, 1, 0));
}

TEST_F(EffectsTest, AColorSetterColoursEveryListedRendererOnlyForExactlyWhite)
{
    ColorSetter& painter = *Object("Painter")->GetComponent<ColorSetter>();
    auto colours = [&]
    {
        return std::vector<Engine::Color>{Object("A")->GetComponent<Engine::SpriteRenderer>()->color,
                                          Object("B")->GetComponent<Engine::SpriteRenderer>()->color,
                                          Object("Shape")->GetComponent<Engine::SpriteShapeRenderer>()->color};
    };
    const std::vector<Engine::Color> before = colours();
    painter.SetColor(std::string("White"));
    EXPECT_EQ(colours(), before);
    painter.SetColor(std::string("white"));
    EXPECT_EQ(colours(), std::vector<Engine::Color>(3, Engine::Color::White()));
    painter.SetColor(Object("Painter")->GetComponent<GameObjectValue>());
    EXPECT_EQ(colours(), std::vector<Engine::Color>(3, Engine::Color{0.2f, 0.4f, 0.6f, 1}));
}

} // namespace
