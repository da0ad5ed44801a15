/*
 * Collects one frame's drawings as flat items that a renderer can sort and draw later. The Add
 * functions go through Push, which copies the style and the flipped transform; the caller then
 * fills in what its kind needs: a texture with source and local rectangles, or a range of shape
 * vertices. Source rectangles count rows from the top, while local ones count from the bottom, so
 * several functions convert between the two.
 */
#include "engine/render/DrawList.h"

#include "engine/render/SpriteShape.h"

#include <algorithm>

namespace Engine
{
namespace
{

Affine2 WithFlips(const Affine2& t, bool flipX, bool flipY)
{
    // Negating one axis's column and keeping the translation mirrors the drawing about its own
    // origin, not about the middle of its rectangle.
    Affine2 r = t;
    if (flipX)
        r.a = -r.a, r.b = -r.b;
    if (flipY)
        r.c = -r.c, r.d = -r.d;
    return r;
}

/// The sprite's rectangle in the top-down pixel rows backends use.
Rect TopDownSource(const Sprite& sprite, const Texture& texture)
{
    const Rect& r = sprite.TextureRect();
    // In a texture 100 pixels high, a sprite rectangle with y 10 and height 20 starts at row 100 -
    // 10 - 20 = 70.
    return {r.x, texture.Height() - r.y - r.height, r.width, r.height};
}

} // namespace

DrawList::Item& DrawList::Push(Item::Kind kind, const SpriteStyle& style, const Affine2& transform)
{
    // The returned reference holds only until the next Push, which may move the vector's storage.
    Item& item = _items.emplace_back();
    item.kind = kind;
    item.blend = style.blend;
    item.mask = style.mask;
    item.sort = style.sort;
    item.sequence = std::uint32_t(_items.size() - 1);
    item.transform = WithFlips(transform, style.flipX, style.flipY);
    item.color = style.color;
    return item;
}

void DrawList::AddSprite(const Sprite& sprite, const Affine2& transform, const SpriteStyle& style)
{
    if (const Texture* texture = sprite.GetTexture().get())
        AddSprite(sprite, *texture, transform, style);
}

void DrawList::AddSprite(const Sprite& sprite, const Texture& texture, const Affine2& transform,
                         const SpriteStyle& style)
{
    Item& item = Push(Item::Kind::Quad, style, transform);
    item.texture = &texture;
    item.source = TopDownSource(sprite, texture);
    item.local = sprite.LocalBounds();
}

void DrawList::AddTexture(const Texture& texture, const Affine2& transform, const SpriteStyle& style, Vector2 pivot,
                          float pixelsPerUnit)
{
    // Keeps the divisions below from dividing by zero or mirroring the quad.
    if (pixelsPerUnit <= 0)
        pixelsPerUnit = 100;
    Item& item = Push(Item::Kind::Quad, style, transform);
    item.texture = &texture;
    float w = float(texture.Width()), h = float(texture.Height());
    item.source = {0, 0, w, h};
    item.local = {-pivot.x * w / pixelsPerUnit, -pivot.y * h / pixelsPerUnit, w / pixelsPerUnit, h / pixelsPerUnit};
}

void DrawList::AddTextureRegion(const Texture& texture, const Affine2& transform, const SpriteStyle& style, Rect source,
                                float pixelsPerUnit)
{
    if (pixelsPerUnit <= 0)
        pixelsPerUnit = 100;
    const float w = float(texture.Width()), h = float(texture.Height());
    const float x0 = std::clamp(source.x, 0.0f, w), y0 = std::clamp(source.y, 0.0f, h);
    // Clamping from x0 and y0 keeps the size from going negative; a region wholly outside the
    // texture shrinks to nothing and is dropped below.
    const float x1 = std::clamp(source.xMax(), x0, w), y1 = std::clamp(source.yMax(), y0, h);
    if (x1 <= x0 || y1 <= y0)
        return;
    Item& item = Push(Item::Kind::Quad, style, transform);
    item.texture = &texture;
    item.source = {x0, y0, x1 - x0, y1 - y0};
    // Rows 10 to 30 of a 100-pixel-high texture become local y 0.7 to 0.9 at 100 pixels per unit.
    item.local = {x0 / pixelsPerUnit, (h - y1) / pixelsPerUnit, (x1 - x0) / pixelsPerUnit, (y1 - y0) / pixelsPerUnit};
}

void DrawList::AddShape(const SpriteShape& shape, const Affine2& transform, const SpriteStyle& style)
{
    const auto& outline = shape.Outline();
    const auto& triangles = shape.Triangles();
    if (triangles.empty())
        return;
    SpriteStyle plain = style;
    // The vertices below are transformed without flips, so the item's transform must not carry
    // them either.
    plain.flipX = plain.flipY = false;
    Item& item = Push(Item::Kind::Shape, plain, transform);
    // Taken before the vertices are appended, so it marks where this shape's range begins.
    item.firstVertex = std::uint32_t(_shapeVertices.size());
    item.vertexCount = std::uint32_t(triangles.size());
    item.local = shape.LocalBounds();
    for (int index : triangles)
        _shapeVertices.push_back(transform * outline[size_t(index)]);
}

void DrawList::AddMask(const Sprite& sprite, const Affine2& transform)
{
    if (const Texture* texture = sprite.GetTexture().get())
        AddMask(sprite, *texture, transform);
}

void DrawList::AddMask(const Sprite& sprite, const Texture& texture, const Affine2& transform)
{
    SpriteStyle style;
    Item& item = Push(Item::Kind::Mask, style, transform);
    item.texture = &texture;
    item.source = TopDownSource(sprite, texture);
    item.local = sprite.LocalBounds();
    ++_maskCount;
}

void DrawList::Clear()
{
    _items.clear();
    _shapeVertices.clear();
    _maskCount = 0;
}

Rect TransformBounds(const Rect& local, const Affine2& t)
{
    Vector2 corners[4] = {t * Vector2{local.x, local.y}, t * Vector2{local.xMax(), local.y},
                          t * Vector2{local.xMax(), local.yMax()}, t * Vector2{local.x, local.yMax()}};
    // Rotation can make any corner the extreme one, so all four are compared: {0, 0, 2, 1} turned
    // a quarter counter-clockwise gives {-1, 0, 1, 2}.
    Vector2 lo = corners[0], hi = corners[0];
    for (Vector2 p : corners)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace Engine
