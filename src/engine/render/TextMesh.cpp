/*
 * Draws text as a textured rectangle. The text and style form a key; when it changes, the text is
 * laid out, rendered in white and kept as a picture in memory. Bounds and drawing share that
 * picture, so either may be the call that makes it. Colour, anchor and character size are applied
 * afterwards and leave the picture valid.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/Picture.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextRenderer.h"

#include <SDL.h>

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(TextMesh);

void TextMesh::Bind(TypeBuilder<TextMesh>& t)
{
    RegisterRenderAssetKinds();
    RegisterTextAnchorNames();
    Registry::Enum<TextAlignment>(
        "TextAlignment",
        {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
    t.Base<RendererComponent>()
        .Field("text", &TextMesh::text)
        .Field("font", &TextMesh::font)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("color", &TextMesh::color)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("richText", &TextMesh::richText)
        .Method<std::string_view>("SetText", &TextMesh::SetText);
}

TextMesh::Key TextMesh::CurrentKey() const
{
    TextStyle style;
    style.font = font;
    // The global scale is part of the key through this size, so a new scale makes a new picture:
    // 32 at a scale of 1.5 gives 48.
    style.size = std::clamp(int(std::lround(float(fontSize) * Fonts::SizeScale())), 1, 512);
    // White ink: the colour is the drawing's tint.
    style.color = Color::White();
    // Sets only how lines align within the block; Pivot places the block at the origin.
    style.alignment = alignment == TextAlignment::Left    ? TextAnchor::UpperLeft
                      : alignment == TextAlignment::Right ? TextAnchor::UpperRight
                                                          : TextAnchor::UpperCenter;
    style.lineSpacing = lineSpacing;
    style.richText = richText;
    style.wrap = false;
    style.language = Fonts::Language();
    return {text, style};
}

std::shared_ptr<const Picture> TextMesh::picture() const
{
    // Returns before touching the cache, so going back to the previous text reuses its picture.
    if (text.empty())
        return nullptr;
    Key key = CurrentKey();
    if (_key && *_key == key)
        return _picture;
    // The key is stored before rendering, so a failure is remembered as null and not tried again
    // until the key changes.
    _key = key;
    _picture = nullptr;
    auto layout = TextLayout::Cached(key.text, key.style);
    TextRenderer::SurfacePtr surface = layout ? TextRenderer::Render(*layout) : nullptr;
    if (surface)
        if (auto image = Picture::FromSurface(surface.get()))
            _picture = std::make_shared<const Picture>(std::move(*image));
    return _picture;
}

float TextMesh::pixelsPerUnit() const
{
    // 0.1 gives 100 and 0.5 gives 20; zero or a negative size falls back to 100.
    return characterSize > 0 ? 10 / characterSize : 100;
}

Vector2 TextMesh::Pivot() const
{
    // The remainder by three picks the column and the quotient the row, top row first, so this
    // depends on the numeric values of TextAnchor. A value of 5 gives (1, 0.5).
    int a = int(anchor);
    return {float(a % 3) * 0.5f, 1 - float(a / 3) * 0.5f};
}

Rect TextMesh::localBounds() const
{
    auto shown = picture();
    if (!shown)
        return {};
    float ppu = pixelsPerUnit();
    float w = float(shown->width) / ppu, h = float(shown->height) / ppu;
    Vector2 pivot = Pivot();
    // A 200 by 50 picture at 100 pixels per unit with a centred pivot gives -1, -0.25, 2, 0.5.
    return {-pivot.x * w, -pivot.y * h, w, h};
}

void TextMesh::Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth)
{
    auto shown = picture();
    const Texture* texture = shown ? renderer.TextureOf(shown, TextureFilter::Linear, "text") : nullptr;
    if (!texture)
        return;
    SpriteStyle style = BaseStyle(depth);
    style.color = color;
    list.AddTexture(*texture, placement, style, Pivot(), pixelsPerUnit());
}

} // namespace Engine
