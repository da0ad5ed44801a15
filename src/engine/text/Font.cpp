/*
 * Offers small font handles and the global text settings, mostly by forwarding to the single
 * FontLibrary. A Font stores only an index into the library's entries, so its path is looked up on
 * each call. The size scale is the one setting held here.
 */
#include "engine/text/Font.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

Font Font::Load(std::string_view resourcePath)
{
    const int id = FontLibrary::Instance().Find(resourcePath);
    // A negative index means not found; 0 is a valid result, the default font.
    if (id < 0)
    {
        Log::Warning("Font not found: {}; the default font is used", resourcePath);
        return Font();
    }
    return Font(id);
}

bool Font::Exists(std::string_view resourcePath)
{
    return FontLibrary::Instance().Find(resourcePath) >= 0;
}

std::string Font::Path() const
{
    return FontLibrary::Instance().EntryAt(_id).path;
}

void Fonts::SetLanguage(TextLanguage language)
{
    FontLibrary::Instance().language = language;
}

TextLanguage Fonts::Language()
{
    return FontLibrary::Instance().language;
}

namespace
{
float sizeScale = 1;
}

void Fonts::SetSizeScale(float scale)
{
    // Clamping would let NaN through, so non-finite values reset to 1, infinity included; 3
    // becomes 2 and 0.1 becomes 0.5.
    sizeScale = std::isfinite(scale) ? std::clamp(scale, 0.5f, 2.0f) : 1.0f;
}

float Fonts::SizeScale()
{
    return sizeScale;
}

std::vector<std::filesystem::path> Fonts::DefaultFolders()
{
    return {Assets::ResourcesFolder() / "Fonts", std::filesystem::path(OSKELLE_FONTS_DIR)};
}

void Fonts::SetFolders(std::vector<std::filesystem::path> folders)
{
    // Cached layouts were made with the fonts of the old folders, so they must not outlast the
    // switch.
    TextLayout::ClearCache();
    FontLibrary::Instance().SetFolders(std::move(folders));
}

std::vector<std::string> Fonts::Paths()
{
    auto& library = FontLibrary::Instance();
    std::vector<std::string> paths;
    for (int i = 0; i < library.Count(); ++i)
        paths.push_back(library.EntryAt(i).path);
    return paths;
}

void Fonts::SetGlyphCacheLimit(std::size_t bytes)
{
    FontLibrary::Instance().glyphCacheLimit = bytes;
}

} // namespace Engine
