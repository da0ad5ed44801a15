#pragma once

#include "engine/media/Media.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderSubsystem.h"
#include "support/TestSupport.h"

#include <string>

namespace Testing
{

/// A headless world with the media subsystems: software drawing at `width` x `height`, injected input, and
/// audio on SDL's dummy driver when asked for.
class MediaWorldTest : public WorldTest
{
protected:
    explicit MediaWorldTest(int width = 160, int height = 120, bool audio = false)
        : media(Engine::InstallMediaSubsystems(world,
                                               {.headless = true, .width = width, .height = height, .audio = audio}))
    {
    }

    Engine::MediaSubsystems media;

    Engine::RenderSubsystem& render() { return *media.render; }
    /// The screen as the last frame drew it.
    Engine::Picture Screen()
    {
        auto picture = media.render->CaptureScreen();
        EXPECT_TRUE(picture.has_value());
        return picture ? *picture : Engine::Picture{};
    }
    /// Loads a scene file from tests/fixtures beside the test's scene, or fails the test.
    void LoadFixtureScene(const std::string& name)
    {
        ASSERT_TRUE(world.scenes().LoadSceneFile(Fixture(name), Engine::LoadMode::Additive)) << name;
    }
};

} // namespace Testing
