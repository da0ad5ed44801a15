/*
 * Tests building objects from scene files, from template assets and from live objects, with the
 * asset folder pointed at the test fixtures. The tests load or copy something, run frames where
 * timing matters, and then check the built objects, the recorded events and the log texts.
 * References into a copied tree must end up in the copy, while those leading out of it stay as
 * they are. Multiplier and Loader ask for copies and loads from inside component callbacks, where
 * the engine has to bound or postpone the work.
 */
#include "../TestComponents.h"
#include "engine/assets/Assets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneFile.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Engine;
using ::testing::ElementsAre;
using Testing::Events;
using Testing::Everything;
using Testing::Target;

namespace
{

/// Copies a template of its own choosing (itself, in the fixtures) when it wakes or in every frame.
class Multiplier : public Behaviour
{
public:
    AssetRef<ObjectTemplate> copy;
    int copies = 1;
    bool inAwake = false;
    static void Bind(TypeBuilder<Multiplier>& t)
    {
        t.Field("copy", &Multiplier::copy).Field("copies", &Multiplier::copies).Field("inAwake", &Multiplier::inAwake);
    }
    void Awake() override
    {
        if (inAwake)
            Multiply();
    }
    void Update() override
    {
        if (!inAwake)
            Multiply();
    }
    // With inAwake set, each Instantiate wakes a copy that calls this again before the call
    // returns, so copies nest. Called from Update, the growth is spread over frames instead. An
    // empty copy reference ends the loop before its first turn.
    void Multiply()
    {
        for (int i = 0; i < copies && copy; ++i)
            world().Instantiate(*copy.asset);
    }
};
ENGINE_REGISTER_TYPE(Multiplier);

class SceneFileTest : public Testing::WorldTest
{
protected:
    SceneFileTest()
    {
        Testing::ClearEvents();
        Assets::SetFolder(Testing::Fixture("assets"));
    }
    // The asset folder is set through a static call and outlives the fixture, so it is put back
    // for the tests that follow.
    ~SceneFileTest() override { Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    SceneManager& scenes = world.scenes();
};

TEST_F(SceneFileTest, LoadsObjectsFieldsReferencesAndCallLists)
{
    ASSERT_TRUE(scenes.LoadScene("Wiring"));
    EXPECT_TRUE(log.Texts(Log::Level::Error).empty()) << ::testing::PrintToString(log.Texts(Log::Level::Error));
    ASSERT_EQ(scenes.sceneCount(), 1u) << "the single load replaced the test's scene";
    // Outside a frame the load takes effect before LoadScene returns. The fixture's own scene has
    // been replaced by now, so the test works on s from here on.
    Scene& s = *scenes.activeScene();
    EXPECT_EQ(s.name(), "Wiring");
    EXPECT_TRUE(s.isLoaded());

    // Creation order: the controller's type has a lower priority, so it wakes first.
    EXPECT_THAT(Events(), ElementsAre("controller:Awake", "controller:OnEnable", "switch:Awake", "switch:OnEnable"));

    GameObject* sw = s.Find("Switch");
    GameObject* lamp = s.Find("Lamp");
    GameObject* bulb = s.Find("Lamp/Bulb");
    ASSERT_TRUE(sw && lamp && bulb);
    EXPECT_EQ(sw->tag(), "Interactive");
    EXPECT_EQ(sw->layerName(), "UI");
    EXPECT_EQ(sw->transform().localPosition(), (Vector3{1, 2, 0}));
    EXPECT_NEAR(sw->transform().eulerAngles().z, 90, 1e-3f);
    EXPECT_NEAR(bulb->transform().position().y, 2, 1e-5f) << "the child is placed under its scaled parent";
    // The bulb is inactive in the file, which is why the events above hold nothing from it; its
    // Awake waits until something activates it.
    EXPECT_FALSE(bulb->activeSelf());

    auto* everything = lamp->GetComponent<Everything>();
    ASSERT_NE(everything, nullptr);
    EXPECT_EQ(everything->other.Get(), sw);
    EXPECT_EQ(everything->target.Get(), sw->GetComponent<Target>());
    EXPECT_EQ(everything->mode, Testing::Mode::Slow);
    ASSERT_TRUE(everything->note);
    EXPECT_EQ(everything->note->text, "hello from a text asset\n");
    EXPECT_TRUE(everything->prefab);
    ASSERT_EQ(everything->steps.size(), 1u);
    EXPECT_EQ(everything->steps[0].actor.Get(), bulb);
    EXPECT_TRUE(everything->onEvent.IsSetUp()) << "call lists the file leaves out are present and empty";

    Events().clear();
    // Runs the listed calls in order. One of them activates the bulb, whose Awake and OnEnable run
    // inside that call, before the lamp's last entry.
    sw->GetComponent<Target>()->Fire();
    EXPECT_THAT(Events(), ElementsAre("lamp:Add 2", "lamp:Take switch", "bulb:Awake", "bulb:OnEnable",
                                      "lamp:Read hello from a text asset\n"));
    EXPECT_TRUE(bulb->activeInHierarchy());
}

TEST_F(SceneFileTest, AFileThatFailsToLoadLeavesTheRunningSceneAsItWas)
{
    GameObject& keeper = scene.CreateObject("Keeper");
    Ref<GameObject> keeperRef = keeper;

    EXPECT_FALSE(scenes.LoadScene("Broken"));
    EXPECT_FALSE(scenes.LoadScene("TwoIds"));
    EXPECT_FALSE(scenes.LoadScene("Missing"));
    // Simply joined to the folder, this name would lead back to the existing Wiring file, so the
    // refusal must come from a check of the name itself.
    EXPECT_FALSE(scenes.LoadScene("../Scenes/Wiring"));
    // Gives a switch that was postponed to the end of a frame the chance to show up in the checks
    // below.
    Frames(1);
    auto errors = log.Texts(Log::Level::Error);
    // Four failed loads give five errors, because TwoIds reports the repeated id and then the
    // failed load.
    ASSERT_EQ(errors.size(), 5u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], ::testing::StartsWith("Scene \"Broken\" not loaded: Scenes/Broken.scene.json is not a "
                                                 "valid JSON document: "));
    EXPECT_EQ(errors[1], "Scenes/TwoIds.scene.json: object \"Room/Back door\": id \"door\" is used twice");
    EXPECT_EQ(errors[2], "Scene \"TwoIds\" not loaded: Scenes/TwoIds.scene.json is not a scene file");
    EXPECT_EQ(errors[3], "Scene \"Missing\" not loaded: Scenes/Missing.scene.json cannot be read");
    EXPECT_EQ(errors[4], "Scene \"../Scenes/Wiring\" not loaded: not a valid scene name");

    EXPECT_EQ(scenes.activeScene(), &scene);
    EXPECT_EQ(scenes.sceneCount(), 1u);
    EXPECT_TRUE(keeperRef);
}

TEST_F(SceneFileTest, UnknownNamesAreReportedWithFileAndEntryAndLeftOut)
{
    // Mistakes in single entries do not fail the load: it returns true, leaves out the bad key,
    // component, field and call, and builds the rest. Each of the four gives one error, and a
    // warning carries the count.
    ASSERT_TRUE(scenes.LoadScene("Typos"));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("Scenes/Typos.scene.json: object \"Door\": unknown key \"colour\"",
                            "Scenes/Typos.scene.json: object \"Door\", component Lmap: unknown component type \"Lmap\"",
                            "Scenes/Typos.scene.json: object \"Door\", component Target, field \"lable\": unknown field "
                            "\"lable\" of Target",
                            "Scenes/Typos.scene.json: object \"Door\", component Target, field \"onFire\", call 0: "
                            "neither \"door\" nor a component on it has an operation \"Open\""));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Scene \"Typos\" loaded with 4 error(s) in Scenes/Typos.scene.json"));
    GameObject* door = world.Find("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->componentCount(), 3u) << "transform, target and probe";
    EXPECT_TRUE(door->GetComponent<Target>()->onFire.empty());
    EXPECT_THAT(Events(), ElementsAre("door:Awake", "door:OnEnable"));
}

/// Loads a scene from its Update, once.
class Loader : public Component
{
public:
    std::string scene;
    void Update() override
    {
        // std::exchange empties the field as it hands over the name. The object carrying this
        // component is kept across the load in the test below and would otherwise ask again in
        // every later frame.
        if (!scene.empty())
            world().scenes().LoadScene(std::exchange(scene, {}));
    }
};

TEST_F(SceneFileTest, ALoadAskedForDuringAFrameSwitchesInAtItsEnd)
{
    auto& probe = scene.CreateObject("Old").AddComponent<Testing::Probe>();
    probe.label = "old";
    GameObject& kept = scene.CreateObject("Kept");
    KeepAcrossLoads(kept);
    Frames(1);
    // Added after the first frame, so the request comes from Update in the second. Old must be
    // torn down before objects of the new scene wake, and kept must stay the same object at the
    // same address.
    kept.AddComponent<Loader>().scene = "Wiring";
    Events().clear();
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("old:OnDisable", "old:OnDestroy", "controller:Awake", "controller:OnEnable",
                                      "switch:Awake", "switch:OnEnable"));
    EXPECT_EQ(scenes.activeScene()->name(), "Wiring");
    EXPECT_EQ(world.Find("Kept"), &kept);
    EXPECT_EQ(world.Find("Old"), nullptr);
}

TEST_F(SceneFileTest, ABackgroundLoadBuildsOverFramesAndSwitchesInWhenDone)
{
    auto load = scenes.LoadSceneAsync("Wiring", LoadMode::Additive);
    EXPECT_FALSE(load->isDone());
    // The load takes two frames here: after the first it has made progress but its objects cannot
    // be found, and after the second it is switched in.
    Frames(1);
    EXPECT_FALSE(load->isDone());
    EXPECT_GT(load->progress(), 0.0f);
    EXPECT_EQ(world.Find("Switch"), nullptr) << "not there before it is switched in";
    Frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->succeeded());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(scenes.sceneCount(), 2u);
    EXPECT_EQ(scenes.activeScene(), &scene) << "an additive load keeps the active scene";
    EXPECT_NE(world.Find("Switch"), nullptr);

    auto failed = scenes.LoadSceneAsync("Broken");
    Frames(2);
    // A failed load counts as done too, so isDone alone does not tell that the scene is there;
    // succeeded has to be asked as well.
    EXPECT_TRUE(failed->isDone());
    EXPECT_FALSE(failed->succeeded());
    EXPECT_EQ(scenes.sceneCount(), 2u);
}

TEST_F(SceneFileTest, TemplatesAreCopiedWithTheirOwnReferencesAndCallLists)
{
    auto lamp = Assets::Load<ObjectTemplate>("Templates/Lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(Assets::Load<ObjectTemplate>("Templates/Lamp"), lamp) << "loaded once and shared";
    GameObject& holder = scene.CreateObject("Holder");
    holder.transform().SetLocalPosition({10, 0, 0});

    // Given a position and rotation, the copy is placed there. Given a parent, it becomes its
    // child and here lands at the holder's place, 10 along x.
    GameObject* a = world.Instantiate(*lamp, Vector3{1, 1, 0}, Quaternion::Identity());
    GameObject* b = world.Instantiate(*lamp, &holder.transform());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Lamp(Clone)");
    EXPECT_EQ(a->transform().position(), (Vector3{1, 1, 0}));
    EXPECT_EQ(b->parent(), &holder);
    EXPECT_EQ(b->transform().position(), (Vector3{10, 0, 0}));
    for (GameObject* copy : {a, b})
    {
        // Each copy must refer to its own bulb, not to the one in the other copy, so both are
        // checked.
        auto* e = copy->GetComponent<Everything>();
        EXPECT_EQ(e->other.Get(), copy->Find("Bulb"));
        EXPECT_EQ(e->target.Get(), copy->Find("Bulb")->GetComponent<Target>());
    }
    Events().clear();
    b->GetComponent<Target>()->Fire();
    EXPECT_THAT(Events(), ElementsAre("bulb:Say lit"));

    EXPECT_FALSE(Assets::Load<ObjectTemplate>("Templates/Nothing"));
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Resource \"Templates/Nothing\" (object template) not found"));
}

TEST_F(SceneFileTest, InstantiateCopiesAnObjectAndPointsInnerReferencesAtTheCopy)
{
    GameObject& outside = scene.CreateObject("Outside");
    auto& outsideTarget = outside.AddComponent<Target>();
    GameObject& original = scene.CreateObject("Original");
    original.transform().SetLocalPosition({3, 0, 0});
    GameObject& child = original.CreateChild("Child");
    auto& childTarget = child.AddComponent<Target>();
    childTarget.label = "child";
    auto& e = original.AddComponent<Everything>();
    // One reference points into the copied tree and the next one out of it, and the call list has
    // a target of each kind, so a single copy meets both cases.
    e.other = &child;
    e.target = &outsideTarget;
    e.number = 7;
    e.onEvent.Add(childTarget, "Count");
    e.onEvent.Add(outsideTarget, "Count");
    struct Unregistered : Component
    {
    };
    // This type has no ENGINE_REGISTER_TYPE, so it is left out with a warning while the rest of
    // the object is still copied.
    original.AddComponent<Unregistered>();

    GameObject* copy = world.Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Original(Clone)");
    EXPECT_EQ(copy->transform().position(), (Vector3{3, 0, 0}));
    auto* ce = copy->GetComponent<Everything>();
    ASSERT_NE(ce, nullptr);
    EXPECT_EQ(ce->number, 7);
    EXPECT_EQ(ce->other.Get(), copy->Find("Child")) << "inside the copy: the copied child";
    EXPECT_EQ(ce->target.Get(), &outsideTarget) << "outside the copy: the same object";
    ASSERT_EQ(ce->onEvent.size(), 2u);
    EXPECT_EQ(ce->onEvent[0].target.Get(), copy->Find("Child")->GetComponent<Target>());
    EXPECT_TRUE(log.HasSubstring(Log::Level::Warning, "is not a registered component type and was not copied"));
}

} // namespace

namespace
{

TEST_F(SceneFileTest, ATemplateThatCopiesItselfGrowsABoundedAmountEachFrame)
{
    auto objects = [&] {
        size_t n = 0;
        scene.VisitObjects([&](GameObject&) { ++n; });
        return n;
    };
    auto nesting = Assets::Load<ObjectTemplate>("Templates/Nesting");
    ASSERT_TRUE(nesting);
    world.Instantiate(*nesting);
    // Each copy is made in the Awake of the one before, so the depth equals the number of copies.
    // The 33rd call is refused, which ends the chain with a single error and leaves the 32 in
    // place.
    EXPECT_EQ(objects(), 32u) << "32 copies, each made while the one before was";
    EXPECT_EQ(log.Texts(Log::Level::Error),
              std::vector<std::string>{"Instantiate: copies made while copying nest deeper than 32; the template "
                                       "Resources/Templates/Nesting.template.json is not copied"});

    log.Clear();
    auto growing = Assets::Load<ObjectTemplate>("Templates/Growing");
    ASSERT_TRUE(growing);
    // Adds one growing object beside the 32 nesting ones. Those copy themselves in Awake and add
    // nothing in Update, so comparing differences between frames keeps them out of the sums.
    world.Instantiate(*growing);
    // Ten copies of every object every frame: 11, 121, 1331, then the bound.
    size_t before = objects();
    for (int frame = 1; frame <= 6; ++frame)
    {
        Frames(1);
        size_t now = objects();
        // Copies do not multiply in the frame that made them: 1 object gains 10, then 11 gain 110,
        // then 121 gain 1210. In frame 4 the 1331 would gain 13310 and are held to 5000; frames 5
        // and 6 reach the bound too, which gives the three errors below.
        EXPECT_EQ(now - before, frame <= 3 ? size_t(std::pow(11, frame) - std::pow(11, frame - 1)) : 5000u)
            << "frame " << frame;
        before = now;
    }
    EXPECT_EQ(log.Count(Log::Level::Error), 3u) << "once in each frame that reached the bound";
    EXPECT_TRUE(log.Texts(Log::Level::Error)[0].starts_with("Instantiate: more than 5000 copies in one frame; "));
}

} // namespace
