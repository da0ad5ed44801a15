/*
 * Here the Animator component runs inside a headless world, with real objects, sprites, call lists
 * and event receivers. Most Animator tests load a fixture scene, advance it frame by frame and
 * compare what the test components recorded with the state of the objects. The second fixture
 * leaves the world's frames aside and writes through an ObjectAnimationTarget directly, to check
 * how a path, component and property lead to a value on an object. Logged warnings and errors are
 * compared too, including that a lasting problem is reported once and not every frame.
 */
#include "AnimationComponentsTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AssetReader.h"
#include "engine/anim/ObjectAnimationTarget.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

using namespace Engine;
using Testing::AnimSeen;
using Strings = std::vector<std::string>;

namespace Testing
{
// Registration makes the types known to the engine, so that a loaded scene can bring them along,
// as the Hero scene does with the TestSwitch on "Switch".
ENGINE_REGISTER_TYPE(TestStateWatcher);
ENGINE_REGISTER_TYPE(TestFootsteps);
ENGINE_REGISTER_TYPE(TestSwitch);
ENGINE_REGISTER_TYPE(TestCueLog);
} // namespace Testing

namespace
{

class AnimatorTest : public Testing::AnimWorldTest
{
};

TEST_F(AnimatorTest, HeroWalksOnAFlagSetByCallListsFrameByFrame)
{
    Load("Hero");
    ASSERT_TRUE(log.Entries().empty()) << log.Entries().front().text;
    auto& walkSwitch = Get<Testing::TestSwitch>("Switch");
    GameObject& body = Object("Hero/Body");
    auto& sprite = Get<SpriteRenderer>("Hero/Body");

    struct Frame
    {
        // The switch method to call before the frame; null leaves the flag alone.
        void (Testing::TestSwitch::*before)();
        Strings seen;
        const char* sprite;
        float bodyY;
    };
    // A frame lasts 0.02 s. During Walk, y climbs by 0.02 a frame to 0.1, where the sprite
    // changes, and then falls at the same rate. The footstep comes eight frames after Walk was
    // entered, at 0.16 s, where y is 0.04. Both watchers hear the exit before either hears the
    // enter.
    const Frame frames[] = {
        {nullptr, {"first enter Idle", "second enter Idle"}, "Sprites/Hero/idle", 0},
        {&Testing::TestSwitch::On,
         {"first exit Idle", "second exit Idle", "first enter Walk", "second enter Walk"},
         "Sprites/Hero/walk_0",
         0},
        {nullptr, {}, "Sprites/Hero/walk_0", 0.02f},
        {nullptr, {}, "Sprites/Hero/walk_0", 0.04f},
        {nullptr, {}, "Sprites/Hero/walk_0", 0.06f},
        {nullptr, {}, "Sprites/Hero/walk_0", 0.08f},
        {nullptr, {}, "Sprites/Hero/walk_1", 0.1f},
        {nullptr, {}, "Sprites/Hero/walk_1", 0.08f},
        {nullptr, {}, "Sprites/Hero/walk_1", 0.06f},
        {nullptr, {"footstep 7"}, "Sprites/Hero/walk_1", 0.04f},
        {nullptr, {}, "Sprites/Hero/walk_1", 0.02f},
        {&Testing::TestSwitch::Off,
         {"first exit Walk", "second exit Walk", "first enter Idle", "second enter Idle"},
         "Sprites/Hero/idle",
         0},
        {nullptr, {}, "Sprites/Hero/idle", 0},
    };
    int n = 0;
    for (const Frame& f : frames)
    {
        SCOPED_TRACE("frame " + std::to_string(++n));
        if (f.before)
            (walkSwitch.*f.before)();
        EXPECT_EQ(Step(), f.seen);
        EXPECT_EQ(sprite.sprite.path, f.sprite);
        EXPECT_TRUE(sprite.sprite.asset) << "the sprite loaded through the resource loader";
        EXPECT_NEAR(body.transform().localPosition().y, f.bodyY, 1e-5f);
    }
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

TEST_F(AnimatorTest, ParametersAreSetByNameFromText)
{
    Load("Hero");
    auto& animator = Get<Animator>("Hero");
    struct Case
    {
        const char* assignment;
        bool applied;
        bool walk;
        const char* warning;
    };
    // The cases share one animator and build on each other: "Walk=1" leaves the flag true, and the
    // three refused texts after it must not change that.
    const Case cases[] = {
        {"Walk=true", true, true, nullptr},
        {" Walk = 0 ", true, false, nullptr},
        {"Walk=1", true, true, nullptr},
        {"Walk=maybe", false, true, "Animator on \"Hero\": \"maybe\" is not a value for the parameter 'Walk'"},
        {"Walk", false, true, "Animator on \"Hero\": \"Walk\" does not read as a parameter assignment (Name=value)"},
        {"Run=1", false, true, "Animator: the parameter 'Run' does not exist"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.assignment);
        // Each case starts with an empty log, so the exact comparison below sees only its own
        // warning.
        log.Clear();
        EXPECT_EQ(animator.SetParameter(c.assignment), c.applied);
        EXPECT_EQ(animator.GetBool("Walk"), c.walk);
        if (c.warning)
            EXPECT_EQ(log.Texts(Log::Level::Warning), Strings{c.warning});
        else
            EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(AnimatorTest, DisabledOrFrozenAnimatorStandsStillUnlessItRunsOnRealTime)
{
    Load("Hero");
    auto& animator = Get<Animator>("Hero");
    GameObject& body = Object("Hero/Body");
    animator.SetBool("Walk", true);
    Frames(2); // enter Idle and go on to Walk at once, then 0.02 s into Walk
    ASSERT_NEAR(body.transform().localPosition().y, 0.02f, 1e-5f);

    animator.SetEnabled(false);
    EXPECT_EQ(Step(), Strings{});
    EXPECT_NEAR(body.transform().localPosition().y, 0.02f, 1e-5f) << "disabled: no step, no writes";
    animator.SetEnabled(true);
    // One more frame adds 0.02 to where Walk stood. Had the state started over, y would not be
    // 0.04.
    Frames(1);
    EXPECT_NEAR(body.transform().localPosition().y, 0.04f, 1e-5f) << "enabled again: goes on where it was";

    world.time().SetTimeScale(0);
    Frames(2);
    EXPECT_NEAR(body.transform().localPosition().y, 0.04f, 1e-5f) << "scaled time stands still";
    animator.updateMode = AnimatorUpdateMode::UnscaledTime;
    // Two frames of 0.02 s in real time take y from 0.04 to 0.08 while the time scale is still 0.
    Frames(2);
    EXPECT_NEAR(body.transform().localPosition().y, 0.08f, 1e-5f) << "real time goes on";
}

TEST_F(AnimatorTest, EventsReachTheOverloadTheirArgumentFitsAndUnheardOnesAreReportedOnce)
{
    GameObject& hero = scene.CreateObject("Hero");
    hero.AddComponent<Testing::TestFootsteps>();
    auto& animator = hero.AddComponent<Animator>();
    // The argument given with an event decides what is called: the text goes to Say and the
    // integer to Footstep. Hum matches no method of TestFootsteps.
    animator.SetController(AnimatorController::FromJson(nlohmann::json::parse(R"({"layers": [{"states": [
        {"name": "Talk", "clip": {"loop": true, "length": 1, "events": [
            {"time": 0.01, "function": "Say", "string": "hello"},
            {"time": 0.03, "function": "Footstep", "int": 2},
            {"time": 0.05, "function": "Hum", "float": 1.5}]}}]}]})"),
                                                        AssetReader("Animator controller", "inline")));
    const std::string hum = "Animator on \"Hero\": no component has an operation \"Hum\" for the animation event at "
                            "0.05 s of state Base Layer.Talk";
    EXPECT_EQ(Step(), Strings{"say hello"}); // enters Talk and plays its first 0.02 s
    // The second frame covers 0.02 to 0.04 s and so reaches the event at 0.03. The third covers
    // the one at 0.05, which nobody hears.
    EXPECT_EQ(Step(), Strings{"footstep 2"});
    EXPECT_EQ(Step(), Strings{});
    EXPECT_EQ(log.Texts(Log::Level::Warning), Strings{hum});
    // Fifty frames are one second, a whole pass of the clip. They bring the time from 0.06 to 1.06
    // s, past the second Hum at 1.05.
    Frames(50); // the next pass hums again, unheard and not reported again
    EXPECT_EQ(log.Texts(Log::Level::Warning), Strings{hum});
}

TEST_F(AnimatorTest, TakeOverSetsTheControllerAsideAndGivesItBackFromTheEntryState)
{
    Load("Hero");
    auto& animator = Get<Animator>("Hero");
    animator.SetBool("Walk", true);
    Frames(4);
    ASSERT_TRUE(animator.BeginTakeOver());
    EXPECT_FALSE(animator.BeginTakeOver()) << "a second take-over finds no controller";
    EXPECT_TRUE(animator.IsTakenOver());
    // Walk moves y between 0 and 0.1 only, so a 3 set by hand would show any write by the
    // animator.
    Object("Hero/Body").transform().SetLocalPosition({0, 3, 0});
    EXPECT_EQ(Step(), Strings{});
    EXPECT_EQ(Object("Hero/Body").transform().localPosition().y, 3) << "nothing is written while taken over";

    ASSERT_TRUE(animator.EndTakeOver());
    EXPECT_FALSE(animator.EndTakeOver());
    // Parameters start over as well. If Walk were still set, the hero would go on from Idle to
    // Walk in this same frame.
    EXPECT_EQ(Step(), (Strings{"first enter Idle", "second enter Idle"}));
}

TEST_F(AnimatorTest, MissingControllerVideoAndTrackAreReportedAndThePlayersPlayNothing)
{
    Load("Broken");
    // The messages contain the full folder, which differs from machine to machine, so it is asked
    // for here.
    std::string resources = Assets::ResourcesFolder().string();
    // ElementsAre checks number and order: the two missing resources come before the track that
    // cannot be bound.
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ::testing::ElementsAre(
                    "Scenes/Broken.scene.json: object \"Ghost\", component Animator, field \"controller\": Resource "
                    "\"Animations/Missing\" (animator controller) not found in " +
                        resources,
                    "Scenes/Broken.scene.json: object \"Screen\", component VideoPlayer, field \"clip\": Resource "
                    "\"Videos/Missing\" (video clip) not found in " +
                        resources,
                    "PlayableDirector on \"Stage\": the timeline \"cutscene\" has no track \"Nope\" to bind"));
    log.Clear();
    // Ten frames must not repeat any of the errors. They also bring the director to 10 * 0.02 =
    // 0.2 s.
    Frames(10);
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
    EXPECT_FALSE(Get<Animator>("Ghost").GetCurrentStateInfo(0));
    EXPECT_EQ(Get<VideoPlayer>("Screen").time(), 0);
    EXPECT_NEAR(Get<PlayableDirector>("Stage").time(), 0.2, 1e-9) << "the rest of the wiring works";
}

/// Objects made by code, animated through an ObjectAnimationTarget.
class ObjectAnimationTargetTest : public Testing::WorldTest
{
protected:
    // Members are initialized in the order they are declared, and each one here uses an earlier
    // one, so this order must stay. Binding paths start below the root: "Arm/Hand" is the hand,
    // and an empty path is the root itself.
    GameObject& root = scene.CreateObject("Root");
    GameObject& arm = root.CreateChild("Arm");
    GameObject& hand = arm.CreateChild("Hand");
    ObjectAnimationTarget target{Ref<GameObject>(root), "Animator on \"Root\""};

    static PropertyBinding B(std::string path, std::string component, std::string property)
    {
        // The property is copied and not moved, because KindOf still reads it afterwards in the
        // same list.
        return {std::move(path), std::move(component), property, PropertyBinding::KindOf(property)};
    }
};

TEST_F(ObjectAnimationTargetTest, WritesTransformsFlagsSwitchesAndComponentFields)
{
    auto& renderer = hand.AddComponent<SpriteRenderer>();
    struct Case
    {
        PropertyBinding binding;
        float value;
        // Reads the value from the object itself, so a mistake shared by SetFloat and GetFloat
        // cannot hide.
        std::function<float()> read;
    };
    // A binding may name its component or leave it empty; color.a then finds the SpriteRenderer by
    // itself. The float becomes whatever the field holds: 1 sets flipX to true, 4 becomes the
    // whole number of sortingOrder, and 0 switches a component or an object off.
    const Case cases[] = {
        {B("", "", "position.x"), 2.5f, [&] { return root.transform().localPosition().x; }},
        {B("Arm/Hand", "Transform", "scale.y"), 3, [&] { return hand.transform().localScale().y; }},
        {B("Arm", "", "rotation.z"), 30, [&] { return arm.transform().localEulerAngles().z; }},
        {B("Arm/Hand", "", "color.a"), 0.25f, [&] { return renderer.color.a; }},
        {B("Arm/Hand", "SpriteRenderer", "flipX"), 1, [&] { return renderer.flipX ? 1.0f : 0.0f; }},
        {B("Arm/Hand", "SpriteRenderer", "sortingOrder"), 4, [&] { return float(renderer.sortingOrder); }},
        {B("Arm/Hand", "SpriteRenderer", "enabled"), 0, [&] { return renderer.enabled() ? 1.0f : 0.0f; }},
        {B("Arm", "", "active"), 0, [&] { return arm.activeSelf() ? 1.0f : 0.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.binding.ToString());
        target.SetFloat(c.binding, c.value);
        EXPECT_NEAR(c.read(), c.value, 1e-4f);
        auto read = target.GetFloat(c.binding);
        ASSERT_TRUE(read);
        EXPECT_NEAR(*read, c.value, 1e-4f);
    }
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

TEST_F(ObjectAnimationTargetTest, SpritesAndColoursOfRenderersAndInterfaceImages)
{
    auto& renderer = hand.AddComponent<SpriteRenderer>();
    auto& image = arm.AddComponent<Image>();
    // With no component named, the sprite goes to the SpriteRenderer on the hand and to the Image
    // on the arm, whichever the object has.
    target.SetSprite(B("Arm/Hand", "", "sprite"), "Sprites/Arrow");
    target.SetSprite(B("Arm", "", "sprite"), "Sprites/Crate");
    target.SetFloat(B("Arm", "Image", "color.g"), 0.5f);
    EXPECT_EQ(renderer.sprite.path, "Sprites/Arrow");
    ASSERT_TRUE(renderer.sprite.asset);
    EXPECT_EQ(image.sprite.path, "Sprites/Crate");
    ASSERT_TRUE(image.sprite.asset);
    EXPECT_EQ(image.color.g, 0.5f);

    PropertyBinding missing = B("Arm/Hand", "", "sprite");
    target.SetSprite(missing, "Sprites/Nothing");
    // The same failing write again, as an animation would do frame after frame; the error count
    // below must stay at 1.
    target.SetSprite(missing, "Sprites/Nothing");
    EXPECT_EQ(renderer.sprite.path, "Sprites/Arrow") << "a sprite that cannot be loaded leaves the one shown";
    EXPECT_EQ(log.Count(Log::Level::Error), 1u) << "and is reported once";
}

TEST_F(ObjectAnimationTargetTest, EulerAxesWrittenOneByOneKeepEachOther)
{
    PropertyBinding x = B("", "", "rotation.x"), y = B("", "", "rotation.y"), z = B("", "", "rotation.z");
    // Angles that decompose into a different triple once combined.
    target.SetFloat(x, 170);
    target.SetFloat(y, 100);
    target.SetFloat(z, 250);
    // Only z changes here. The target has to keep the angles it was given, since reading x and y
    // back from the combined rotation could yield another triple for the same orientation.
    target.SetFloat(z, 260);
    EXPECT_FLOAT_EQ(*target.GetFloat(x), 170);
    EXPECT_FLOAT_EQ(*target.GetFloat(y), 100);
    EXPECT_FLOAT_EQ(*target.GetFloat(z), 260);
    Quaternion expected = Quaternion::Euler({170, 100, 260});
    Quaternion actual = root.transform().localRotation();
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared: 1 means equal, whatever the sign.
    EXPECT_NEAR(std::abs(expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w),
                1.0f, 1e-5f);
}

TEST_F(ObjectAnimationTargetTest, MissingTargetsAreReportedOnceAndFoundAgainAfterRebind)
{
    PropertyBinding leg = B("Leg", "", "position.y");
    target.SetFloat(leg, 1);
    // The second write fails as well but adds no second warning.
    target.SetFloat(leg, 2);
    EXPECT_EQ(log.Texts(Log::Level::Warning), Strings{"Animator on \"Root\": nothing to animate at Leg.position.y"});
    EXPECT_FALSE(target.GetFloat(leg));

    GameObject& made = root.CreateChild("Leg");
    target.SetFloat(leg, 3);
    EXPECT_EQ(made.transform().localPosition().y, 0) << "a failed look-up is kept until Rebind";
    // Rebind drops the remembered failure, so the next write looks for "Leg" again and finds it.
    target.Rebind();
    target.SetFloat(leg, 3);
    EXPECT_EQ(made.transform().localPosition().y, 3);

    // The reference made is dead from here on. The target must notice this by itself, because no
    // Rebind follows before the next write.
    DestroyImmediate(&made);
    GameObject& again = root.CreateChild("Leg");
    target.SetFloat(leg, 4);
    EXPECT_EQ(again.transform().localPosition().y, 4) << "a destroyed target is looked up again";
    // Still the single warning from the start: neither the write before Rebind nor the destroyed
    // object added one.
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
}

} // namespace
