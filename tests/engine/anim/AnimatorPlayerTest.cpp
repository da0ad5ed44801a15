/*
 * An AnimatorPlayer is driven here without a scene: each test gives it a controller, sets
 * parameters, and steps it by hand against a recording target. Listen turns the player's callbacks
 * into lines of text, and Step returns the lines of one update, so order and number of reports can
 * be compared exactly. The values written to the target are checked beside them. Controllers come
 * from the shared hero fixture or, where a test needs special states, from inline JSON. A started
 * or changed state shows up only at the next Step, so parameters and Play calls go before it.
 */
#include "AnimTestTargets.h"

#include "engine/anim/AnimatorPlayer.h"
#include "engine/anim/AssetReader.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <optional>

using Engine::AnimatorController;
using Engine::AnimatorPlayer;
using Engine::Log;

namespace
{

/// An Animator on a recording target that writes every report as a line of text.
class AnimatorPlayerTest : public Testing::EngineTest
{
protected:
    AnimatorPlayer animator;
    Testing::RecordingTarget target;
    std::vector<std::string> reports;

    // Update reports come in nearly every step, so they are recorded only on request; other tests
    // can then expect an empty list for a quiet step. Call this before the first Step whose
    // reports matter.
    void Listen(bool updates = false)
    {
        animator.delegateOnStateEnter = [this](const Engine::AnimatorStateInfo& i, int)
        { reports.push_back("enter " + i.name); };
        if (updates)
            animator.delegateOnStateUpdate = [this](const Engine::AnimatorStateInfo& i, int)
            { reports.push_back("update " + i.name); };
        animator.delegateOnStateExit = [this](const Engine::AnimatorStateInfo& i, int)
        { reports.push_back("exit " + i.name); };
        animator.delegateOnAnimationEvent =
            [this](const Engine::AnimationEvent& e, const Engine::AnimatorStateInfo& i, int)
        { reports.push_back(fmt::format("event {}({}) in {}", e.functionName, e.intParameter, i.name)); };
    }
    // Old reports are cleared first and a copy is returned, so a comparison covers exactly one
    // update. A dt of 0 is still a real update and can enter states and fire events.
    std::vector<std::string> Step(float dt)
    {
        reports.clear();
        animator.Update(dt, target);
        return reports;
    }
    static std::shared_ptr<const AnimatorController> Inline(const char* text)
    {
        // The last two arguments make parse throw on bad syntax and skip comments in the JSON.
        return AnimatorController::FromJson(nlohmann::json::parse(text, nullptr, true, true),
                                            Engine::AssetReader("Animator controller", "inline"));
    }
};

TEST_F(AnimatorPlayerTest, HeroWalksBetweenIdleAndWalkFrameByFrame)
{
    auto controller = AnimatorController::Load(Testing::Fixture("anim/hero.controller.json"));
    ASSERT_TRUE(controller);
    // The streamed text is evaluated only when the check fails, so front() is not reached with an
    // empty log.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
    animator.SetController(controller);
    Listen(true);
    // The value the object had before it was animated. The table below expects it back whenever
    // the hero is in Idle.
    target.initial["<self>.position.x"] = 7;

    struct Frame
    {
        // Without a value the flag keeps its setting from an earlier frame.
        std::optional<bool> walk; // set before the frame
        std::vector<std::string> reports;
        const char* sprite;
        float x;
    };
    // A state entered by the flag starts at its time 0 in that frame, so x is 0 when Walk begins.
    // Each later step of 0.25 s adds 0.5, and the event fires in the step that reaches 0.5 s, at x
    // = 1.0. On leaving Walk, x returns to 7.
    const Frame frames[] = {
        {std::nullopt, {"enter Idle"}, "idle_0", 7},
        {true, {"update Idle", "exit Idle", "enter Walk"}, "walk_0", 0},
        {std::nullopt, {"update Walk"}, "walk_1", 0.5f},
        {std::nullopt, {"update Walk", "event AnimationEventTrigger(0) in Walk"}, "walk_2", 1.0f},
        {std::nullopt, {"update Walk"}, "walk_3", 1.5f},
        {false, {"update Walk", "exit Walk", "enter Idle"}, "idle_0", 7},
        {std::nullopt, {"update Idle"}, "idle_0", 7},
        {std::nullopt, {"update Idle"}, "idle_1", 7},
    };
    int n = 0;
    for (const Frame& f : frames)
    {
        SCOPED_TRACE("frame " + std::to_string(++n));
        if (f.walk)
            animator.SetBool("Walk", *f.walk);
        EXPECT_EQ(Step(0.25f), f.reports);
        EXPECT_EQ(target.Sprite("Body.sprite"), f.sprite);
        EXPECT_FLOAT_EQ(target.Float("<self>.position.x"), f.x);
    }
    auto info = animator.GetCurrentStateInfo(0);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsName("Idle"));
    EXPECT_TRUE(info->IsName("Base Layer.Idle"));
    EXPECT_EQ(info->fullPathHash, Engine::AnimatorHash("Base Layer.Idle"));
    // FindState turns the full path into an index into the states of that layer.
    EXPECT_EQ(controller->layers[0].states[controller->FindState(0, info->fullPath)].behaviours,
              std::vector<std::string>{"StateDelegate"});
}

TEST_F(AnimatorPlayerTest, LoopingStateFiresItsEventOncePerPass)
{
    animator.SetController(AnimatorController::Load(Testing::Fixture("anim/hero.controller.json")));
    Listen();
    // Walk goes back to Idle as soon as its flag is false, so the flag must be set for Play to
    // keep the state running through all three passes.
    animator.SetBool("Walk", true);
    animator.Play("Walk");
    int events = 0;
    for (int i = 0; i < 12; ++i) // three passes of one second
        for (const std::string& r : Step(0.25f))
            events += r.starts_with("event");
    EXPECT_EQ(events, 3);
}

TEST_F(AnimatorPlayerTest, AnyStateTriggerIsConsumedAndExitTimeLeadsBack)
{
    animator.SetController(AnimatorController::Load(Testing::Fixture("anim/hero.controller.json")));
    Listen();
    // This step enters Idle first, so that the trigger finds a running state to leave and the next
    // report is only the change to Jump.
    Step(0.1f);
    animator.SetTrigger("Jump");
    EXPECT_EQ(Step(0.1f), (std::vector<std::string>{"exit Idle", "enter Jump"}));
    EXPECT_FALSE(animator.GetBool("Jump")) << "the transition consumed its trigger";
    // The empty Jump state lasts one second; its exit time 1 leads back to Idle.
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(Step(0.1f).empty()) << i;
    // Jump began at time 0 in the step that took the trigger. Nine steps bring it to 0.9 s, and
    // this tenth one reaches the exit time.
    EXPECT_EQ(Step(0.1f), (std::vector<std::string>{"exit Jump", "enter Idle"}));
}

TEST_F(AnimatorPlayerTest, CrossFadeBlendsAndWritesDefaultsWhereOnlyOneStateAnimates)
{
    // Both states animate scale.x but only A animates color.a, so the fade has to find a value for
    // B's side of it.
    animator.SetController(Inline(R"({
      "parameters": [{"name": "Go", "type": "trigger"}],
      "layers": [{"states": [
        {"name": "A", "clip": {"curves": [{"property": "scale.x", "keys": [[0, 1]]},
                                          {"property": "color.a", "keys": [[0, 1]]}]},
         "transitions": [{"to": "B", "conditions": ["Go"], "duration": 0.5}]},
        {"name": "B", "clip": {"curves": [{"property": "scale.x", "keys": [[0, 3]]}]}}
      ]}]})"));
    Listen();
    target.initial["<self>.color.a"] = 0.5f;
    Step(0.1f);
    animator.SetTrigger("Go");
    // A is not reported as left yet: both states run until the fade is over. The fade also starts
    // at zero in this step, since the 0.25 s that follow are exactly half of its 0.5 s.
    EXPECT_EQ(Step(0.1f), std::vector<std::string>{"enter B"}) << "a cross-fade enters at its start";
    EXPECT_TRUE(animator.IsInTransition(0));
    EXPECT_EQ(Step(0.25f), std::vector<std::string>{});
    // Halfway from 1 to 3 is 2. For color.a the fade runs from A's 1 to the initial 0.5, so
    // halfway is 0.75.
    EXPECT_FLOAT_EQ(target.Float("<self>.scale.x"), 2.0f);
    EXPECT_FLOAT_EQ(target.Float("<self>.color.a"), 0.75f) << "B puts color.a back to its value before";
    EXPECT_EQ(Step(0.25f), std::vector<std::string>{"exit A"});
    EXPECT_FLOAT_EQ(target.Float("<self>.scale.x"), 3.0f);
    EXPECT_FLOAT_EQ(target.Float("<self>.color.a"), 0.5f);
}

TEST_F(AnimatorPlayerTest, UpperLayerOverridesByItsWeight)
{
    animator.SetController(Inline(R"({"layers": [
      {"states": [{"name": "Base", "clip": {"curves": [{"property": "rotation.z", "keys": [[0, 10]]}]}}]},
      {"name": "Arms", "weight": 0, "states": [{"name": "Wave", "clip": {"curves": [
          {"property": "rotation.z", "keys": [[0, 30]]}, {"path": "Lamp", "property": "active", "keys": [[0, 1]]}]}}]}
    ]})"));
    Step(0.1f);
    EXPECT_FLOAT_EQ(target.Float("<self>.rotation.z"), 10);
    // A layer of weight 0 must not write at all, so the test looks for a missing entry and not for
    // a value of 0.
    EXPECT_EQ(target.floats.count("Lamp.active"), 0u);
    animator.SetLayerWeight(1, 0.5f);
    Step(0.1f);
    // Half of the way from the base layer's 10 to the upper layer's 30. The flag on Lamp cannot be
    // mixed like this and arrives as a full 1 at the same weight.
    EXPECT_FLOAT_EQ(target.Float("<self>.rotation.z"), 20);
    EXPECT_EQ(target.Float("Lamp.active"), 1.0f);
    animator.SetLayerWeight(0, 0);
    EXPECT_EQ(animator.GetLayerWeight(0), 1.0f) << "the base layer always plays fully";
}

TEST_F(AnimatorPlayerTest, TakeOverSetsTheControllerAsideOnceAndGivesItBack)
{
    auto controller = AnimatorController::Load(Testing::Fixture("anim/hero.controller.json"));
    animator.SetController(controller);
    Listen();
    animator.Play("Walk");
    Step(0.25f);
    EXPECT_TRUE(animator.BeginTakeOver());
    EXPECT_FALSE(animator.BeginTakeOver()) << "the second call finds no controller";
    EXPECT_TRUE(animator.IsTakenOver());
    EXPECT_EQ(animator.controller(), nullptr);
    // Resetting the counter here leaves out the writes of the Walk step before the take-over.
    target.writes = 0;
    EXPECT_TRUE(Step(0.25f).empty());
    EXPECT_EQ(target.writes, 0) << "a timeline owns the object now";

    EXPECT_TRUE(animator.EndTakeOver());
    EXPECT_FALSE(animator.EndTakeOver());
    // The very same controller object comes back, not a copy of it.
    EXPECT_EQ(animator.controller(), controller);
    EXPECT_EQ(Step(0.25f), std::vector<std::string>{"enter Idle"}) << "it starts again from the entry state";
}

TEST_F(AnimatorPlayerTest, ParametersAreCheckedByNameAndType)
{
    animator.SetInteger("EventId", 2);
    // Setting a parameter without a controller only warns, and the value is not kept for a
    // controller that comes later.
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Animator: no controller to set the parameter 'EventId'"));
    animator.SetController(AnimatorController::Load(Testing::Fixture("anim/hero.controller.json")));
    animator.SetInteger("EventId", 2);
    EXPECT_EQ(animator.GetInteger("EventId"), 2);
    animator.SetInteger("EventId4", 1);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Animator: the parameter 'EventId4' does not exist"));
    // A setter of the wrong type is refused and not converted, so the flag Walk stays false.
    animator.SetFloat("Walk", 1);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Animator: the parameter 'Walk' is not a float"));
    EXPECT_FALSE(animator.GetBool("Walk"));
    animator.Play("amLaugh");
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Animator: the state 'amLaugh' does not exist in layer 0"));
    // Setting the controller it already has still starts afresh: EventId falls from 2 to 0.
    animator.SetController(animator.controller());
    EXPECT_EQ(animator.GetInteger("EventId"), 0) << "a new controller starts from its defaults";
}

TEST_F(AnimatorPlayerTest, PlayStartsAStateAtANormalizedTimeOnTheNextUpdate)
{
    animator.SetController(AnimatorController::Load(Testing::Fixture("anim/hero.controller.json")));
    Listen();
    animator.SetBool("Walk", true);
    // With the flag set before the first update, one step enters Idle and goes straight on to
    // Walk.
    EXPECT_EQ(Step(0.1f), (std::vector<std::string>{"enter Idle", "exit Idle", "enter Walk"}));
    animator.Play("Base Layer.Walk", 0, 0.5f);
    // Play only notes the request; this update of zero length carries it out. Walk is left and
    // entered again although it was already running. The event at the middle of the pass lies
    // exactly on the starting point and still fires.
    EXPECT_EQ(Step(0), (std::vector<std::string>{"exit Walk", "enter Walk", "event AnimationEventTrigger(0) in Walk"}));
    EXPECT_FLOAT_EQ(target.Float("<self>.position.x"), 1.0f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0)->normalizedTime, 0.5f);
}

TEST_F(AnimatorPlayerTest, CallbacksMayReplaceTheControllerDuringAnUpdate)
{
    auto controller = AnimatorController::Load(Testing::Fixture("anim/hero.controller.json"));
    animator.SetController(controller);
    int entered = 0;
    // The callback holds references to locals of this test, so the player must not be updated
    // after the test body ends.
    animator.delegateOnStateEnter = [&](const Engine::AnimatorStateInfo& i, int)
    {
        ++entered;
        EXPECT_EQ(i.name, "Idle");
        // The controller goes away in the middle of the update that made this call. The update
        // still has to finish cleanly, and the nested one must return without entering a state
        // again.
        animator.SetController(nullptr);
        animator.Update(0.1f, target); // ignored: already updating
    };
    Step(0.1f);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(animator.controller(), nullptr);
}

TEST_F(AnimatorPlayerTest, StateSpeedFollowsItsParameterAndTagsAreReported)
{
    animator.SetController(Inline(R"({"parameters": [{"name": "Speed", "type": "float", "default": 1}],
      "layers": [{"states": [{"name": "Run", "tag": "moving", "speed": 0.5, "speedParameter": "Speed"}]}]})"));
    Step(0.5f);
    animator.SetFloat("Speed", 4);
    Step(0.5f);
    auto info = animator.GetCurrentStateInfo(0);
    ASSERT_TRUE(info);
    // The speed is 0.5 times the parameter. The first half second runs at 0.5 and adds 0.25, the
    // second runs at 0.5 * 4 = 2 and adds 1. The normalized time counts on past 1 and does not
    // wrap.
    EXPECT_FLOAT_EQ(info->normalizedTime, 0.25f + 1.0f);
    EXPECT_FLOAT_EQ(info->speed, 2);
    EXPECT_TRUE(info->IsTag("moving"));
}

TEST_F(AnimatorPlayerTest, DisabledOrStoppedPlayerDoesNothing)
{
    animator.SetController(AnimatorController::Load(Testing::Fixture("anim/hero.controller.json")));
    Listen();
    animator.SetEnabled(false);
    EXPECT_TRUE(Step(0.1f).empty());
    animator.SetEnabled(true);
    animator.SetSpeed(0);
    // Speed 0 differs from being disabled: the entry state is still entered and reported, only its
    // time stands still.
    EXPECT_EQ(Step(0.1f), std::vector<std::string>{"enter Idle"});
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0)->normalizedTime, 0);
}

TEST_F(AnimatorPlayerTest, BrokenControllerEntriesAreReportedAndLeftOut)
{
    auto c = Inline(R"({"parameters": [{"name": "Walk", "type": "flag"}, {"name": "X", "type": "vector"}],
      "layers": [{"entry": "Nowhere", "states": [
        {"name": "Idle", "transitions": [{"to": "Run", "conditions": ["Walk"]}, {"to": "Idle"},
                                         {"to": "Idle", "conditions": ["Speed > 1"]}]},
        {"name": "Idle"}]}]})");
    // The checks below index into the layers, so the test has to stop here if there is none.
    ASSERT_EQ(c->layers.size(), 1u);
    EXPECT_EQ(c->layers[0].states.size(), 1u);
    // Each of the three transitions falls out for a reason of its own: an unknown target state,
    // neither condition nor exit time, and a condition on an unknown parameter.
    EXPECT_TRUE(c->layers[0].states[0].transitions.empty());
    EXPECT_EQ(c->parameters.size(), 1u);
    for (const char* text : {
             "Animator controller \"inline\": parameter 1 needs a 'name' and a 'type' of integer, float, flag or "
             "trigger",
             "Animator controller \"inline\": state 1 of layer Base Layer needs a 'name' of its own",
             "Animator controller \"inline\": transition 0 of state Idle leads to the state 'Run', which does not "
             "exist",
             "Animator controller \"inline\": transition 1 of state Idle needs a condition or an exit time; it is left "
             "out",
             "Animator controller \"inline\": condition 0 of transition 2 of state Idle names an unknown parameter "
             "'Speed' or mode '>'; the transition is left out",
             "Animator controller \"inline\": the entry state 'Nowhere' of layer 0 does not exist",
         })
        EXPECT_TRUE(log.Has(Log::Level::Error, text)) << text;
    // A file that cannot be found gives a null pointer and a logged error, not an exception.
    EXPECT_FALSE(AnimatorController::Load(data.File("missing.controller.json")));
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "missing.controller.json\": the file is missing"));
}

} // namespace
