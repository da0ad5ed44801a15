/*
 * Draws one sprite by copying the tint and flips into a style and passing it to the draw list with
 * the renderer's texture. The sprite is set from code or loaded by path, and a failed load clears
 * the one shown before. Bounds and drawing both read the fields at each call, so direct writes
 * need no notice.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(SpriteRenderer);

void SpriteRenderer::Bind(TypeBuilder<SpriteRenderer>& t)
{
    RegisterRenderAssetKinds();
    t.Base<RendererComponent>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Method<AssetRef<Sprite>>("SetSprite", &SpriteRenderer::SetSprite);
}

void SpriteRenderer::SetSprite(std::shared_ptr<const Sprite> shown)
{
    sprite = {std::string(), std::move(shown)};
}

bool SpriteRenderer::LoadSprite(std::string_view path, std::string* error)
{
    auto loaded = Assets::Load<Sprite>(path, error);
    sprite = loaded ? AssetRef<Sprite>{std::string(path), std::move(loaded)} : AssetRef<Sprite>{};
    return sprite.asset != nullptr;
}

Rect SpriteRenderer::localBounds() const
{
    if (!sprite.asset)
        return {};
    Rect r = sprite.asset->LocalBounds();
    // Mirroring makes the negated right edge the new left one: a span of -1 to 2 becomes -2 to 1,
    // with the width unchanged.
    if (flipX)
        r.x = -r.xMax();
    if (flipY)
        r.y = -r.yMax();
    return r;
}

void SpriteRenderer::Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth)
{
    const Sprite* shown = sprite.get();
    const Texture* texture = shown ? renderer.TextureOf(*shown) : nullptr;
    if (!texture)
        return;
    SpriteStyle style = BaseStyle(depth);
    style.color = color;
    style.flipX = flipX;
    style.flipY = flipY;
    list.AddSprite(*shown, *texture, placement, style);
}

} // namespace Engine
