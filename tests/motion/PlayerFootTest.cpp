#include "motion/PlayerFoot.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>

using Engine::Vector3;

namespace
{

/// The scene Foot: a walker dropped onto a slope that rises one unit in five.
class PlayerFootTest : public Testing::SceneTest
{
protected:
    PlayerFootTest() : SceneTest("motion") {}

    Engine::Scene& loaded = Load("Foot");
    Engine::Transform& foot = Object("Walker/Foot")->transform();
};

TEST_F(PlayerFootTest, TheFootStandsAlongTheGroundWhileItTouchesItAndOnlyWhileEnabled)
{
    EXPECT_NEAR(foot.up().y, 1, 1e-5f) << "upright in the air";
    Frames(40);
    const float s = 1 / std::sqrt(26.0f); // the slope's normal is (-1, 5) / sqrt(26)
    EXPECT_NEAR(foot.up().x, -s, 1e-3f);
    EXPECT_NEAR(foot.up().y, 5 * s, 1e-3f);

    foot.gameObject().GetComponent<Oskelle::PlayerFoot>()->SetEnabled(false);
    foot.SetUp({0, 1, 0});
    Frames(5);
    EXPECT_NEAR(foot.up().x, 0, 1e-5f) << "a disabled foot no longer listens";
}

} // namespace
