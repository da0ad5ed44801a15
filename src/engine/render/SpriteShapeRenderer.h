#pragma once

#include "engine/render/RendererComponent.h"

namespace Engine
{

class SpriteShapeController;

/// Fills the outline of the SpriteShapeController on its object with `color`. Without a controller, or with
/// fewer than three distinct points, it draws nothing.
class SpriteShapeRenderer : public RendererComponent
{
public:
    Color color = Color::White();

    static void Bind(TypeBuilder<SpriteShapeRenderer>& t);

    /// The controller on the same object, or null.
    SpriteShapeController* controller() const;

    Rect localBounds() const override;
    bool HasContent() const override;
    void Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth) override;
};

} // namespace Engine
