#pragma once

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace Engine
{

/// How a drawing is combined with what is already drawn.
enum class BlendMode
{
    Alpha,    ///< ordinary transparency (the default sprite material)
    Additive, ///< adds light
    Multiply, ///< darkens by the colour, transparent parts leave the picture as it was
    Opaque,   ///< replaces the pixels, ignoring alpha
};

/// A material as scene files name it: "Sprites-Default", "Additive", "Multiply" or "Opaque".
struct Material
{
    std::string name = "Sprites-Default";
    BlendMode blend = BlendMode::Alpha;

    /// The material of that name; an unknown name gives the default material with a warning.
    static Material ByName(const std::string& name);
};

/// How a sprite reacts to sprite masks.
enum class MaskInteraction
{
    None,
    VisibleInsideMask,
    VisibleOutsideMask,
};

/// A rectangle of a texture placed in the world: `rect` is in texture pixels measured from the texture's
/// lower-left corner (x right, y up), `pivot` is the point of the rectangle at the object's origin (0..1 from
/// the lower-left corner), and `pixelsPerUnit` texture pixels make one world unit.
class Sprite
{
public:
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
           std::string name = {});
    /// The whole texture as a sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                                               float pixelsPerUnit = 100, std::string name = {});

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const Rect& TextureRect() const { return _rect; }
    Vector2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    const std::string& Name() const { return _name; }
    /// The size in world units.
    Vector2 Size() const { return {_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit}; }
    /// The sprite's rectangle around the object's origin, in local world units.
    Rect LocalBounds() const;

private:
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vector2 _pivot;
    float _pixelsPerUnit;
    std::string _name;
};

} // namespace Engine
