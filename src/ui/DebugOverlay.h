#pragma once

#include "engine/input/KeyCode.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RendererComponent.h"

namespace Engine
{
class World;
}

namespace Oskelle
{

/// Draws over the game what a designer cannot see: the outlines of the 2D colliders (blue) and of the 3D
/// colliders that touches find by rays (violet, seen along the camera's axis), the touch targets (objects
/// with a TouchEventTrigger: their colliders in orange, a diamond where one takes every press), the level's
/// touch marker (a red cross in a ring), the path graphs of PathFinder components (their nodes and paths in
/// each graph's line colour, one-way paths with an arrow head) and the walkable polygons that ConfineToPolygon
/// keeps characters in (green). Everything is drawn in world units on the highest sorting layer, kept across
/// scene loads.
///
/// `toggleKey` shows and hides it in desktop builds; the runner's "--overlays" shows it from the start.
class DebugOverlay : public Engine::RendererComponent
{
public:
    Engine::KeyCode toggleKey = Engine::KeyCode::F2;
    /// Line width, world units.
    float lineWidth = 0.05f;
    bool shown = false;

    static void Bind(Engine::TypeBuilder<DebugOverlay>& t);

    /// Makes the overlay's object, kept across scene loads; shown when `shown`.
    static DebugOverlay& Create(Engine::World& world, bool shown);
    void Toggle() { shown = !shown; }

    void Update() override;
    Engine::Rect localBounds() const override;
    bool HasContent() const override { return shown; }
    void Draw(Engine::DrawList& list, Engine::Renderer& renderer, const Engine::Affine2& placement,
              float depth) override;
};

} // namespace Oskelle
