#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace Engine
{
class Camera;
class GameObject;
} // namespace Engine

namespace Oskelle
{

/// Switches the level's view to a close-up and back: the close-up camera (normally drawing into a render
/// texture that a sprite of `env` shows) is moved to the main camera, the main camera's object is switched off and
/// the surroundings on, and the Task on the same object hears "actived" and "deactived". Close-ups nest: only
/// the Hide that matches the first Show closes it. Driven by call lists.
class ClosedShot : public Engine::Component
{
public:
    /// The camera that renders the close-up.
    Engine::Ref<Engine::Camera> RTCamera_CS;
    /// The close-up's surroundings, shown while it is open.
    Engine::Ref<Engine::GameObject> env;
    /// Show calls not yet matched by a Hide.
    std::int32_t _ContentCount = 0;

    static void Bind(Engine::TypeBuilder<ClosedShot>& t);

    /// Opens the close-up, or one level more of it.
    void Show();
    /// Closes one level of the close-up; the last one (or one without a Show) closes it.
    void Hide();
};

} // namespace Oskelle
