#pragma once

#include "../engine/media/MediaTestSupport.h"
#include "bonus/GameManager.h"
#include "bonus/Player.h"
#include "bonus/PlayerMovement.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneFile.h"

#include <filesystem>

namespace Testing
{

/// A headless world with drawing (so that enemies wake when seen) and physics at one step a frame, playing
/// from an assets folder that holds the shipped resources and scenes beside the bonus fixtures
/// (tests/fixtures/bonus: the scene "Playground" and the maps under "BonusTest/").
class BonusTest : public MediaWorldTest
{
protected:
    BonusTest() : MediaWorldTest(320, 180, true)
    {
        namespace fs = std::filesystem;
        const fs::path shipped = OSKELLE_ASSETS_DIR, fixtures = Fixture("bonus");
        assets = data.Path() / "assets";
        fs::create_directories(assets / "Resources");
        fs::create_directories(assets / "Scenes");
        for (const auto& entry : fs::directory_iterator(shipped / "Resources"))
            fs::create_symlink(entry.path(), assets / "Resources" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(fixtures / "Resources"))
            fs::create_symlink(entry.path(), assets / "Resources" / entry.path().filename());
        for (const fs::path& folder : {shipped / "Scenes", fixtures / "Scenes"})
            for (const auto& entry : fs::directory_iterator(folder))
                fs::create_symlink(entry.path(), assets / "Scenes" / entry.path().filename());
        Engine::Assets::SetFolder(assets);
        Engine::Assets::Clear();
    }
    ~BonusTest() override
    {
        Engine::Input::Reset();
        Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR);
        Engine::Assets::Clear();
    }

    /// The game manager, made by hand and kept switched off so that it does not begin "1-1" at its start.
    Oskelle::GameManager& Manager()
    {
        if (!Oskelle::GameManager::Instance())
        {
            Engine::GameObject& o = world.scenes().activeScene()->CreateObject("GameManager");
            o.AddComponent<Oskelle::GameManager>().SetEnabled(false);
        }
        return *Oskelle::GameManager::Instance();
    }

    /// Loads the playground and runs its first frame (the map built, the player placed).
    void LoadPlayground()
    {
        ASSERT_TRUE(world.scenes().LoadScene("Playground"));
        Frames(1);
        ASSERT_NE(PlayerObject(), nullptr);
    }

    Engine::GameObject* PlayerObject() { return world.Find("Player"); }
    Oskelle::Player& ThePlayer() { return *PlayerObject()->GetComponent<Oskelle::Player>(); }
    Oskelle::PlayerMovement& Movement() { return *PlayerObject()->GetComponent<Oskelle::PlayerMovement>(); }
    Engine::Vector3 PlayerPosition() { return PlayerObject()->transform().position(); }
    void PutPlayer(Engine::Vector3 at) { PlayerObject()->transform().SetPosition(at); }

    /// A copy of a shipped template ("Bonus/Templates/DustBunny") at a world position.
    Engine::GameObject* Place(const std::string& templatePath, Engine::Vector3 at)
    {
        auto source = Engine::Assets::Load<Engine::ObjectTemplate>(templatePath);
        EXPECT_TRUE(source) << templatePath;
        return source ? world.Instantiate(*source, at, Engine::Quaternion::Identity()) : nullptr;
    }

    static void Press(Engine::KeyCode key) { Engine::Input::InjectKey(key, true); }
    static void Release(Engine::KeyCode key) { Engine::Input::InjectKey(key, false); }

    /// Runs frames until `done` holds, at most `limit` frames; false when it never did.
    template <typename F> bool RunUntil(F&& done, int limit)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done())
                return true;
            world.Frame();
        }
        return done();
    }

    std::filesystem::path assets;
};

} // namespace Testing
