/*
 * Checks the contact reports of the physics world itself, below the level of scene objects.
 * StaticBox and Ball create colliders whose first argument is the user id found in the reports;
 * Steps advances the world, `seen` collects what is reported, and EventsOf picks out the history
 * of one pair. A test can also set onReport to act during delivery, for example to destroy a body
 * or call Step again. The remaining tests change colliders, bodies or listeners between steps and
 * compare the exact order of begins, stays and ends.
 */
#include "PhysicsTestSupport.h"

using namespace Engine;
using Testing::PhysicsTest;
using E = ContactEvent;

namespace
{

/// Begin once, then only stays, then one end: the shape of every pair's history.
void ExpectBeginStaysEnd(const std::vector<E>& events, E begin, E stay, E end)
{
    // Three reports are the minimum for a begin, at least one stay and an end. With four, the loop
    // checks indices 1 and 2.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), begin);
    EXPECT_EQ(events.back(), end);
    for (std::size_t i = 1; i + 1 < events.size(); ++i)
        EXPECT_EQ(events[i], stay) << "report " << i;
}

TEST_F(PhysicsTest, CollisionBeginsStaysAndEndsWithPointsAndNormals)
{
    ColliderHandle ground = StaticBox(1, {0, 0}, {10, 1}); // top at y = 0.5
    ColliderHandle ball = Ball(2, {0, 1.5f});
    Steps(40);

    ASSERT_FALSE(seen.empty());
    // This refers to an element of `seen`, which grows with later reports, so it is read before
    // the next call to Steps.
    const Testing::SeenReport& begin = seen.front();
    EXPECT_EQ(begin.event, E::CollisionBegin);
    ASSERT_GE(begin.points.size(), 1u);
    EXPECT_NEAR(begin.points[0].point.y, 0.5f, 0.03f);
    EXPECT_NEAR(begin.points[0].point.x, 0.0f, 0.01f);
    // Seen from the ground, the normal points out of the ball, down into the ground.
    EXPECT_NEAR(begin.points[0].normal.y, -1.0f, 1e-3f);
    EXPECT_TRUE(world.IsTouching(ball, ground));
    EXPECT_EQ(world.GetTouchingColliders(ball), std::vector<ColliderHandle>{ground});

    // Moving the body away by hand ends the contact without any collider being destroyed or
    // disabled, so both handles stay valid for the checks below.
    world.SetBodyPosition(world.GetColliderBody(ball), {0, 5});
    Steps(2);
    std::vector<E> events = EventsOf(1, 2);
    ExpectBeginStaysEnd(events, E::CollisionBegin, E::CollisionStay, E::CollisionEnd);
    EXPECT_TRUE(seen.back().points.empty());
    EXPECT_TRUE(world.GetTouchingColliders(ball).empty());
}

TEST_F(PhysicsTest, ReportsSeenFromTheOtherSideFlipNormalsAndVelocity)
{
    StaticBox(1, {0, 0}, {10, 1});
    Ball(2, {0, 1.2f});
    std::vector<std::pair<Vector2, Vector2>> fromBall; // normal, relative velocity
    onReport = [&](const ContactReport& r)
    {
        // Either collider may be side `a`. Swapping when the ball is not `a` gives one fixed view,
        // so the signs checked below do not depend on the order inside the pair.
        ContactReport view = r.a.colliderUserId == 2 ? r : r.Swapped();
        // The point count is tested first because GetPoint(0) needs at least one point.
        if (view.event == E::CollisionBegin && view.PointCount() > 0)
            fromBall.emplace_back(view.GetPoint(0).normal, view.relativeVelocity);
    };
    Steps(30);
    // Exactly one begin also means that the ball did not bounce off and land again within the 30
    // steps.
    ASSERT_EQ(fromBall.size(), 1u);
    EXPECT_NEAR(fromBall[0].first.y, 1.0f, 1e-3f); // out of the ground, up toward the ball
    EXPECT_LE(fromBall[0].second.y, 0.0f);         // the ball was falling onto the ground
}

TEST_F(PhysicsTest, StaysPauseWhileThePairSleeps)
{
    StaticBox(1, {0, 0}, {10, 1});
    ColliderHandle ball = Ball(2, {0, 1.0f});
    Steps(100); // well past Box2D's half second to fall asleep
    BodyHandle body = world.GetColliderBody(ball);
    ASSERT_FALSE(world.IsAwake(body));
    // The total is compared, so a report of whatever kind during the five sleeping steps would
    // fail the test.
    std::size_t count = seen.size();
    Steps(5);
    EXPECT_EQ(seen.size(), count);
    world.WakeUp(body);
    Steps(1);
    // Waking continues the old contact with a stay; sleep had not ended the pair, so there is no
    // new begin.
    EXPECT_EQ(seen.back().event, E::CollisionStay);
}

TEST_F(PhysicsTest, TriggersBeginStayAndEndWithoutStoppingTheBody)
{
    StaticBox(1, {0, 0}, {4, 1}, 0, true);
    ColliderHandle ball = Ball(2, {0, 1.5f}, 0.25f);
    Steps(60);
    std::vector<E> events = EventsOf(1, 2);
    ExpectBeginStaysEnd(events, E::TriggerBegin, E::TriggerStay, E::TriggerEnd);
    // Trigger reports carry no contact points at any stage, including the begin.
    for (const Testing::SeenReport& s : seen)
        EXPECT_TRUE(s.points.empty());
    // The zone's lower edge is at y = -0.5, so a ball below -1 has passed right through it.
    EXPECT_LT(world.GetBodyPosition(world.GetColliderBody(ball)).y, -1.0f); // fell through
}

TEST_F(PhysicsTest, SwitchingTriggerEndsThePairAndBeginsItAsTheOtherKind)
{
    ColliderHandle zone = StaticBox(1, {0, 0}, {4, 4}, 0, true);
    Ball(2, {0, 0}, 0.25f, 0, 0);
    Steps(2);
    world.SetTrigger(zone, false);
    Steps(2);
    std::vector<E> events = EventsOf(1, 2);
    // The shortest history that fits is trigger begin, stay, trigger end, collision begin. The end
    // is searched for below, so the number of stays before it does not matter.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], E::TriggerBegin);
    auto end = std::find(events.begin(), events.end(), E::TriggerEnd);
    ASSERT_NE(end, events.end());
    // The new begin must follow the end directly, with no stay of either kind in between.
    EXPECT_EQ(*(end + 1), E::CollisionBegin);
}

TEST_F(PhysicsTest, ListenerDestroyingTheOtherBodyInsideAReportSkipsItsReports)
{
    StaticBox(1, {0, 0}, {10, 1});
    ColliderHandle left = Ball(2, {-2, 1.5f});
    ColliderHandle right = Ball(3, {2, 1.5f});
    // Both land in the same step; the first begin destroys the other ball, whose begin is queued behind it.
    std::uint64_t destroyed = 0;
    onReport = [&](const ContactReport& r)
    {
        // `destroyed` is also the flag for having acted: the ids are 2 and 3, so zero means that
        // nothing has been destroyed yet.
        if (r.event != E::CollisionBegin || destroyed)
            return;
        // The ground is the other side of both pairs and may be `a` or `b`, so both ids are looked
        // at. If ball 2 landed first, ball 3 becomes the victim and ball 2 the survivor.
        bool leftLanded = r.a.colliderUserId == 2 || r.b.colliderUserId == 2;
        ColliderHandle victim = leftLanded ? right : left;
        destroyed = leftLanded ? 3 : 2;
        world.DestroyBody(world.GetColliderBody(victim));
    };
    Steps(40);
    ASSERT_NE(destroyed, 0u);
    // The victim's queued begin is dropped, and no end takes its place, because its pair was never
    // reported as begun.
    EXPECT_TRUE(EventsOf(1, destroyed).empty());
    std::uint64_t survivor = destroyed == 2 ? 3 : 2;
    EXPECT_EQ(EventsOf(1, survivor).front(), E::CollisionBegin);
    EXPECT_FALSE(world.IsValid(destroyed == 2 ? left : right));
    // Discarding the queued report of a dead collider must not log a warning.
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u);
}

TEST_F(PhysicsTest, ListenerDestroyingItsOwnBodyGetsTheEndInTheSameDelivery)
{
    StaticBox(1, {0, 0}, {10, 1});
    ColliderHandle ball = Ball(2, {0, 1.5f});
    std::uint64_t stepOfBegin = 0, stepOfEnd = 0;
    onReport = [&](const ContactReport& r)
    {
        if (r.event == E::CollisionBegin)
        {
            stepOfBegin = world.StepCount();
            world.DestroyBody(world.GetColliderBody(ball));
            // By this call the collider is already gone, so both the body lookup and the
            // destruction have to tolerate a stale handle.
            world.DestroyBody(world.GetColliderBody(ball)); // twice is harmless
        }
        if (r.event == E::CollisionEnd)
        {
            stepOfEnd = world.StepCount();
            // By the time the end is delivered, at least one of the two handles no longer
            // resolves, so a listener cannot count on both colliders.
            EXPECT_FALSE(world.IsValid(r.a.collider) && world.IsValid(r.b.collider));
        }
    };
    Steps(40);
    EXPECT_EQ(EventsOf(1, 2), (std::vector<E>{E::CollisionBegin, E::CollisionEnd}));
    EXPECT_EQ(stepOfBegin, stepOfEnd);
    // Both counters start at 0 and would compare equal if neither report came; this rules that
    // out.
    EXPECT_NE(stepOfBegin, 0u);
}

TEST_F(PhysicsTest, DisablingAColliderEndsItsPairsAndEnablingBeginsThemAgain)
{
    ColliderHandle zone = StaticBox(1, {0, 0}, {4, 4}, 0, true);
    Ball(2, {0, 0}, 0.25f, 0, 0);
    Steps(2);
    world.SetEnabled(zone, false);
    // The point is inside the 4 by 4 zone, which reaches 2 units each way, but away from the ball.
    // The zone is out of queries as soon as it is disabled, before a step runs.
    EXPECT_EQ(world.OverlapPoint(Vector2{1.5f, 1.5f}), ColliderHandle{});
    Steps(2);
    world.SetEnabled(zone, true);
    Steps(1);
    // Two steps give begin and stay, two disabled steps give a single end, and the step after
    // enabling gives a fresh begin.
    EXPECT_EQ(EventsOf(1, 2), (std::vector<E>{E::TriggerBegin, E::TriggerStay, E::TriggerEnd, E::TriggerBegin}));
}

TEST_F(PhysicsTest, UnsimulatedBodiesEndTheirPairsAndStopMoving)
{
    StaticBox(1, {0, 0}, {4, 4}, 0, true);
    ColliderHandle ball = Ball(2, {0, 0}, 0.25f);
    BodyHandle body = world.GetColliderBody(ball);
    Steps(1);
    world.SetSimulated(body, false);
    // The position is taken after simulation is switched off, and three more steps must leave it
    // exactly unchanged although the body was falling.
    Vector2 at = world.GetBodyPosition(body);
    Steps(3);
    EXPECT_EQ(world.GetBodyPosition(body), at);
    EXPECT_EQ(EventsOf(1, 2), (std::vector<E>{E::TriggerBegin, E::TriggerEnd}));
    EXPECT_TRUE(world.OverlapPointAll(at).size() == 1); // only the zone: an unsimulated body is not found
}

TEST_F(PhysicsTest, ReshapingKeepsATouchingPairWithoutANewBegin)
{
    StaticBox(1, {0, 0}, {10, 1});
    BodyHandle body = world.CreateBody({.position = {0, 1.0f}, .userId = 1002});
    // Body and collider have different ids, 1002 and 2; the events below are found by the
    // collider's.
    ColliderHandle box = world.CreateCollider({.shape = ColliderShape::Box({1, 1}), .body = body, .userId = 2});
    Steps(20);
    // Only the width changes, so the box still rests on the ground and the pair never separates.
    // Begins and ends are counted because the number of stays is of no interest here.
    world.SetSize(box, {2, 1});
    Steps(3);
    std::vector<E> events = EventsOf(1, 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), E::CollisionBegin), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), E::CollisionEnd), 0);
    EXPECT_NEAR(world.GetBounds(box).width, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, StepInsideAReportIsRefused)
{
    StaticBox(1, {0, 0}, {10, 1});
    Ball(2, {0, 1.1f});
    // Each delivered report tries to step the world again. The count below stays at 10, the outer
    // steps alone, so a refused step is not counted.
    onReport = [&](const ContactReport&) { world.Step(Dt); };
    Steps(10);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Physics: Step was called from a contact report; the step is skipped"));
    EXPECT_EQ(world.StepCount(), 10u);
    world.Step(0);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Physics: a step of 0 seconds is not positive; the step is skipped"));
}

TEST_F(PhysicsTest, ANewListenerHearsTouchingPairsBegin)
{
    StaticBox(1, {0, 0}, {4, 4}, 0, true);
    Ball(2, {0, 0}, 0.25f);
    // The pair starts touching while there is no listener, so its begin has gone to nobody when
    // the new one is set.
    world.SetContactListener(nullptr);
    Steps(2);
    std::vector<E> heard;
    world.SetContactListener([&](const ContactReport& r) { heard.push_back(r.event); });
    Steps(2);
    EXPECT_EQ(heard, (std::vector<E>{E::TriggerBegin, E::TriggerStay}));
}

TEST_F(PhysicsTest, PairsNobodyAsksAboutGoUnreportedUntilOneSideAsks)
{
    ColliderHandle ground = StaticBox(1, {0, 0}, {10, 1});
    ColliderHandle ball = Ball(2, {0, 1});
    world.SetReports(ground, false);
    // A pair is reported when at least one of its colliders asks for it, so both have to be
    // switched off for silence. Touching is still tracked, as IsTouching shows.
    world.SetReports(ball, false);
    Steps(20);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(world.IsTouching(ball, ground));

    world.SetReports(ball, true);
    // A sleeping pair has no stays, so the body is woken to make the second step produce one.
    world.WakeUp(world.GetColliderBody(ball));
    Steps(2);
    EXPECT_EQ(EventsOf(1, 2), (std::vector<E>{E::CollisionBegin, E::CollisionStay}));
    world.SetReports(ball, false);
    Steps(2);
    EXPECT_EQ(seen.size(), 2u) << "no more stays";
    world.SetBodyPosition(world.GetColliderBody(ball), {0, 5});
    Steps(1);
    // Once a begin has been reported its end follows, even with reports off on both sides, so a
    // listener is not left with an open contact.
    EXPECT_EQ(EventsOf(1, 2).back(), E::CollisionEnd) << "a reported pair still ends";
}

} // namespace
