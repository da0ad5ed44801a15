#pragma once

#include "base/PausableBehaviour.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/CallList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace Testing
{

/// What the test components below saw during the current frame step, in order.
inline std::vector<std::string>& AnimSeen()
{
    static std::vector<std::string> seen;
    return seen;
}

/// Hears the animation states of its object through the state relay.
class TestStateWatcher : public Oskelle::PausableBehaviour
{
public:
    std::string label;

    static void Bind(Engine::TypeBuilder<TestStateWatcher>& t)
    {
        t.Base<Oskelle::PausableBehaviour>().Field("label", &TestStateWatcher::label);
    }
    void OnStateEnter(Engine::AnimatorPlayer&, const Engine::AnimatorStateInfo& info, int) override
    {
        AnimSeen().push_back(label + " enter " + info.name);
    }
    void OnStateExit(Engine::AnimatorPlayer&, const Engine::AnimatorStateInfo& info, int) override
    {
        AnimSeen().push_back(label + " exit " + info.name);
    }
};

/// The receiver of animation events.
class TestFootsteps : public Engine::Component
{
public:
    static void Bind(Engine::TypeBuilder<TestFootsteps>& t)
    {
        t.Method<int>("Footstep", &TestFootsteps::Footstep).Method<std::string>("Say", &TestFootsteps::Say);
    }
    void Footstep(int foot) { AnimSeen().push_back("footstep " + std::to_string(foot)); }
    void Say(const std::string& text) { AnimSeen().push_back("say " + text); }
};

/// Two call lists a test fires by hand.
class TestSwitch : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<TestSwitch>
    {
    };
    TriggerEvent OnOn, OnOff;

    static void Bind(Engine::TypeBuilder<TestSwitch>& t)
    {
        t.Field("OnOn", &TestSwitch::OnOn).Field("OnOff", &TestSwitch::OnOff);
    }
    void On() { OnOn.Invoke(this); }
    void Off() { OnOff.Invoke(this); }
};

/// Hears the signal reactions.
class TestCueLog : public Engine::Component
{
public:
    static void Bind(Engine::TypeBuilder<TestCueLog>& t) { t.Method<std::string>("Heard", &TestCueLog::Heard); }
    void Heard(const std::string& cue) { AnimSeen().push_back("heard " + cue); }
};

/// A headless world whose resources are the animation fixtures (tests/fixtures/anim/Resources).
class AnimWorldTest : public WorldTest
{
protected:
    AnimWorldTest()
    {
        Engine::Assets::SetFolder(Fixture("anim"));
        AnimSeen().clear();
    }
    ~AnimWorldTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    /// Loads tests/fixtures/anim/Scenes/<name>.scene.json beside the test's scene, or fails the test.
    void Load(const std::string& name)
    {
        ASSERT_TRUE(
            world.scenes().LoadSceneFile(Fixture("anim/Scenes/" + name + ".scene.json"), Engine::LoadMode::Additive))
            << name;
    }
    /// An object of any loaded scene by path, inactive ones included.
    Engine::GameObject& Object(const std::string& path)
    {
        for (std::size_t i = 0; i < world.scenes().sceneCount(); ++i)
            if (Engine::GameObject* o = world.scenes().GetSceneAt(i)->Find(path))
                return *o;
        ADD_FAILURE() << "no object " << path;
        return scene.CreateObject("missing " + path);
    }
    template <typename T> T& Get(const std::string& path)
    {
        T* c = Object(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    /// Runs one frame and returns what the test components saw in it.
    std::vector<std::string> Step()
    {
        AnimSeen().clear();
        Frames(1);
        return AnimSeen();
    }
};

} // namespace Testing
