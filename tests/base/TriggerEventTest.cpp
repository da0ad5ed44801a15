/*
 * Checks call lists, which hold calls to component methods found by name and run them when a
 * component fires the list. A lever marks its pull, fires its list and marks again, so the order
 * of the marks shows what ran inside the firing and how deep it nested. Lists are wired by a scene
 * file in some tests and by code in others. Tests that use the file must call LoadWiring first,
 * since it fills the component pointers they work with.
 */
#include "base/PausableBehaviour.h"
#include "support/FrameMarks.h"
#include "support/TestSupport.h"

#include "engine/reflect/CallList.h"
#include "engine/scene/GameObject.h"

#include <gmock/gmock.h>

#include <vector>

using namespace Engine;
using Oskelle::PausableBehaviour;
using ::testing::Contains;
using ::testing::ElementsAre;
using Testing::Mark;
using ::testing::Not;
using Testing::Seen;
using ::testing::StartsWith;

namespace
{

/// Reports pulls through its own call-list type: one list, and a list of them.
class TestLever : public PausableBehaviour
{
public:
    struct TriggerEvent : CallList<TestLever>
    {
    };
    TriggerEvent OnPulled;
    std::vector<TriggerEvent> presetList;
    int pulls = 0;
    /// Pulls beyond this are refused (a list that pulls again stops there).
    int maxPulls = 1;

    static void Bind(TypeBuilder<TestLever>& t)
    {
        // The strings are the names that call lists look up. Naming the base brings in its
        // operations too, so Pause and Resume can be called on a derived type without binding them
        // again.
        t.Base<PausableBehaviour>()
            .Field("OnPulled", &TestLever::OnPulled)
            .Field("presetList", &TestLever::presetList)
            .Method("Pull", &TestLever::Pull)
            .Method<int>("Preset", &TestLever::Preset);
    }
    void Pull()
    {
        // Ends a list that pulls its own lever. With the default of 1, a lever's second pull does
        // nothing at all, not even a mark.
        if (pulls >= maxPulls)
            return;
        // Nested pulls raise `pulls` before this one finishes, so the number is kept locally;
        // otherwise the closing marks would all carry the highest count.
        int n = ++pulls;
        Mark("pull " + std::to_string(n));
        OnPulled.Invoke(this);
        Mark("after " + std::to_string(n));
    }
    void Preset(int i)
    {
        // An index outside the vector, negative or too large, fires nothing.
        if (i >= 0 && static_cast<std::size_t>(i) < presetList.size())
            presetList[static_cast<std::size_t>(i)].Invoke(this);
    }
};

/// A derived component that only inherits the pausable operations; makes a delayed call when it starts.
class TestSleeper : public PausableBehaviour
{
public:
    float delay = 1;
    static void Bind(TypeBuilder<TestSleeper>& t) { t.Base<PausableBehaviour>().Field("delay", &TestSleeper::delay); }
    void Start() override
    {
        // Runs in the component's first frame, so a test must run a frame before there is a
        // delayed call to pause.
        DelayActionCall(delay, [] { Mark("sleeper woke"); });
    }
};

/// Records the firing object it is handed.
class TestRecorder : public Component
{
public:
    static void Bind(TypeBuilder<TestRecorder>& t) { t.Method<TestLever*>("Took", &TestRecorder::Took); }
    void Took(TestLever* lever) { Mark("took " + (lever ? lever->gameObject().name() : std::string("none"))); }
};

// Registration makes the types known by name to the registry, which the scene file and the lookups
// below depend on.
ENGINE_REGISTER_TYPE(TestLever);
ENGINE_REGISTER_TYPE(TestSleeper);
ENGINE_REGISTER_TYPE(TestRecorder);

class TriggerEventTest : public Testing::WorldTest
{
protected:
    TriggerEventTest() { Seen().clear(); }

    // Fatal gtest assertions need a function that returns void, so the components found here go
    // into members instead of being returned.
    void LoadWiring()
    {
        // Loaded additively, so objects a test has already created in its own scene stay.
        ASSERT_TRUE(world.scenes().LoadSceneFile(Testing::Fixture("base/pause-wiring.scene.json"), LoadMode::Additive));
        ASSERT_EQ(log.Count(Log::Level::Error), 0u) << (log.Entries().empty() ? "" : log.Entries().back().text);
        GameObject* door = world.Find("Door");
        GameObject* lever = world.Find("Switch");
        ASSERT_TRUE(door && lever);
        sleeper = door->GetComponent<TestSleeper>();
        plain = nullptr;
        // Asking for the base type also returns the derived sleeper, so that one is skipped to
        // find the plain component.
        for (PausableBehaviour* p : door->GetComponents<PausableBehaviour>())
            if (p != sleeper)
                plain = p;
        levers = lever->GetComponents<TestLever>();
        ASSERT_TRUE(sleeper && plain && levers.size() == 2);
    }
    TestSleeper* sleeper = nullptr;
    PausableBehaviour* plain = nullptr;
    std::vector<TestLever*> levers;
};

TEST_F(TriggerEventTest, PausableOperationsAreBoundForCallLists)
{
    const TypeInfo* base = Registry::Find("PausableBehaviour");
    ASSERT_NE(base, nullptr);
    EXPECT_NE(base->FindField("paused"), nullptr);
    const TypeInfo* derived = Registry::Find("TestSleeper");
    ASSERT_NE(derived, nullptr);
    EXPECT_NE(derived->FindMethod("Pause", ArgKind::None), nullptr) << "derived classes inherit the operations";
    EXPECT_NE(derived->FindMethod("Resume", ArgKind::None), nullptr);
    EXPECT_NE(derived->FindMethod("DestoryGameObject", ArgKind::Object), nullptr);

    auto& p = scene.CreateObject("Clock").AddComponent<PausableBehaviour>();
    EXPECT_TRUE(Registry::Invoke(p, "Pause"));
    EXPECT_TRUE(p.paused);
    EXPECT_TRUE(Registry::Invoke(p, "Resume"));
    EXPECT_FALSE(p.paused);
}

TEST_F(TriggerEventTest, SceneFileWiresPauseAndResumeThroughCallLists)
{
    LoadWiring();
    EXPECT_TRUE(plain->paused) << "the field is read from the file";
    EXPECT_FALSE(sleeper->paused);

    Frames(1); // the sleeper starts its delayed call
    levers[0]->Pull();
    EXPECT_THAT(Seen(), ElementsAre("pull 1@1", "took Switch@1", "after 1@1"))
        << "entries run in order, synchronously, with the firing lever as argument";
    EXPECT_TRUE(sleeper->paused);

    // These 20 paused frames are twice as many as the sleeper gets after the resume, so a wait
    // that kept counting would have ended here.
    Frames(20);
    EXPECT_THAT(Seen(), Not(Contains(StartsWith("sleeper woke")))) << "its delayed call stands still while paused";

    levers[0]->Preset(0);
    EXPECT_FALSE(sleeper->paused);
    EXPECT_FALSE(plain->paused);
    // Ten frames are 0.2 s. The default delay of 1 would need 50, so waking here also shows that
    // the delay was read from the file.
    Frames(10);
    EXPECT_THAT(Seen(), Contains(StartsWith("sleeper woke")));

    levers[0]->Preset(1); // an empty list in the list of lists
    levers[0]->Preset(2);
    // Destruction waits for the end of a frame, so "Door" can still be found until one has run.
    Frames(1);
    EXPECT_EQ(world.Find("Door"), nullptr) << "DestoryGameObject with an object argument";
}

TEST_F(TriggerEventTest, ListsNeverSetUpOrLeftEmptyFireNothing)
{
    auto& byCode = scene.CreateObject("Made").AddComponent<TestLever>();
    EXPECT_FALSE(byCode.OnPulled.IsSetUp());
    byCode.Pull();

    LoadWiring();
    TestLever* quiet = levers[1];
    EXPECT_TRUE(quiet->OnPulled.IsSetUp()) << "a loaded component has every call list, also those the file leaves out";
    EXPECT_TRUE(quiet->OnPulled.empty());
    quiet->Pull();

    // Two different levers, each counting from 1, and no frame has run yet, hence the equal marks
    // at frame 0.
    EXPECT_THAT(Seen(), ElementsAre("pull 1@0", "after 1@0", "pull 1@0", "after 1@0"));
    EXPECT_EQ(log.Count(Log::Level::Error) + log.Count(Log::Level::Warning), 0u);
}

TEST_F(TriggerEventTest, ListThatFiresItsOwnComponentAgainNestsSynchronously)
{
    auto& lever = scene.CreateObject("Lever").AddComponent<TestLever>();
    auto& recorder = scene.CreateObject("Recorder").AddComponent<TestRecorder>();
    ASSERT_TRUE(lever.OnPulled.Add(lever, "Pull"));
    ASSERT_TRUE(lever.OnPulled.AddFiring(recorder, "Took"));
    // The third pull's list asks for a fourth, which the lever refuses. That list then goes on to
    // "Took" and pull 3 finishes, followed by the rest of the lists of pulls 2 and 1 in turn.
    lever.maxPulls = 3;
    lever.Pull();
    EXPECT_THAT(Seen(), ElementsAre("pull 1@0", "pull 2@0", "pull 3@0", "took Lever@0", "after 3@0", "took Lever@0",
                                    "after 2@0", "took Lever@0", "after 1@0"));

    // A list that keeps pulling itself is cut off, with a message, and every level still finishes.
    Seen().clear();
    lever.pulls = 0;
    // Far above the nesting limit, so the call list's own check ends the recursion and not the
    // lever.
    lever.maxPulls = 1000;
    lever.Pull();
    // The first pull comes from the test and each nested list adds one: with 64 levels allowed
    // that makes 65 pulls, and the last one's list is refused.
    EXPECT_EQ(lever.pulls, CallListBase::maxDepth + 1);
    EXPECT_EQ(log.Texts(Log::Level::Error),
              std::vector<std::string>{"Call list stopped: calls nested 64 deep (a list that keeps firing itself?)"});
    EXPECT_EQ(Seen().back(), "after 1@0");
}

TEST_F(TriggerEventTest, ListMayDeactivateItsFiringComponentMidFiring)
{
    auto& lever = scene.CreateObject("Lever").AddComponent<TestLever>();
    auto& recorder = scene.CreateObject("Recorder").AddComponent<TestRecorder>();
    // Switches off the lever's own object as the first entry, so the second entry and the closing
    // mark both run on an inactive component.
    ASSERT_TRUE(lever.OnPulled.Add(lever.gameObject(), "SetActive", CallArg::Flag(false)));
    ASSERT_TRUE(lever.OnPulled.AddFiring(recorder, "Took"));
    Frames(1);
    lever.DelayActionCall(0.1f, [] { Mark("delayed"); });
    lever.Pull();
    EXPECT_THAT(Seen(), ElementsAre("pull 1@1", "took Lever@1", "after 1@1"))
        << "the rest of the list and the firing operation go on";
    EXPECT_FALSE(lever.isActiveAndEnabled());
    lever.gameObject().SetActive(true);
    // 0.4 s is well beyond the 0.1 s delay, so a call that had survived the deactivation would
    // have left its mark.
    Frames(20);
    EXPECT_THAT(Seen(), Not(Contains(StartsWith("delayed")))) << "the pending delayed call was dropped";
}

} // namespace
