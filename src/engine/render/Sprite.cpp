/*
 * Provides the built-in materials by name and builds sprites from one of three sources: a texture,
 * a picture in memory or a render texture. Material lookups go through Find, whose null result
 * ByName turns into the default material. The From... functions derive a rect covering the whole
 * source and pass it to the matching constructor, which also checks the pixels per unit.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <array>

namespace Engine
{

Material Material::ByName(const std::string& name)
{
    if (name.empty())
        return *Default();
    // An empty name has already taken the default silently; only a name that matches nothing is
    // logged. The caller gets a copy, so changing it leaves the shared built-in alone.
    if (auto found = Find(name))
        return *found;
    Log::Warning("Unknown material {}, using Sprites-Default", name);
    return *Default();
}

std::shared_ptr<const Material> Material::Find(std::string_view name)
{
    // Made on the first call and kept, so repeated lookups of a name return the same object.
    static const std::array<std::shared_ptr<const Material>, 4> builtIns = {
        std::make_shared<const Material>(Material{"Sprites-Default", BlendMode::Alpha}),
        std::make_shared<const Material>(Material{"Additive", BlendMode::Additive}),
        std::make_shared<const Material>(Material{"Multiply", BlendMode::Multiply}),
        std::make_shared<const Material>(Material{"Opaque", BlendMode::Opaque}),
    };
    auto it = std::find_if(builtIns.begin(), builtIns.end(), [&](const auto& m) { return m->name == name; });
    return it == builtIns.end() ? nullptr : *it;
}

const std::shared_ptr<const Material>& Material::Default()
{
    // ByName dereferences this without a check, so the name here has to match an entry in Find.
    static const std::shared_ptr<const Material> defaultMaterial = Find("Sprites-Default");
    return defaultMaterial;
}

namespace
{
float CheckedPixelsPerUnit(float pixelsPerUnit, const std::string& name)
{
    // Written as a test for positive values so that NaN is replaced too, along with zero and
    // negatives.
    if (pixelsPerUnit > 0)
        return pixelsPerUnit;
    Log::Warning("Sprite {} has {} pixels per unit, using 100", name, pixelsPerUnit);
    return 100;
}
} // namespace

// The check reads name before it is moved into _name. Members initialise in declaration order, so
// the class has to declare _pixelsPerUnit ahead of _name.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string name)
    : _texture(std::move(texture)), _rect(rect), _pivot(pivot),
      _pixelsPerUnit(CheckedPixelsPerUnit(pixelsPerUnit, name)), _name(std::move(name))
{
}

Sprite::Sprite(std::shared_ptr<const Picture> image, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string name,
               TextureFilter filter)
    : _image(std::move(image)), _rect(rect), _pivot(pivot), _pixelsPerUnit(CheckedPixelsPerUnit(pixelsPerUnit, name)),
      _name(std::move(name)), _filter(filter)
{
}

Sprite::Sprite(std::shared_ptr<const RenderTexture> target, Rect rect, Vector2 pivot, float pixelsPerUnit,
               std::string name)
    : _target(std::move(target)), _rect(rect), _pivot(pivot), _pixelsPerUnit(CheckedPixelsPerUnit(pixelsPerUnit, name)),
      _name(std::move(name)), _filter(TextureFilter::Point)
{
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit,
                                            std::string name)
{
    // Size and name are read before the texture is moved into the sprite. A null texture gives an
    // empty rect.
    Rect rect{0, 0, texture ? float(texture->Width()) : 0.0f, texture ? float(texture->Height()) : 0.0f};
    if (name.empty() && texture)
        name = texture->Name();
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, std::move(name));
}

std::shared_ptr<Sprite> Sprite::FromImage(std::shared_ptr<const Picture> image, Vector2 pivot, float pixelsPerUnit,
                                          std::string name, TextureFilter filter)
{
    Rect rect{0, 0, image ? float(image->width) : 0.0f, image ? float(image->height) : 0.0f};
    return std::make_shared<Sprite>(std::move(image), rect, pivot, pixelsPerUnit, std::move(name), filter);
}

std::shared_ptr<Sprite> Sprite::FromRenderTexture(std::shared_ptr<const RenderTexture> target, Vector2 pivot,
                                                  float pixelsPerUnit, std::string name)
{
    Rect rect{0, 0, target ? float(target->Width()) : 0.0f, target ? float(target->Height()) : 0.0f};
    if (name.empty() && target)
        name = target->Name();
    return std::make_shared<Sprite>(std::move(target), rect, pivot, pixelsPerUnit, std::move(name));
}

Rect Sprite::LocalBounds() const
{
    Vector2 size = Size();
    // The pivot is a fraction of the size and lands on the local origin: a 2 x 1 sprite with pivot
    // (0.5, 0.5) gives {-1, -0.5, 2, 1}.
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

} // namespace Engine
