/*
 * Passes the mask's sprite, its texture and its placement to the draw list. Without a sprite the
 * bounds are empty, and without a texture from the renderer no mask is added.
 */
#include "engine/render/SpriteMask.h"

#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(SpriteMask);

void SpriteMask::Bind(TypeBuilder<SpriteMask>& t)
{
    RegisterRenderAssetKinds();
    t.Base<RendererComponent>().Field("sprite", &SpriteMask::sprite);
}

Rect SpriteMask::localBounds() const
{
    return sprite.asset ? sprite.asset->LocalBounds() : Rect{};
}

void SpriteMask::Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float)
{
    if (const Sprite* shown = sprite.get())
        if (const Texture* texture = renderer.TextureOf(*shown))
            list.AddMask(*shown, *texture, placement);
}

} // namespace Engine
