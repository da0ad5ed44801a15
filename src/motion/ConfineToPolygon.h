#pragma once

#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace Engine
{
class PolygonCollider2D;
}

namespace Oskelle
{

/// Keeps its object inside a polygon collider: every frame, an object whose world position (x and y) lies
/// outside it is put on the polygon's nearest boundary point, at z 0. A depth setter after it on the same
/// object gives the depth back in the same frame.
class ConfineToPolygon : public Engine::Component
{
public:
    static void Bind(Engine::TypeBuilder<ConfineToPolygon>& t);

    void Update() override;
    /// The region it keeps its object in; null without one.
    Engine::PolygonCollider2D* polygon() const;

private:
    /// The region to stay in; nothing happens without it or while it is not live.
    Engine::Ref<Engine::PolygonCollider2D> polygonCollider;
};

} // namespace Oskelle
