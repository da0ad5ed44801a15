#pragma once

#include "engine/render/ColorDisplay.h"
#include "engine/render/RendererComponent.h"

namespace Engine
{

class SpriteShapeController;

/// Fills the outline of the SpriteShapeController on its object with `color`. Without a controller, or with
/// fewer than three distinct points, it draws nothing.
class SpriteShapeRenderer : public RendererComponent, public ColorDisplay
{
public:
    Color color = Color::White();

    static void Bind(TypeBuilder<SpriteShapeRenderer>& t);

    /// The controller on the same object, or null.
    SpriteShapeController* controller() const;

    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }

    Rect localBounds() const override;
    bool HasContent() const override;
    void Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth) override;
};

} // namespace Engine
