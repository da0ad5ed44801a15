#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/render/RendererComponent.h"

namespace Engine
{

/// Marks where masked renderers show: the pixels of its sprite with alpha above the cut-off (0.2) are the
/// inside. Every live mask a camera sees applies to every renderer that camera draws with a mask interaction
/// (VisibleInsideMask: only inside some mask; VisibleOutsideMask: only outside all of them). The mask itself
/// is not drawn.
class SpriteMask : public RendererComponent
{
public:
    /// By resource path.
    AssetRef<Sprite> sprite;

    static void Bind(TypeBuilder<SpriteMask>& t);

    Rect localBounds() const override;
    bool HasContent() const override { return sprite.asset != nullptr; }
    void Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth) override;
};

} // namespace Engine
