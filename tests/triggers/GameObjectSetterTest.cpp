/*
 * Checks the components that place, scale and parent an object, and the triggers that answer to
 * positions, changing values and keys. Setter calls act at once, so most of those tests read the
 * transform straight after the call, while key and value changes are noticed by polling and need a
 * frame in between. Results are read from the transforms, the shared call recorder and the log,
 * where bad input is reported as an error instead of stopping the test.
 */
#include "triggers/GameObjectSetter.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/PlayingCount.h"
#include "support/SceneTestSupport.h"
#include "triggers/KeyableTrigger.h"
#include "triggers/ListEventTrigger.h"
#include "triggers/PositionEventTrigger.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace Oskelle;
using Engine::Log;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

/// The scene Setters: a setter on "Thing" with an offset of one unit up, telling "position" and "parent".
class SetterSceneTest : public Testing::SceneTest
{
protected:
    SetterSceneTest() : SceneTest("triggers") {}

    // Must stay the first member: members are initialised in the order they are declared, and the
    // three below look up objects that exist once the scene is loaded.
    Engine::Scene& loaded = Load("Setters");
    GameObjectSetter& setter = *Object("Thing")->GetComponent<GameObjectSetter>();
    Engine::Transform& thing = Object("Thing")->transform();
    Engine::Transform& anchor = Object("Anchor")->transform();
};

TEST_F(SetterSceneTest, PlacingAddsTheOffsetEveryTimeAndCentringOnAParentFiresParentThenPosition)
{
    setter.SetPosition(&anchor);
    ExpectNear(thing.position(), {3, 5, 0});
    // Each call adds the whole offset again, so the height goes from 5 to 6 to 7 although only the
    // depth is being set. The depth stays at 5 because the offset has no z part.
    setter.SetPositionZ(5);
    setter.SetPositionZ(5);
    ExpectNear(thing.position(), {3, 7, 5});
    EXPECT_THAT(Calls(), ElementsAre("log:Say position", "log:Say position", "log:Say position"));

    Calls().clear();
    // Without this the offset would also be added when centring, and the object would end one unit
    // above its parent.
    setter.positionOffset = {};
    setter.SetParentAndCenter(&anchor);
    EXPECT_EQ(thing.parent(), &anchor);
    ExpectNear(thing.position(), anchor.position());
    EXPECT_THAT(Calls(), ElementsAre("log:Say parent", "log:Say position"));

    setter.LookAt(&Object("East")->transform()); // straight to the right of the thing, now at the anchor
    EXPECT_NEAR(thing.eulerAngles().z, 270.0f, 1e-3f) << "-90 degrees: the up side points right";

    setter.gameObject().SetActive(false);
    setter.SetPosition(Vector3{9, 9, 9});
    ExpectNear(thing.position(), anchor.position()); // an inactive object is not placed
}

TEST_F(SetterSceneTest, CallListsReachEachPlacingOverloadByTheKindOfComponentTheyName)
{
    auto& wiring = *Object("Wiring")->GetComponent<ListEventTrigger>();
    wiring.Trigger(0); // the anchor's transform
    ExpectNear(thing.position(), {3, 5, 0});
    // The result includes the offset of one unit up, so the stored vector itself is {7, 0, 0}.
    wiring.Trigger(1); // a Vector3 value
    ExpectNear(thing.position(), {7, 1, 0});
    Calls().clear();
    // Although the position is told twice, the height is 5 and not 6, so the offset is counted
    // once in the result.
    wiring.Trigger(2); // an object value: placed by its transform, and told twice
    ExpectNear(thing.position(), {3, 5, 0});
    EXPECT_THAT(Calls(), ElementsAre("log:Say position", "log:Say position"));

    // Cleared so that the error found below can only come from the calls that follow.
    log.Clear();
    wiring.Trigger(3); // an integer value
    ExpectNear(thing.position(), {3, 5, 0});
    EXPECT_TRUE(log.Has(Log::Level::Error, "Invalid GameObjectValue for SetPosition"));
    // The cast picks the overload; a bare nullptr would fit more than one pointer type and not
    // compile.
    setter.SetPosition(static_cast<GameObjectValue*>(nullptr));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Thing GameObjectValue for SetPosition is null"));
}

TEST_F(SetterSceneTest, AFloatValueSetsOnlyTheHeightOfTheLocalScaleAndAnInactiveObjectKeepsItsOwn)
{
    auto& height = Object("Anchor")->AddComponent<GameObjectValue>();
    // The type tells the setter which field to use, so it is set together with floatVar.
    height.type = GameObjectValue::Type::Float;
    height.floatVar = 1.9f;
    thing.SetLocalScale(Vector3{0.5f, 2, 3});
    setter.SetLocalScaleY(&height);
    ExpectNear(thing.localScale(), {0.5f, 1.9f, 3});

    setter.gameObject().SetActive(false);
    // A new value of 4 makes a write to the inactive object visible; the height must stay at 1.9.
    height.floatVar = 4;
    setter.SetLocalScaleY(&height);
    ExpectNear(thing.localScale(), {0.5f, 1.9f, 3});
}

TEST_F(SetterSceneTest, CreationMovesToAScreenEdgeKeepingDepthAndCentreStays)
{
    // Each edge changes one coordinate: the left edge sets x to -4 and keeps y at 2, the top edge
    // sets y to 3 and keeps x at 1, and z stays 7 in both.
    ExpectNear(Object("EdgeLeft")->transform().position(), {-4, 2, 7});
    ExpectNear(Object("EdgeTop")->transform().position(), {1, 3, 7});
    ExpectNear(Object("Middle")->transform().position(), {1, 2, 7});
}

TEST_F(SetterSceneTest, PartsTheObjectLacksAreReportedAndTheCameraRigIsSaidMissingOnce)
{
    log.Clear();
    setter.SetRigidBody2DMass(Object("Vector")->GetComponent<GameObjectValue>());
    setter.SetRigidBody2DVelocityX(3.0f); // quietly nothing
    setter.SetTextMeshText("kPause");
    // Three calls but two errors: the mass and the text report the lacking part, the velocity does
    // not.
    EXPECT_EQ(log.Texts(Log::Level::Error).size(), 2u);
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "SetRigidBody2DMass needs a Rigidbody2D"));
    setter.SetVirtualCammeraTarget(&anchor);
    setter.SetVirtualCammeraTarget(&anchor);
    auto infos = log.Texts(Log::Level::Info);
    // Two calls were made, so a message written on every call would give 2 here.
    EXPECT_LE(std::count_if(infos.begin(), infos.end(),
                            [](const std::string& s) { return s.find("no camera rig") != std::string::npos; }),
              1);
}

TEST_F(SetterSceneTest, PositionChecksFireTheHorizontalSideThenTheVerticalOneWithTiesLeftAndDown)
{
    auto& check = *Object("Reference")->GetComponent<PositionEventTrigger>();
    Engine::GameObject& t = *Object("Anchor");
    struct Case
    {
        Vector3 at;
        float referenceTurn;
        bool turned;
        const char* horizontal;
        const char* vertical;
    } cases[] = {
        {{0, 0, 0}, 0, false, "left", "down"},
        {{2, 3, 0}, 0, false, "right", "up"},
        {{-2, -3, 0}, 0, false, "left", "down"},
        {{0, 0, 0}, 0, true, "left", "down"},
        {{0, 1, 0}, 90, true, "right", "down"}, // above a reference turned a quarter left: on its right
        {{-1, -0.5f, 0}, 90, true, "left", "up"},
    };
    for (const Case& c : cases)
    {
        Calls().clear();
        t.transform().SetPosition(c.at);
        Object("Reference")->transform().SetEulerAngles({0, 0, c.referenceTurn});
        // The turned check measures along the reference's own axes. With a reference at the origin
        // turned by 90 degrees, the point (0, 1) becomes (1, 0), which is right and, as a tie,
        // down; (-1, -0.5) becomes (-0.5, 1), which is left and up.
        c.turned ? check.CheckPositionConsiderRotation(&t) : check.CheckPosition(&t);
        EXPECT_THAT(Calls(), ElementsAre(std::string("log:Say ") + c.horizontal, std::string("log:Say ") + c.vertical))
            << c.at.x << ", " << c.at.y << " turned " << c.referenceTurn;
    }
}

TEST_F(SetterSceneTest, AKeyableTriggerFiresAnEntryOnceForEachNewValueInsideTheList)
{
    auto& keyable = *Object("Keys")->GetComponent<KeyableTrigger>();
    // Lets the component see its starting value first; that frame must fire nothing, since the
    // recorder is not cleared afterwards.
    Frames(1);
    // The first 2 fires its entry, the second is no change, and 5 is a change but lies outside the
    // list, so one line is expected in all.
    for (int id : {2, 2, 5})
    {
        keyable.id = id;
        Frames(1);
    }
    EXPECT_THAT(Calls(), ElementsAre("log:Say entry 2"));
}

TEST_F(SetterSceneTest, KeysFireDownAndUpAndABlockingPlayEndsAHeldKey)
{
    Frames(1);
    Engine::Input::InjectKey(Engine::KeyCode::K, true);
    // Held over two frames, the key still gives a single down line.
    Frames(2);
    Engine::Input::InjectKey(Engine::KeyCode::K, false);
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("log:Say k down", "log:Say k up"));

    Calls().clear();
    Engine::Input::InjectKey(Engine::KeyCode::K, true);
    Frames(1);
    // No frame runs before the check, so the up line comes from this call itself while the key is
    // still held. The real release that follows must not add a second one.
    PlayingCount::Instance()->AddPlaying();
    EXPECT_THAT(Calls(), ElementsAre("log:Say k down", "log:Say k up"));
    Engine::Input::InjectKey(Engine::KeyCode::K, false);
    Frames(1);
    Engine::Input::InjectKey(Engine::KeyCode::K, true);
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("log:Say k down", "log:Say k up")) << "no key is taken while the level plays";
    PlayingCount::Instance()->RemovePlaying();
    // The press made during play was never taken, so its release gives no up line. The key has to
    // go up and down again before a new down line can come.
    Engine::Input::InjectKey(Engine::KeyCode::K, false);
    Frames(1);
    Engine::Input::InjectKey(Engine::KeyCode::K, true);
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("log:Say k down", "log:Say k up", "log:Say k down"));
}

} // namespace
