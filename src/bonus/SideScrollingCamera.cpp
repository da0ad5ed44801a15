/*
 * Moves its own object: LateUpdate raises x to the tracked object's, SetUnderground picks y from
 * two heights. Each writes the other's coordinate back as it was read, so they can be called in
 * any order.
 */
#include "bonus/SideScrollingCamera.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Oskelle
{

void SideScrollingCamera::Bind(Engine::TypeBuilder<SideScrollingCamera>& t)
{
    t.Field("trackedObject", &SideScrollingCamera::trackedObject)
        .Field("height", &SideScrollingCamera::height)
        .Field("undergroundHeight", &SideScrollingCamera::undergroundHeight)
        .Field("undergroundThreshold", &SideScrollingCamera::undergroundThreshold)
        .Method<bool>("SetUnderground", &SideScrollingCamera::SetUnderground);
}

void SideScrollingCamera::LateUpdate()
{
    // Searched again each frame until found, so a player created after the camera is still picked
    // up.
    if (!trackedObject)
        if (Engine::GameObject* player = world().Find("Player"))
            trackedObject = player->transform();
    Engine::Transform* tracked = trackedObject.Get();
    if (!tracked)
        return;
    Engine::Vector3 position = transform().position();
    // With the camera at x 10, a target at 8 leaves it there and one at 12 moves it to 12.
    position.x = std::max(position.x, tracked->position().x);
    transform().SetPosition(position);
}

void SideScrollingCamera::SetUnderground(bool underground)
{
    Engine::Vector3 position = transform().position();
    position.y = underground ? undergroundHeight : height;
    transform().SetPosition(position);
}

ENGINE_REGISTER_TYPE(SideScrollingCamera);

} // namespace Oskelle
