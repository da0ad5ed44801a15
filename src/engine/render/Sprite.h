#pragma once

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine
{

struct Picture;
class RenderTexture;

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
    /// The shared built-in material of that name; null for an unknown name (no log).
    static std::shared_ptr<const Material> Find(std::string_view name);
    /// The shared "Sprites-Default" material.
    static const std::shared_ptr<const Material>& Default();
};

/// How a sprite reacts to sprite masks.
enum class MaskInteraction
{
    None,
    VisibleInsideMask,
    VisibleOutsideMask,
};

/// A rectangle of a picture placed in the world: `rect` is in pixels measured from the picture's lower-left
/// corner (x right, y up), `pivot` is the point of the rectangle at the object's origin (0..1 from the
/// lower-left corner), and `pixelsPerUnit` pixels make one world unit.
///
/// The picture is one of: a texture of a particular renderer (made by code), a picture in memory (sprites
/// loaded as assets: usable without any renderer, each renderer makes its texture on first use), or a render
/// texture that cameras draw into. Immutable once made; share it freely.
class Sprite
{
public:
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
           std::string name = {});
    Sprite(std::shared_ptr<const Picture> image, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
           std::string name = {}, TextureFilter filter = TextureFilter::Linear);
    Sprite(std::shared_ptr<const RenderTexture> target, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100, std::string name = {});
    /// The whole texture, picture or render texture as a sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                                               float pixelsPerUnit = 100, std::string name = {});
    static std::shared_ptr<Sprite> FromImage(std::shared_ptr<const Picture> image, Vector2 pivot = {0.5f, 0.5f},
                                             float pixelsPerUnit = 100, std::string name = {},
                                             TextureFilter filter = TextureFilter::Linear);
    static std::shared_ptr<Sprite> FromRenderTexture(std::shared_ptr<const RenderTexture> target,
                                                     Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                                     std::string name = {});

    /// The renderer texture it was made with; null for sprites of a picture or a render texture.
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    /// The picture in memory it was made with, or null.
    const std::shared_ptr<const Picture>& SourceImage() const { return _image; }
    /// The render texture it shows, or null.
    const std::shared_ptr<const RenderTexture>& SourceRenderTexture() const { return _target; }
    /// How renderers sample a sprite of a picture.
    TextureFilter Filter() const { return _filter; }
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
    std::shared_ptr<const Picture> _image;
    std::shared_ptr<const RenderTexture> _target;
    Rect _rect;
    Vector2 _pivot;
    float _pixelsPerUnit;
    std::string _name;
    TextureFilter _filter = TextureFilter::Linear;
};

} // namespace Engine
