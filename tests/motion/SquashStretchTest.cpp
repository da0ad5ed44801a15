/*
 * Checks the springy squash of an object that speeds up or stops, by moving its transform frame by
 * frame and reading the scale that results. The height factor and the width factor multiply to 1,
 * and the swing stays within a bound and dies away. The object's own scale is kept apart from the
 * squash, so it can be changed meanwhile and returns when the component is disabled.
 */
#include "motion/SquashStretch.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Oskelle;
using Engine::Vector3;

namespace
{

class SquashStretchTest : public Testing::WorldTest
{
protected:
    Engine::GameObject& object = scene.CreateObject("Prop");
    SquashStretch& squash = object.AddComponent<SquashStretch>();

    /// Moves the object by `velocity` (metres a second) for `frames` frames of 0.02 s.
    void Move(Vector3 velocity, int frames)
    {
        // Each step moves the object first and then runs the frame: at a velocity of 2 it goes
        // 0.04 between frames.
        for (int i = 0; i < frames; ++i)
        {
            object.transform().SetPosition(object.transform().position() + velocity * 0.02f);
            Frames(1);
        }
    }
};

struct Stop
{
    const char* name;
    Vector3 velocity;
    float strength;
    float maxStretch;
    bool taller; ///< the first swing stretches it up (a sideways stop) rather than flattening it (a landing)
};

TEST_F(SquashStretchTest, SuddenStopsStayBoundedKeepTheAreaAndSettleBack)
{
    const Stop stops[] = {
        {"walk stops", {2, 0, 0}, 0.5f, 0.25f, true},
        {"walk left stops", {-2, 0, 0}, 0.5f, 0.25f, true},
        {"landing", {0, -6, 0}, 0.5f, 0.25f, false},
        {"rising stops", {0, 3, 0}, 0.5f, 0.25f, false},
        {"fast slide hits the bound", {40, 0, 0}, 0.5f, 0.25f, true},
        {"huge strength, tight bound", {1, -8, 0}, 20.0f, 0.1f, false},
        {"a thrown prop", {300, 0, 0}, 2.0f, 0.4f, true},
    };
    for (const Stop& s : stops)
    {
        SCOPED_TRACE(s.name);
        // The own scale of 1.5 is divided out again below, leaving only the squash factor: a
        // localScale y of 1.875 reads as 1.25.
        object.transform().SetLocalScale({1.5f, 1.5f, 1});
        squash.strength = s.strength;
        squash.maxStretch = s.maxStretch;
        squash.ResetShape();
        Move(s.velocity, 20); // speeding up kicks it too; let that settle at a steady speed
        Move(s.velocity, 150);
        // With a maxStretch of 0.25 the height may run from 1 / 1.25 = 0.8 to 1.25, give or take
        // 1e-4 for rounding.
        float low = 1.0f / (1 + s.maxStretch) - 1e-4f, high = 1 + s.maxStretch + 1e-4f;
        float first = 0, extreme = 1;
        for (int frame = 0; frame < 150; ++frame) // stands still from here: 3 seconds
        {
            Move({0, 0, 0}, 1);
            Vector3 scale = object.transform().localScale();
            float y = scale.y / 1.5f, x = scale.x / 1.5f;
            ASSERT_GE(y, low) << "frame " << frame;
            ASSERT_LE(y, high) << "frame " << frame;
            ASSERT_NEAR(x * y, 1, 1e-4f) << "the area stays";
            // Zero means no swing seen yet; changes up to 0.001 are passed over so that rounding
            // does not decide its direction.
            if (first == 0 && std::abs(y - 1) > 1e-3f)
                first = y;
            if (std::abs(y - 1) > std::abs(extreme - 1))
                extreme = y;
        }
        EXPECT_EQ(first > 1, s.taller) << "first swing " << first;
        EXPECT_GT(std::abs(extreme - 1), 0.01f) << "a stop shows";
        EXPECT_NEAR(squash.Stretch(), 1, 0.01f) << "settled";
    }
}

TEST_F(SquashStretchTest, ScaleSetByOthersIsKeptUnderTheSquashAndComesBackWhenDisabled)
{
    Move({3, 0, 0}, 30);
    Move({0, 0, 0}, 2);
    ASSERT_GT(squash.Stretch(), 1.01f);
    // Facing turns the object round while it is squashed: the turn is its new own scale.
    object.transform().SetLocalScale({-2, 2, 1});
    Move({0, 0, 0}, 1);
    Vector3 scale = object.transform().localScale();
    EXPECT_LT(scale.x, 0);
    // The area of the new own scale is 2 x 2 and the mirrored x makes the product negative,
    // whatever the squash is.
    EXPECT_NEAR(scale.x * scale.y, -4, 1e-4f);

    squash.paused = true;
    float held = squash.Stretch();
    Move({-5, 0, 0}, 10);
    EXPECT_FLOAT_EQ(squash.Stretch(), held) << "paused: holds its shape";
    squash.paused = false;

    squash.SetEnabled(false);
    EXPECT_EQ(object.transform().localScale(), (Vector3{-2, 2, 1}));
    squash.SetEnabled(true);
    squash.Kick(-1);
    Frames(3);
    EXPECT_LT(squash.Stretch(), 1) << "a kick below zero flattens it";
}

} // namespace
