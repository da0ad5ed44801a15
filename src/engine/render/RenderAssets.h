#pragma once

#include "engine/assets/Assets.h"
#include "engine/math/Math.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace Engine
{

/// Registers the render assets with the resource loader; later calls do nothing. Pictures are decoded into
/// memory, so they load (and sprites have their sizes and names) without any renderer; each renderer makes
/// its textures of them when it first draws them.
///  - Sprite: "<path>.png", ".jpg" or ".jpeg", the whole picture, named after the file; import settings
///    (SpriteImportSettings) may sit beside it in "<path>.sprite.json". Or "<path>.rendertexture.json": a
///    sprite showing that render texture, the same one cameras draw into.
///  - Image (a texture): "<path>.png", ".jpg" or ".jpeg".
///  - RenderTexture: "<path>.rendertexture.json", {"width": ..., "height": ...}.
void RegisterRenderAssetKinds();

/// How a picture becomes a sprite: "<path>.sprite.json" beside the picture.
struct SpriteImportSettings
{
    float pixelsPerUnit = 100;
    /// 0..1 from the lower-left corner of the sprite's rectangle.
    Vector2 pivot{0.5f, 0.5f};
    TextureFilter filter = TextureFilter::Linear;
    /// Part of the picture: x, y of the lower-left corner and width, height in pixels; a width or height of 0
    /// takes the whole picture.
    Vector4 rect{0, 0, 0, 0};

    static void Bind(TypeBuilder<SpriteImportSettings>& t);
};

/// What "<path>.rendertexture.json" holds.
struct RenderTextureSettings
{
    int width = 256;
    int height = 256;

    static void Bind(TypeBuilder<RenderTextureSettings>& t);
};

/// Materials in editor fields: the name of a built-in material ("Sprites-Default", "Additive", "Multiply",
/// "Opaque"), or null for none.
template <> struct FieldTraits<std::shared_ptr<const Material>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r);
    static nlohmann::ordered_json Write(const void* a);
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::AssetRef, &Read, &Write, &Detail::CopyAs<std::shared_ptr<const Material>>};
        return t;
    }
};

} // namespace Engine
