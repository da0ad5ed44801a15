#pragma once

#include "engine/math/Math.h"
#include "engine/render/Affine2.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class SpriteShape;

/// Where a drawing sits in the back-to-front order: by sorting layer rank, then order in the layer, then
/// farther (greater world z) first, then the order in which drawings were added.
struct SortKey
{
    int sortingLayer = 0; ///< SortingLayers::Rank
    int sortingOrder = 0;
    float depth = 0; ///< world z
};

/// How a sprite or texture is drawn.
struct SpriteStyle
{
    Color color = Color::White(); ///< tint, multiplied with the texture
    bool flipX = false;           ///< mirrored about the object's origin
    bool flipY = false;
    BlendMode blend = BlendMode::Alpha;
    MaskInteraction mask = MaskInteraction::None;
    SortKey sort;
};

/// One frame's drawings, filled by the renderer components and drawn by Renderer::Render. Textures are
/// held by raw pointer: each must live until the list is drawn (the list is meant to live for one frame).
class DrawList
{
public:
    struct Item
    {
        enum class Kind : std::uint8_t
        {
            Quad,  ///< a rectangle of a texture
            Shape, ///< triangles of a filled outline
            Mask,  ///< a sprite mask: marks where masked drawings show
        };
        Kind kind = Kind::Quad;
        BlendMode blend = BlendMode::Alpha;
        MaskInteraction mask = MaskInteraction::None;
        SortKey sort;
        std::uint32_t sequence = 0;
        Affine2 transform; ///< local to world, flips included
        Color color;
        const Texture* texture = nullptr;
        Rect source;                                    ///< texture pixels, origin top-left, y down
        Rect local;                                     ///< the quad in local units (x, y at the lower-left corner)
        std::uint32_t firstVertex = 0, vertexCount = 0; ///< Shape: world-space vertices, three per triangle
    };

    /// A sprite at `transform` (its local-to-world transform); ignored (no log) without a sprite or texture.
    void AddSprite(const Sprite& sprite, const Affine2& transform, const SpriteStyle& style);
    /// The same drawn from `texture`, the texture a renderer made of the sprite's picture
    /// (Renderer::TextureOf).
    void AddSprite(const Sprite& sprite, const Texture& texture, const Affine2& transform, const SpriteStyle& style);
    /// A whole pre-rendered texture (a text mesh, a render texture) placed like a sprite of it.
    void AddTexture(const Texture& texture, const Affine2& transform, const SpriteStyle& style,
                    Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    /// The part `source` (texture pixels, origin top-left, y down) of a texture placed as AddTexture with pivot
    /// (0, 0) places the whole: where that part lies in the whole.
    void AddTextureRegion(const Texture& texture, const Affine2& transform, const SpriteStyle& style, Rect source,
                          float pixelsPerUnit = 100);
    /// A filled closed shape in the colour of `style` (the flips of the style are not used).
    void AddShape(const SpriteShape& shape, const Affine2& transform, const SpriteStyle& style);
    /// A sprite mask: the sprite's pixels with alpha above the list's cut-off mark the mask's inside. Every
    /// mask of the list applies to every drawing that interacts with masks.
    void AddMask(const Sprite& sprite, const Affine2& transform);
    void AddMask(const Sprite& sprite, const Texture& texture, const Affine2& transform);

    void Clear();
    bool IsEmpty() const { return _items.empty(); }
    const std::vector<Item>& Items() const { return _items; }
    const std::vector<Vector2>& ShapeVertices() const { return _shapeVertices; }
    bool HasMasks() const { return _maskCount > 0; }

    /// Mask pixels with alpha above this count as inside.
    float maskAlphaCutoff = 0.2f;

private:
    Item& Push(Item::Kind kind, const SpriteStyle& style, const Affine2& transform);

    std::vector<Item> _items;
    std::vector<Vector2> _shapeVertices;
    size_t _maskCount = 0;
};

/// The world-space bounding rectangle of a local rectangle under a transform.
Rect TransformBounds(const Rect& local, const Affine2& transform);

} // namespace Engine
