/*
 * Moves physics bodies in and out of sensors and checks which enter, stay and exit calls the
 * sensors make, and in what order. Movers are placed by their transforms, and frames must then
 * pass before the physics step notices the new overlap. Calls wired in the scene write lines to
 * the shared recorder, and callbacks added in code push to the same list, so one list shows how
 * the two interleave. Movers rest far above the sensors between visits.
 */
#include "triggers/CollideEventTrigger.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace Oskelle;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Contacts (sensors along the x axis, movers waiting above them).
class CollideEventTriggerTest : public Testing::SceneTest
{
protected:
    // The scene is loaded by the member initialiser before this body, so the first step already
    // knows the sensors and movers.
    CollideEventTriggerTest() : SceneTest("triggers") { Frames(1); }

    /// Puts a mover at a world point (its body follows at the next step) and lets two steps pass.
    void Move(const std::string& mover, Vector3 to)
    {
        Object("Movers/" + mover)->transform().SetPosition(to);
        Frames(2);
    }
    // The sensors lie along the x axis, so a height of 80 ends the overlap with whichever one the
    // mover was in.
    void Away(const std::string& mover) { Move(mover, {0, 80, 0}); }
    CollideEventTrigger& Trigger(const std::string& sensor)
    {
        return *Object(sensor)->GetComponent<CollideEventTrigger>();
    }
    /// Counts the recorder's lines that say `what`.
    long Heard(const std::string& what)
    {
        // Whole lines are compared, so a longer message that merely contains the words is not
        // counted.
        return std::count(Calls().begin(), Calls().end(), "log:Say " + what);
    }

    Engine::Scene& loaded = Load("Contacts");
};

TEST_F(CollideEventTriggerTest, TagListsMatchWholePiecesAndEnterCallsSeeTheOtherObjectOnly)
{
    struct Case
    {
        const char* mover;
        bool fires;
    } cases[] = {{"B1", true}, {"AB", false}, {"ASpace", false}};
    // Calls wired to the sensor store the other object here, which lets the test see what they
    // were given at the time, after the sensor's own field has been emptied.
    GameObjectValue& seen = *Object("Seen")->GetComponent<GameObjectValue>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mover);
        Calls().clear();
        // The point is slightly off the sensor's centre, so the marker's position below can be
        // told apart from the sensor's own.
        Move(c.mover, {0.3f, 0.2f, 0});
        if (c.fires)
        {
            EXPECT_THAT(Calls(), ElementsAre("log:Say tags enter"));
            EXPECT_EQ(seen.gameObjectVar.Get(), Object("Movers/" + std::string(c.mover)));
            // The marker went to the other object; its turn stayed.
            Vector3 marker = Object("Marker")->transform().position();
            EXPECT_NEAR(marker.x, 0.3f, 1e-3f);
            EXPECT_NEAR(marker.y, 0.2f, 1e-3f);
            EXPECT_NEAR(Object("Marker")->transform().eulerAngles().z, 30.0f, 1e-3f);
            EXPECT_EQ(Trigger("Tags").gameObjectOther.Get(), nullptr) << "empty once the enter calls are done";
        }
        // The recorder is not cleared here, so the enter line is expected again in front of the
        // exit line.
        Away(c.mover);
        if (c.fires)
        {
            EXPECT_THAT(Calls(), ElementsAre("log:Say tags enter", "log:Say tags exit"));
            EXPECT_EQ(seen.gameObjectVar.Get(), nullptr) << "exit calls see no other object";
        }
        else
            EXPECT_THAT(Calls(), IsEmpty());
    }
}

TEST_F(CollideEventTriggerTest, OncePerTagFiresForTheFirstInAndTheLastOut)
{
    Move("B1", {9.5f, 0, 0});
    Move("B2", {10.5f, 0, 0});
    EXPECT_EQ(Heard("once enter"), 1);
    Away("B1");
    EXPECT_EQ(Heard("once exit"), 0) << "B2 is still inside";
    Away("B2");
    EXPECT_EQ(Heard("once exit"), 1);

    // Without the rule each object has its own enter and exit; a destroyed one still ends its contact.
    Trigger("Once").TriggerOnceForTheSameTag = false;
    Calls().clear();
    Move("B1", {9.5f, 0, 0});
    Move("B2", {10.5f, 0, 0});
    // B1 is destroyed while inside, so one of the two exits expected below comes from an object
    // that never moved out.
    Engine::Destroy(Object("Movers/B1"));
    Frames(2);
    Away("B2");
    EXPECT_THAT(Calls(), ElementsAre("log:Say once enter", "log:Say once enter", "log:Say once exit",
                                     "log:Say once exit"));
    // A contact left behind by the destroyed mover would keep this above zero.
    EXPECT_EQ(Trigger("Once").count(), 0);
}

TEST_F(CollideEventTriggerTest, CentreModeEntersWhenTheOtherCoversThePositionAndLeavesWhenItNoLongerDoes)
{
    Engine::GameObject& big = *Object("Movers/Big");
    big.transform().SetPosition({17, 0, 0});
    // At 2 units a second a frame moves it 0.04, so the tolerance of 0.06 allows about one step of
    // lateness. The loop's 150 frames would carry it from 17 to 23, past the end of the overlap,
    // so it can't end early for lack of distance.
    big.GetComponent<Engine::Rigidbody2D>()->SetVelocity({2, 0});
    float enteredAt = 0, leftAt = 0;
    // The position is read inside the enter call itself, while the leaving position is read after
    // the frame in which the exit line appeared.
    Trigger("Centre").SetupEventListener([&](CollideEventTrigger*) { enteredAt = big.transform().position().x; });
    for (int i = 0; i < 150 && Heard("centre exit") == 0; ++i)
    {
        Frames(1);
        if (Heard("centre exit"))
            leftAt = big.transform().position().x;
    }
    EXPECT_THAT(Calls(), ElementsAre("log:Say centre enter", "log:Say centre exit"));
    // The overlap begins at x 18.75 and ends at 21.25; the position at 20 is covered from 19 to 21.
    EXPECT_NEAR(enteredAt, 19.0f, 0.06f);
    EXPECT_NEAR(leftAt, 21.0f, 0.06f);
}

TEST_F(CollideEventTriggerTest, CallListsAndCodeCallbacksComeInTheirOrderForTriggersAndCollisions)
{
    // The reference is to the recorder itself, so lines pushed by the callbacks below land between
    // those of the wired calls.
    std::vector<std::string>& calls = Calls();
    CollideEventTrigger& tags = Trigger("Tags");
    tags.delegateOnTriggerEnter2D.Add(this, [&](Engine::Collider2D*) { calls.push_back("told enter"); });
    tags.delegateOnTriggerStay2D.Add(this, [&](Engine::Collider2D*) { calls.push_back("told stay"); });
    tags.delegateOnTriggerExit2D.Add(this, [&](Engine::Collider2D*) { calls.push_back("told exit"); });
    Object("Movers/B1")->transform().SetPosition({0, 0, 0});
    Object("Movers/B1")->GetComponent<Engine::Rigidbody2D>()->SetVelocity({0, -0.5f}); // awake: stays come
    Frames(3);
    Away("B1");
    // Enter and exit give two lines each and at least one stay comes between them. The number of
    // stays is not fixed, so the exit pair is read from the back, and this assertion guards those
    // indexes.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "told enter");
    EXPECT_EQ(calls[1], "log:Say tags enter");
    EXPECT_EQ(calls[2], "told stay");
    EXPECT_EQ(calls[calls.size() - 2], "told exit");
    EXPECT_EQ(calls.back(), "log:Say tags exit");

    calls.clear();
    CollideEventTrigger& floor = Trigger("Floor");
    floor.delegateOnCollisionEnter2D.Add(this, [&](const Engine::Collision2D&) { calls.push_back("told hit"); });
    floor.delegateOnCollisionExit2D.Add(this, [&](const Engine::Collision2D&) { calls.push_back("told apart"); });
    Move("B2", {42, 1.0f, 0}); // a block on the floor, not its target: nothing
    Engine::GameObject& faller = *Object("Movers/Faller");
    faller.transform().SetPosition({40, 2, 0});
    faller.GetComponent<Engine::Rigidbody2D>()->SetVelocity({0, -5});
    Frames(30);
    Away("Faller");
    // For collisions the wired calls come before the code callback, the reverse of the trigger
    // order checked above.
    EXPECT_THAT(calls, ElementsAre("log:Say floor enter", "told hit", "log:Say floor exit", "told apart"));
}

TEST_F(CollideEventTriggerTest, ATriggerThatDestroysItsOwnObjectInItsEnterCallsFinishesThemAndHearsNoMore)
{
    // The sensor is destroyed by its own enter calls, yet the second line must still arrive.
    // Moving B1 away afterwards must add no exit line.
    Move("B1", {60, 0, 0});
    EXPECT_THAT(Calls(), ElementsAre("log:Say trap enter", "log:Say trap gone"));
    EXPECT_EQ(loaded.Find("Trap"), nullptr);
    Away("B1");
    EXPECT_THAT(Calls(), ElementsAre("log:Say trap enter", "log:Say trap gone"));
}

TEST_F(CollideEventTriggerTest, DisableWithTimeSwitchesTheColliderOffForScaledSecondsAndWhatIsInsideEntersAgain)
{
    Move("B1", {0, 0, 0});
    Trigger("Tags").DisableWithTime(2);
    // The exit comes from the collider going off, as B1 has not moved.
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say tags enter", "log:Say tags exit"));
    // With the two frames above this makes 97, or 1.94 s, just short of the 100 frames that two
    // seconds take. Ten more reach 2.14 s, and B1, still in place, enters a second time.
    Frames(95);
    EXPECT_EQ(Heard("tags enter"), 1) << "still off before two seconds";
    Frames(10);
    EXPECT_EQ(Heard("tags enter"), 2);

    Calls().clear();
    // B1 is still inside and B2 was never brought here, so the two calls take the two different
    // branches.
    Trigger("Tags").CheckOnStay(Object("Movers/B1"));
    Trigger("Tags").CheckOnStay(Object("Movers/B2"));
    EXPECT_THAT(Calls(), ElementsAre("log:Say tags stays", "log:Say tags not staying"));
    EXPECT_TRUE(Trigger("Tags").TagMatches("B"));
    EXPECT_FALSE(Trigger("Tags").TagMatches("AB"));
}

} // namespace
