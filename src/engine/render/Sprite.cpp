#include "engine/render/Sprite.h"

#include "engine/core/Log.h"

namespace Engine
{

Material Material::ByName(const std::string& name)
{
    if (name == "Sprites-Default" || name.empty())
        return {"Sprites-Default", BlendMode::Alpha};
    if (name == "Additive")
        return {name, BlendMode::Additive};
    if (name == "Multiply")
        return {name, BlendMode::Multiply};
    if (name == "Opaque")
        return {name, BlendMode::Opaque};
    Log::Warning("Unknown material {}, using Sprites-Default", name);
    return {"Sprites-Default", BlendMode::Alpha};
}

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string name)
    : _texture(std::move(texture)), _rect(rect), _pivot(pivot), _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100),
      _name(std::move(name))
{
    if (pixelsPerUnit <= 0)
        Log::Warning("Sprite {} has {} pixels per unit, using 100", _name, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit,
                                            std::string name)
{
    Rect rect{0, 0, texture ? float(texture->Width()) : 0.0f, texture ? float(texture->Height()) : 0.0f};
    if (name.empty() && texture)
        name = texture->Name();
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, std::move(name));
}

Rect Sprite::LocalBounds() const
{
    Vector2 size = Size();
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

} // namespace Engine
