#pragma once

#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "native/NativeBridge.h"
#include "native/RecordingNativeLayer.h"
#include "services/GlobalObject.h"
#include "support/TestSupport.h"

namespace Testing
{

/// The shipped game on a headless world of `width` x `height` with a recording native layer, started (the
/// game-wide services made) but with no scene loaded. Levels start locked, as on a first launch.
class GameTest : public EngineTest
{
protected:
    explicit GameTest(int width = 320, int height = 180)
    {
        Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR);
        native = &Oskelle::NativeBridge::Main().Install<Oskelle::RecordingNativeLayer>();
        native->features = {{"share", true}, {"leaderboard", true}};
        Oskelle::InstallGame(world, {.media = {.headless = true, .width = width, .height = height, .audio = false}});
        services = Oskelle::GlobalObject::Instance();
    }
    ~GameTest() override
    {
        Oskelle::NativeBridge::Main().Reset();
        Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR);
    }

    /// Loads a shipped scene and runs its first frame.
    void Open(const std::string& scene)
    {
        ASSERT_TRUE(world.scenes().LoadScene(scene));
        Frames(1);
    }
    /// The object at a path of the active scene, inactive ones included; fails the test when there is none.
    Engine::GameObject* At(const std::string& path)
    {
        Engine::GameObject* o = world.scenes().activeScene()->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool Shown(const std::string& path)
    {
        Engine::GameObject* o = At(path);
        return o && o->activeInHierarchy();
    }
    /// Presses and lifts the mouse on the middle of an interface object.
    void Click(const std::string& path)
    {
        const auto corners = At(path)->GetComponent<Engine::RectTransform>()->GetTargetCorners();
        const Engine::Vector2 at = (corners[0] + corners[2]) * 0.5f;
        Engine::Input::InjectMouseButton(0, true, at);
        Frames(1);
        Engine::Input::InjectMouseButton(0, false, at);
        Frames(1);
    }
    void Frames(int count) { world.RunFrames(count); }
    Oskelle::LevelData& Level(int id) { return *services->GetLevelDataByIndex(id); }

    Engine::World world{{.frameDelta = 0.02}};
    Oskelle::RecordingNativeLayer* native = nullptr;
    Oskelle::GlobalObject* services = nullptr;
};

} // namespace Testing
