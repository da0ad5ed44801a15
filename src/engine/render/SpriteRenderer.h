#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/render/ColorDisplay.h"
#include "engine/render/RendererComponent.h"

namespace Engine
{

/// Draws a sprite at its object's placement, tinted by `color` and mirrored about the object's origin by the
/// flips. Without a sprite it draws nothing and is never visible.
class SpriteRenderer : public RendererComponent, public ColorDisplay
{
public:
    /// By resource path ("Sprites/Crate"); sprites made by code go in with an empty path.
    AssetRef<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    static void Bind(TypeBuilder<SpriteRenderer>& t);

    /// Shows a sprite made by code (or none).
    void SetSprite(std::shared_ptr<const Sprite> shown);
    void SetSprite(AssetRef<Sprite> shown) { sprite = std::move(shown); }
    /// Shows the sprite at a resource path ("Localized/start-cn"), loaded through the resource loader. When it
    /// cannot be loaded the renderer shows none and this is false; the reason goes to `error` when given,
    /// else to the log.
    bool LoadSprite(std::string_view path, std::string* error = nullptr);

    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }

    Rect localBounds() const override;
    bool HasContent() const override { return sprite.asset != nullptr; }
    void Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth) override;
};

} // namespace Engine
