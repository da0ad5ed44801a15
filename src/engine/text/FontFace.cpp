/*
 * Opens one face of a font file on first use and hands out fonts of it by size and style. IsUsable
 * maps the file and opens a probe font; HasGlyph and At call it first and then cache their
 * results. The probe and the sized fonts all read from the same mapped bytes, which therefore have
 * to outlive them.
 */
#include "engine/text/FontFace.h"

#include "engine/core/Log.h"
#include "engine/text/LineBreaker.h"

#include <SDL_ttf.h>

namespace Engine
{

namespace
{
// Large enough that every real glyph has an outline of at least a pixel.
constexpr int ProbeSize = 64;

bool EnsureTtf()
{
    if (TTF_WasInit() > 0)
        return true;
    if (TTF_Init() != 0)
    {
        Log::Error("The font engine cannot start: {}", TTF_GetError());
        return false;
    }
    return true;
}
} // namespace

FontFace::FontFace(std::filesystem::path file, int index) : _file(std::move(file)), _index(index) {}

// The body runs before the members are destroyed, so the probe is closed while this face still
// holds the bytes it reads from.
FontFace::~FontFace()
{
    _sizes.clear();
    if (_probe)
        TTF_CloseFont(_probe);
}

_TTF_Font* FontFace::Open(int size) const
{
    // The stream is the font's and closed with it; the bytes outlive it (see SizedFont).
    SDL_RWops* stream = SDL_RWFromConstMem(_bytes->data(), static_cast<int>(_bytes->size()));
    return stream ? TTF_OpenFontIndexRW(stream, 1, size, _index) : nullptr;
}

std::string FontFace::Label() const
{
    return _file.filename().string() + " face " + std::to_string(_index);
}

bool FontFace::IsUsable()
{
    if (_tried)
        return _probe != nullptr;
    // Set before the first step that can fail, so a failure is remembered: later calls return
    // false without retrying or logging again.
    _tried = true;
    if (!EnsureTtf())
        return false;
    std::string error;
    _bytes = MappedFile::Open(_file, error);
    if (!_bytes)
    {
        Log::Error("Font file cannot be opened: {} ({})", Label(), error);
        return false;
    }
    _probe = Open(ProbeSize);
    if (!_probe)
    {
        Log::Error("Font file cannot be opened: {} ({})", Label(), TTF_GetError());
        return false;
    }
    // Indices start at 0, so a file with 2 faces has 0 and 1, and index 2 is rejected. Closing and
    // clearing the probe is what marks the face unusable for later calls.
    if (_index > 0 && TTF_FontFaces(_probe) <= _index)
    {
        Log::Error("Font file {} has no face {}", _file.filename().string(), _index);
        TTF_CloseFont(_probe);
        _probe = nullptr;
        return false;
    }
    return true;
}

bool FontFace::HasGlyph(char32_t c)
{
    if (!IsUsable())
        return false;
    auto it = _coverage.find(c);
    if (it != _coverage.end())
        return it->second;
    bool has = TTF_GlyphIsProvided32(_probe, c) != 0;
    // A font may map a character to a glyph with an empty outline, which would draw nothing; its
    // box must have width and height to count. Spaces are blank by nature and skip this test.
    if (has && !LineBreaker::IsSpace(c))
    {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        has = TTF_GlyphMetrics32(_probe, c, &minX, &maxX, &minY, &maxY, &advance) == 0 && minX < maxX && minY < maxY;
    }
    _coverage.emplace(c, has);
    return has;
}

std::shared_ptr<SizedFont> FontFace::At(int size, int style)
{
    if (!IsUsable())
        return nullptr;
    auto found = _sizes.find({size, style});
    if (found != _sizes.end())
        return found->second;
    // A styled font is built on the regular one of the same size, so that is fetched or opened
    // first. The recursion ends after one level, because the regular style asks for no other.
    std::shared_ptr<SizedFont> regular = style != SizedFont::Regular ? At(size, SizedFont::Regular) : nullptr;
    if (style != SizedFont::Regular && !regular)
        return nullptr;
    TTF_Font* font = Open(size);
    if (!font)
    {
        Log::Error("Font file cannot be opened at size {}: {} ({})", size, Label(), TTF_GetError());
        return nullptr;
    }
    // The sized font receives `_bytes` too, since a caller may keep it after this face is gone.
    auto sized = std::make_shared<SizedFont>(font, size, style, Label(), std::move(regular), _bytes);
    _sizes.emplace(std::pair{size, style}, sized);
    return sized;
}

std::size_t FontFace::BitmapBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [key, sized] : _sizes)
        bytes += sized->BitmapBytes();
    return bytes;
}

void FontFace::DropBitmaps()
{
    // The entries stay in `_sizes`, so later calls to At still return the same fonts.
    for (auto& [key, sized] : _sizes)
        sized->DropBitmaps();
}

} // namespace Engine
