/*
 * Keeps a block of scenery near the main camera by wrapping it to the opposite side once it is a
 * full extent away on either axis. Start() first turns the extents into world units, and Update()
 * then compares positions with them every frame after the delay has run out. Each wrap picks new
 * decorations and then raises OnBlockSwitched.
 */
#include "actions/Block.h"

#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Block);

void Block::Bind(Engine::TypeBuilder<Block>& t)
{
    t.Field("randomActiveList", &Block::randomActiveList)
        .Field("_prevPosition", &Block::_prevPosition)
        .Field("minRandomCount", &Block::minRandomCount)
        .Field("maxRandomCount", &Block::maxRandomCount)
        .Field("widthInWorld", &Block::widthInWorld)
        .Field("heightInWorld", &Block::heightInWorld)
        .Field("delay", &Block::delay)
        .Field("OnBlockSwitched", &Block::OnBlockSwitched)
        .Method("randomActive", &Block::randomActive);
}

void Block::Start()
{
    // Multiplies the scales of the ancestors only: parents scaled 2 and 3 turn a width of 5 into
    // 30. The block's own scale is left out, and abs() keeps the extents positive under mirrored
    // parents.
    float sx = 1, sy = 1;
    for (Engine::Transform* t = transform().parent(); t; t = t->parent())
    {
        sx *= t->localScale().x;
        sy *= t->localScale().y;
    }
    widthInWorld *= std::abs(sx);
    heightInWorld *= std::abs(sy);
    _prevPosition = transform().position();
}

void Block::Update()
{
    if (delay > 0)
    {
        delay -= float(time().deltaTime());
        return;
    }
    if (Engine::Camera* camera = Engine::Camera::Main(world()))
    {
        const Engine::Vector3 c = camera->transform().position();
        const float w = widthInWorld, h = heightInWorld;
        Engine::Transform& t = transform();
        // With w = 10 and the camera at 0, a block at 12 goes to -8, keeping its overshoot of 2.
        // The axes are tested separately, so one frame can wrap both.
        if (t.position().x >= c.x + w)
        {
            const Engine::Vector3 p = t.position();
            t.SetPosition({p.x - 2 * w, p.y, p.z});
            Switch();
        }
        if (t.position().x <= c.x - w)
        {
            const Engine::Vector3 p = t.position();
            t.SetPosition({p.x + 2 * w, p.y, p.z});
            Switch();
        }
        if (t.position().y >= c.y + h)
        {
            const Engine::Vector3 p = t.position();
            t.SetPosition({p.x, p.y - 2 * h, p.z});
            Switch();
        }
        if (t.position().y <= c.y - h)
        {
            const Engine::Vector3 p = t.position();
            t.SetPosition({p.x, p.y + 2 * h, p.z});
            Switch();
        }
    }
    _prevPosition = transform().position();
}

void Block::Switch()
{
    // Decorations change first, so listeners see the block's new look.
    randomActive();
    OnBlockSwitched.Invoke(this);
}

void Block::randomActive()
{
    if (randomActiveList.empty() && maxRandomCount <= 0)
        return;
    // Every pass sets the whole list again, so the last draw decides. The entry at index r is
    // hidden and the others shown; an r past the end shows them all. Equal counts make no pass and
    // leave the list as it was.
    for (std::int32_t n = 0; n < maxRandomCount - minRandomCount; ++n)
    {
        const int r = Engine::Random::Range(0, maxRandomCount);
        for (std::size_t i = 0; i < randomActiveList.size(); ++i)
            if (Engine::GameObject* decoration = randomActiveList[i].Get())
                decoration->SetActive(int(i) != r);
    }
}

} // namespace Oskelle
