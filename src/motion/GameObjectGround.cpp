/*
 * Stores two world points from the object's position along its up axis; no ray is cast, and a
 * negative length reverses the line.
 */
#include "motion/GameObjectGround.h"

#include "engine/scene/Transform.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectGround);

void GameObjectGround::Bind(Engine::TypeBuilder<GameObjectGround>& t)
{
    t.Base<PausableBehaviour>().Field("rayLength", &GameObjectGround::rayLength);
}

void GameObjectGround::LateUpdate()
{
    _lineStart = transform().position();
    _lineEnd = _lineStart + transform().up() * rayLength;
}

} // namespace Oskelle
