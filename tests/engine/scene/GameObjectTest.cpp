/*
 * Drives game objects and their components through creation, activation, parenting, destruction,
 * scene unloading and quitting, and checks what shows from outside. Probes write "label:callback"
 * entries to the one list behind Events(); comparing that list whole makes a surplus callback fail
 * like a missing one. Frames() and world.Frame() move time on, which is when Start, the update
 * steps and pending destructions happen. The sibling test at the end uses no events and compares
 * the engine's order with a plain vector changed in the same way.
 */
#include "../TestComponents.h"
#include "engine/core/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

using namespace Engine;
using ::testing::ElementsAre;
using Testing::Events;
using Testing::Probe;

namespace
{

class GameObjectTest : public Testing::WorldTest
{
protected:
    // Events() is reached without the fixture, so its entries outlive a test; uncleared, the exact
    // lists compared below could begin with leftovers of the test before.
    GameObjectTest() { Testing::ClearEvents(); }

    // On an inactive object Awake and OnEnable wait until it is activated, by which time the label
    // is set, so they show up as "p:Awake" and "p:OnEnable". Without `frames` the probe keeps its
    // update steps out of the list.
    Probe& AddProbe(GameObject& o, const std::string& label, bool frames = false)
    {
        auto& p = o.AddComponent<Probe>();
        p.label = label;
        p.frames = frames;
        return p;
    }
};

TEST_F(GameObjectTest, LifecycleRunsAwakeEnableStartBeforeFirstUpdateThenFrameSteps)
{
    GameObject& o = scene.CreateObject("A");
    // The label is set after Awake and OnEnable ran inside AddComponent.
    AddProbe(o, "a", true);
    Events().clear();
    Frames(2);
    // Seven entries for two frames: Start once, then FixedUpdate, Update and LateUpdate in each,
    // with exactly one fixed step per frame.
    EXPECT_THAT(Events(), ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate", "a:FixedUpdate",
                                      "a:Update", "a:LateUpdate"));
}

TEST_F(GameObjectTest, DeactivatingDisablesTheWholeSubtreeAndReactivatingEnablesWithoutNewAwakeOrStart)
{
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& child = parent.CreateChild("Child");
    child.SetActive(false);
    parent.SetActive(false);
    AddProbe(parent, "p");
    AddProbe(child, "c");
    EXPECT_TRUE(Events().empty()) << "components of inactive objects are not awoken";

    parent.SetActive(true);
    EXPECT_THAT(Events(), ElementsAre("p:Awake", "p:OnEnable"));
    EXPECT_TRUE(parent.activeInHierarchy());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_FALSE(child.activeSelf());

    child.SetActive(true);
    // This frame takes any Start that is due and the clear drops it, so the list after the
    // reactivation below holds only what that reactivation caused.
    Frames(1);
    Events().clear();
    parent.SetActive(false);
    EXPECT_THAT(Events(), ElementsAre("p:OnDisable", "c:OnDisable"));
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    Events().clear();
    parent.SetActive(true);
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("p:OnEnable", "c:OnEnable"));
}

TEST_F(GameObjectTest, DisabledComponentGetsNoUpdatesAndStartWaitsUntilItIsEnabled)
{
    GameObject& o = scene.CreateObject("A");
    Probe& p = AddProbe(o, "a", true);
    // Disabled before any frame has run, so Start is still owed. It is not lost: once enabled, the
    // probe gets it after OnEnable and ahead of its first FixedUpdate.
    p.SetEnabled(false);
    Events().clear();
    Frames(2);
    EXPECT_THAT(Events(), ElementsAre());
    p.SetEnabled(true);
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(GameObjectTest, DestroyWaitsForTheEndOfTheFrameDisablesThenDestroysChildrenWithTheirParent)
{
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& child = parent.CreateChild("Child");
    AddProbe(parent, "p");
    AddProbe(child, "c");
    Ref<GameObject> parentRef = parent, childRef = child;
    Ref<Probe> probeRef = child.GetComponent<Probe>();
    Frames(1);
    Events().clear();

    Destroy(&parent);
    Destroy(&parent); // twice is harmless
    EXPECT_TRUE(parentRef.IsAlive()) << "still there until the end of the frame";
    EXPECT_TRUE(child.IsDestroyPending());
    Frames(1);
    // Two passes over the subtree, parent first in both: each OnDisable comes before the first
    // OnDestroy. The second Destroy call adds no entries.
    EXPECT_THAT(Events(), ElementsAre("p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.Get(), nullptr);
    EXPECT_EQ(scene.rootCount(), 0u);
    Destroy(parentRef.Get()); // null: harmless
    Frames(1);
}

TEST_F(GameObjectTest, HandleAndInstanceIdStayAbsentWhenTheSlotIsReused)
{
    Ref<GameObject> old = scene.CreateObject("Old");
    const std::uint32_t oldId = old->instanceId();
    EXPECT_NE(oldId, 0u);
    EXPECT_EQ(Object::FindByInstanceId(oldId), old.Get());
    // Frees the slot at once, without waiting for a frame, so the next object created takes it.
    // The equal raw indexes then show that a handle needs more than its index to tell the old
    // object from the new one.
    DestroyImmediate(old.Get());
    GameObject& fresh = scene.CreateObject("Fresh");
    EXPECT_EQ(Ref<GameObject>(fresh).RawIndex(), old.RawIndex()) << "the slot is reused";
    EXPECT_NE(fresh.instanceId(), oldId) << "the instance id is not";
    EXPECT_FALSE(old.IsAlive());
    EXPECT_EQ(Object::FindByInstanceId(oldId), nullptr);
    EXPECT_EQ(Object::FindByInstanceId(fresh.instanceId()), &fresh);
    EXPECT_EQ(Object::FindByInstanceId(0), nullptr);
    EXPECT_TRUE(Ref<GameObject>(fresh).IsAlive());
}

TEST_F(GameObjectTest, DestroyImmediateOfAComponentLeavesTheObject)
{
    GameObject& o = scene.CreateObject("A");
    Probe& p = AddProbe(o, "a");
    Ref<Probe> ref = p;
    Events().clear();
    DestroyImmediate(&p);
    EXPECT_THAT(Events(), ElementsAre("a:OnDisable", "a:OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o.componentCount(), 1u);

    Destroy(&o.transform());
    EXPECT_TRUE(log.Has(Log::Level::Error, "Cannot destroy the Transform of \"A\"; destroy the object instead"));
}

TEST_F(GameObjectTest, ComponentDestroyedDuringUpdatesIsNotUpdatedAgain)
{
    struct Killer : Component
    {
        Component* victim = nullptr;
        void Update() override
        {
            Events().push_back("killer:Update");
            // Killer was added before the probe, so its Update comes first and the victim is gone
            // when its own turn would come: the victim's list has a FixedUpdate but neither Update
            // nor LateUpdate.
            DestroyImmediate(victim);
        }
    };
    GameObject& o = scene.CreateObject("A");
    auto& killer = o.AddComponent<Killer>();
    Probe& victim = AddProbe(o, "v", true);
    killer.victim = &victim;
    Frames(1);
    EXPECT_THAT(Testing::EventsWith("v:"), ElementsAre("v:Start", "v:FixedUpdate", "v:OnDisable", "v:OnDestroy"));
}

TEST_F(GameObjectTest, CreationOrderFollowsTypePriorityThenFileOrder)
{
    GameObject& holder = scene.CreateObject("Holder");
    // Nothing awakes while the holder is inactive, so all three components are present and
    // labelled when activation picks the order. EarlyProbe goes first though added second; the two
    // plain probes keep the order they were added in. Each gets Awake and OnEnable together before
    // the next begins.
    holder.SetActive(false);
    AddProbe(holder, "first");
    auto& early = holder.AddComponent<Testing::EarlyProbe>();
    early.label = "early";
    AddProbe(holder, "third");
    holder.SetActive(true);
    EXPECT_THAT(Events(), ElementsAre("early:Awake", "early:OnEnable", "first:Awake", "first:OnEnable",
                                      "third:Awake", "third:OnEnable"));
}

TEST_F(GameObjectTest, GetComponentSearchesSelfParentsAndChildren)
{
    GameObject& root = scene.CreateObject("Root");
    GameObject& mid = root.CreateChild("Mid");
    GameObject& leaf = mid.CreateChild("Leaf");
    Probe& top = AddProbe(root, "top");
    auto& early = leaf.AddComponent<Testing::EarlyProbe>();
    Probe& low = AddProbe(leaf, "low");

    EXPECT_EQ(mid.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(leaf.GetComponent<Probe>(), &early) << "derived types count";
    EXPECT_EQ(leaf.GetComponents<Probe>().size(), 2u);
    EXPECT_EQ(mid.GetComponentInParent<Probe>(), &top);
    EXPECT_EQ(mid.GetComponentInChildren<Probe>(), &early);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(), (std::vector<Probe*>{&top, &early, &low}));
    // The search includes the object itself: early and low on the leaf, none on mid and top on the
    // root make 3.
    EXPECT_EQ(leaf.GetComponentsInParent<Probe>().size(), 3u);
    EXPECT_EQ(leaf.GetComponent("EarlyProbe"), &early);
    EXPECT_EQ(leaf.GetComponent("Probe"), &early);
    EXPECT_EQ(low.GetComponent<Transform>(), &leaf.transform());

    // Takes the leaf below out of the hierarchy too, so the search from the root skips it unless
    // the argument asks for inactive objects.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Testing::EarlyProbe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Testing::EarlyProbe>(true), &early);
}

TEST_F(GameObjectTest, NamesTagsLayersPathsAndFind)
{
    GameObject& root = scene.CreateObject("Door");
    GameObject& handle = root.CreateChild("Handle");
    EXPECT_EQ(handle.Path(), "Door/Handle");
    EXPECT_EQ(root.Find("Handle"), &handle);
    EXPECT_EQ(scene.Find("Door/Handle"), &handle);
    EXPECT_EQ(world.Find("Handle"), &handle);
    EXPECT_EQ(world.Find("Door/Handle"), &handle);
    handle.SetActive(false);
    EXPECT_EQ(world.Find("Handle"), nullptr) << "only active objects";
    EXPECT_EQ(scene.Find("Door/Handle"), &handle);

    EXPECT_EQ(root.tag(), "Untagged");
    root.SetTag("Player");
    EXPECT_TRUE(root.CompareTag("Player"));
    EXPECT_EQ(root.layerName(), "Default");
    EXPECT_TRUE(root.SetLayer("UI"));
    EXPECT_EQ(root.layer(), 5);
    Layers::SetName(8, "Enemy");
    // A name without a layer adds no bit: 256 for layer 8 and 32 for layer 5 give 288.
    EXPECT_EQ(Layers::GetMask({"Enemy", "UI", "Nope"}), (1u << 8) | (1u << 5));
    EXPECT_FALSE(root.SetLayer("Nope"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Unknown layer \"Nope\" for \"Door\""));
}

TEST_F(GameObjectTest, ReparentingRefusesCyclesAndMovesActivity)
{
    GameObject& a = scene.CreateObject("A");
    GameObject& b = a.CreateChild("B");
    EXPECT_FALSE(a.SetParent(&b));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Cannot make \"A\" a child of \"A/B\": it would contain itself"));

    GameObject& off = scene.CreateObject("Off");
    off.SetActive(false);
    AddProbe(b, "b");
    Events().clear();
    b.SetParent(&off);
    // The inactive new parent disables the probe while b's own flag stays on, which is why moving
    // b to the root makes it active again.
    EXPECT_THAT(Events(), ElementsAre("b:OnDisable"));
    EXPECT_EQ(b.Path(), "Off/B");
    b.SetParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_EQ(scene.rootCount(), 3u);
    b.SetSiblingIndex(0);
    EXPECT_EQ(scene.GetRoot(0), &b);
}

TEST_F(GameObjectTest, ObjectsKeptAcrossLoadsSurviveASingleSceneLoad)
{
    GameObject& kept = scene.CreateObject("Kept");
    GameObject& child = kept.CreateChild("Child");
    scene.CreateObject("Dropped");
    // Keeping works on whole hierarchies, so asking for a child keeps its root "Kept" as well. The
    // objects change scenes without being copied: after the unload the handle and the child's
    // address still hold, while "Dropped" goes with its scene.
    KeepAcrossLoads(child);
    EXPECT_TRUE(log.Has(Log::Level::Warning,
                        "\"Kept/Child\" is not a root object: its whole hierarchy \"Kept\" is kept across loads"));
    Ref<GameObject> keptRef = kept;
    world.scenes().CreateScene("Other");
    world.scenes().UnloadScene(scene);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(&keptRef->scene(), &world.scenes().keptScene());
    EXPECT_EQ(world.Find("Child"), &child);
    EXPECT_EQ(world.Find("Dropped"), nullptr);
}

TEST_F(GameObjectTest, QuitAndPauseReachLiveComponentsAndQuitSavesPreferences)
{
    GameObject& o = scene.CreateObject("A");
    AddProbe(o, "a");
    Events().clear();
    world.SetApplicationPause(true);
    PrefsStore::SetInt("Launches", 3);
    world.Quit();
    world.Quit();
    EXPECT_THAT(Events(), ElementsAre("a:Pause", "a:OnApplicationQuit"));
    EXPECT_TRUE(world.quitRequested());
    EXPECT_NE(Testing::ReadFile(data.File("prefs.json")).find("Launches"), std::string::npos);
}

} // namespace

namespace
{

/// Children and roots keep their order through removals, moves and position reads in any mix, as a plain
/// list would: random steps against a list kept beside them.
TEST_F(GameObjectTest, SiblingsKeepTheirOrderThroughRemovalsMovesAndReads)
{
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& other = scene.CreateObject("Other");
    std::vector<GameObject*> model;
    std::uint32_t seed = 7;
    // The fixed seed makes a failing step come back on the next run. The product wraps at 32 bits,
    // and the shift drops the low bits, which repeat soonest in such a generator. First draw: 7 *
    // 1664525 + 1013904223 = 1025555898, shifted 4006077, modulo 10 gives 7. n must not be 0.
    auto next = [&](std::uint32_t n)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int made = 0;
    for (int step = 0; step < 3000; ++step)
    {
        const std::uint32_t what = next(10);
        // Of the ten outcomes 0 to 2 create, 3 to 5 destroy, 6 reparents, 7 moves, 8 and 9 read a
        // position. An empty list creates whatever was drawn, which also keeps next() below from a
        // modulo by zero.
        if (model.empty() || what < 3)
        {
            model.push_back(&parent.CreateChild("c" + std::to_string(made++)));
            continue;
        }
        const std::size_t at = next(static_cast<std::uint32_t>(model.size()));
        GameObject* o = model[at];
        if (what < 6)
        {
            DestroyImmediate(o);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        }
        else if (what < 7)
        {
            o->SetParent(&other); // away and back: last among the siblings
            o->SetParent(&parent);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            model.push_back(o);
        }
        else if (what < 8)
        {
            const std::size_t to = next(static_cast<std::uint32_t>(model.size()));
            // The index is the place after the move, so the list erases first and inserts second:
            // moving the first of a, b, c, d to 2 gives b, c, a, d. `to` is at most the shortened
            // size, so inserting at the end is valid.
            o->SetSiblingIndex(to);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), o);
        }
        else
            ASSERT_EQ(o->siblingIndex(), at) << "step " << step;
        ASSERT_EQ(parent.childCount(), model.size()) << "step " << step;
        // Walks the full order only now and then, and not on a step that created a child, since
        // that one has already continued the loop. Changes can thus pile up between two full
        // reads.
        if (step % 97 == 0)
        {
            std::vector<GameObject*> seen;
            parent.VisitSubtree(
                [&](GameObject& g)
                {
                    if (&g != &parent)
                        seen.push_back(&g);
                });
            ASSERT_EQ(seen, model) << "step " << step;
            for (std::size_t i = 0; i < model.size(); ++i)
                ASSERT_EQ(parent.GetChild(i), model[i]) << "step " << step;
        }
    }
    // Roots likewise: destroying every other one in a frame keeps the rest in order.
    std::vector<GameObject*> roots;
    for (int i = 0; i < 50; ++i)
        roots.push_back(&scene.CreateObject("r" + std::to_string(i)));
    // The destruction is deferred, so all 25 removals fall into the single frame below.
    for (int i = 0; i < 50; i += 2)
        Destroy(roots[static_cast<std::size_t>(i)]);
    world.Frame();
    ASSERT_EQ(scene.rootCount(), 2u + 25u);
    // Parent and Other hold places 0 and 1, and the odd roots follow: i = 0 expects r1 at 2, i =
    // 24 expects r49 at 26.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(scene.GetRoot(2 + static_cast<std::size_t>(i)), roots[static_cast<std::size_t>(2 * i + 1)]);
    EXPECT_EQ(scene.Find("r49"), roots[49]);
}

} // namespace
