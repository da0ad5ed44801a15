/*
 * Teaches the asset system to load pictures, render textures and sprites from files, and scene
 * fields to name materials. RegisterRenderAssetKinds ties file endings to the loaders; each loader
 * returns null and puts the reason in `error` when it fails. A sprite comes either from a picture,
 * with optional settings read from a JSON file beside it, or from a render texture that is itself
 * fetched through Assets. The Bind functions list the settings that such JSON files may hold.
 */
#include "engine/render/RenderAssets.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderTexture.h"
#include "engine/world/SceneFile.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(SpriteImportSettings);
ENGINE_REGISTER_TYPE(RenderTextureSettings);

void SpriteImportSettings::Bind(TypeBuilder<SpriteImportSettings>& t)
{
    Registry::Enum<TextureFilter>("TextureFilter",
                                  {{"Point", TextureFilter::Point}, {"Linear", TextureFilter::Linear}});
    t.Field("pixelsPerUnit", &SpriteImportSettings::pixelsPerUnit)
        .Field("pivot", &SpriteImportSettings::pivot)
        .Field("filter", &SpriteImportSettings::filter)
        .Field("rect", &SpriteImportSettings::rect);
}

void RenderTextureSettings::Bind(TypeBuilder<RenderTextureSettings>& t)
{
    t.Field("width", &RenderTextureSettings::width).Field("height", &RenderTextureSettings::height);
}

namespace
{

constexpr const char* RenderTextureExtension = ".rendertexture.json";
/// Larger pictures are refused: no backend makes textures this big, and a broken header should not take the
/// memory of the device.
constexpr int MaxPictureSide = 16384;

bool EndsWith(const std::string& s, std::string_view end)
{
    // The size check comes first because the unsigned subtraction would wrap for a string shorter
    // than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::shared_ptr<Picture> LoadPicture(const std::filesystem::path& file, std::string& error)
{
    auto bytes = Files::ReadBytes(file);
    if (!bytes)
    {
        error = "the file cannot be read";
        return nullptr;
    }
    // Handing over `error` picks the decoder that does not log, leaving it to the caller to report
    // the reason.
    auto image = Picture::Decode(*bytes, file.string(), &error);
    if (!image)
        return nullptr;
    if (image->width > MaxPictureSide || image->height > MaxPictureSide)
    {
        error = fmt::format("the picture is {} x {} pixels, more than {} on a side", image->width, image->height,
                            MaxPictureSide);
        return nullptr;
    }
    return std::make_shared<Picture>(std::move(*image));
}

std::shared_ptr<RenderTexture> LoadRenderTexture(const std::filesystem::path& file, std::string& error)
{
    auto text = Files::ReadText(file);
    if (!text)
    {
        error = "the file cannot be read";
        return nullptr;
    }
    auto json = Json::Parse(*text, &error);
    if (!json)
        return nullptr;
    RenderTextureSettings settings;
    if (!Registry::ReadRecord(settings, *json, SourceName(file)))
    {
        error = "its settings are not valid";
        return nullptr;
    }
    // Checked before the render texture is built, so zero, negative or oversized sides never reach
    // its constructor.
    if (settings.width < 1 || settings.height < 1 || settings.width > MaxPictureSide ||
        settings.height > MaxPictureSide)
    {
        error = fmt::format("{} x {} pixels is not a size for a render texture", settings.width, settings.height);
        return nullptr;
    }
    std::string name = file.filename().string();
    // Cuts the whole double ending, where stem() would remove only ".json":
    // "hud.rendertexture.json" has 22 characters, less 19 leaves "hud". The min keeps the unsigned
    // subtraction from wrapping on a shorter name.
    name.resize(name.size() - std::min(name.size(), std::string_view(RenderTextureExtension).size()));
    return std::make_shared<RenderTexture>(settings.width, settings.height, name);
}

/// The settings beside a picture; every problem is logged and leaves the default for that setting.
SpriteImportSettings ReadImportSettings(const std::filesystem::path& picture)
{
    SpriteImportSettings settings;
    std::filesystem::path file = picture;
    // "hero.png" looks for "hero.sprite.json", so pictures that differ only in their extension
    // share one settings file.
    file.replace_extension(".sprite.json");
    std::error_code ec;
    // Having no settings file is normal and gives the defaults silently; the error code keeps the
    // check from throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        return settings;
    auto text = Files::ReadText(file);
    if (!text)
        return settings;
    std::string source = SourceName(file);
    auto json = Json::ParseOrLog(*text, source);
    if (json)
        Registry::ReadRecord(settings, *json, source);
    return settings;
}

std::shared_ptr<Sprite> SpriteOfPicture(const std::filesystem::path& file, std::string& error)
{
    auto image = LoadPicture(file, error);
    if (!image)
        return nullptr;
    SpriteImportSettings settings = ReadImportSettings(file);
    Rect whole{0, 0, float(image->width), float(image->height)};
    Rect rect = whole;
    // z and w are the width and height. Unless both are above 0, the sprite covers the whole
    // picture.
    if (settings.rect.z > 0 && settings.rect.w > 0)
    {
        rect = {settings.rect.x, settings.rect.y, settings.rect.z, settings.rect.w};
        // For a 64 x 64 picture, the rectangle 48 0 32 64 ends at x = 80 and is refused. It is
        // replaced as a whole, not trimmed, so the sprite still loads.
        if (rect.x < 0 || rect.y < 0 || rect.xMax() > whole.width || rect.yMax() > whole.height)
        {
            Log::Warning("Sprite {}: rectangle {} {} {} {} reaches outside the {} x {} picture; the whole picture is "
                         "used",
                         SourceName(file), rect.x, rect.y, rect.width, rect.height, image->width, image->height);
            rect = whole;
        }
    }
    // The sprite shares ownership of the decoded picture, so the pixels live at least as long as
    // it holds them. The size was read before this move, which leaves `image` null.
    return std::make_shared<Sprite>(std::shared_ptr<const Picture>(std::move(image)), rect, settings.pivot,
                                    settings.pixelsPerUnit, file.stem().string(), settings.filter);
}

std::shared_ptr<Sprite> SpriteOfRenderTexture(const std::filesystem::path& file, std::string& error)
{
    // Through the loader, so that the sprite shows the very render texture cameras name by the same path.
    std::string path = file.lexically_relative(Assets::ResourcesFolder()).generic_string();
    // Turns the file back into a resource path: "ui/map.rendertexture.json" under the resources
    // folder becomes "ui/map", with forward slashes on every platform.
    path.resize(path.size() - std::min(path.size(), std::string_view(RenderTextureExtension).size()));
    auto target = Assets::LoadErased(typeid(RenderTexture), path, &error);
    if (!target)
        return nullptr;
    // The cast relies on the loader having been asked for exactly RenderTexture, since the erased
    // pointer carries no type of its own.
    return Sprite::FromRenderTexture(std::static_pointer_cast<const RenderTexture>(target));
}

} // namespace

void RegisterRenderAssetKinds()
{
    // Makes repeated calls harmless: the kinds are registered by the first call only.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Assets::RegisterKind<Picture>("texture", {".png", ".jpg", ".jpeg"}, &LoadPicture);
    Assets::RegisterKind<RenderTexture>("render texture", {RenderTextureExtension}, &LoadRenderTexture);
    // Shares its endings with the two kinds above, so the requested type decides whether a .png
    // becomes a Picture or a Sprite.
    Assets::RegisterKind<Sprite>("sprite", {".png", ".jpg", ".jpeg", RenderTextureExtension},
                                 [](const std::filesystem::path& file, std::string& error)
                                 {
                                     // Compares the full ending because the path's own extension
                                     // would be just ".json".
                                     return EndsWith(file.string(), RenderTextureExtension)
                                                ? SpriteOfRenderTexture(file, error)
                                                : SpriteOfPicture(file, error);
                                 });
}

bool FieldTraits<std::shared_ptr<const Material>>::Read(void* a, const nlohmann::json& j, FieldReader& r)
{
    auto& material = *static_cast<std::shared_ptr<const Material>*>(a);
    if (j.is_null())
    {
        // Null is a valid value that clears the field, unlike the errors below, which return false
        // and leave the old material in place.
        material = nullptr;
        return true;
    }
    if (!j.is_string())
    {
        r.Error("expected the name of a material, or null");
        return false;
    }
    auto found = Material::Find(j.get<std::string>());
    if (!found)
    {
        // The message spells out the material names, so it must be kept in step with what
        // Material::Find knows.
        r.Error(fmt::format("unknown material \"{}\"; the materials are Sprites-Default, Additive, Multiply and "
                            "Opaque",
                            j.get<std::string>()));
        return false;
    }
    material = std::move(found);
    return true;
}

nlohmann::ordered_json FieldTraits<std::shared_ptr<const Material>>::Write(const void* a)
{
    const auto& material = *static_cast<const std::shared_ptr<const Material>*>(a);
    // Writes the name, or JSON null for no material, which are the two forms Read accepts.
    return material ? nlohmann::ordered_json(material->name) : nlohmann::ordered_json();
}

} // namespace Engine
