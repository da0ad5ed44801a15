/*
 * Wraps one opened SDL_ttf font and answers for its measures and glyph pictures. The constructor
 * fixes the style and line measures, then advances, kerning and coverage bitmaps are worked out on
 * first request and read from hash maps afterwards. An emphasised font passes measuring on to its
 * regular one but renders its own bitmaps. Since a look-up may fill a cache, measuring and
 * rendering change the object, and nothing here locks.
 */
#include "engine/text/SizedFont.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace Engine
{

SizedFont::SizedFont(TTF_Font* font, int size, int style, std::string label, std::shared_ptr<SizedFont> regular,
                     std::shared_ptr<const void> source)
    : _font(font), _source(std::move(source)), _size(size), _style(style), _label(std::move(label)),
      _regular(std::move(regular))
{
    int ttfStyle = TTF_STYLE_NORMAL;
    if (style & Bold)
        ttfStyle |= TTF_STYLE_BOLD;
    if (style & Italic)
        ttfStyle |= TTF_STYLE_ITALIC;
    // The style is set before the metrics are read, so they and the glyphs cached later belong to
    // it.
    TTF_SetFontStyle(_font, ttfStyle);
    _ascent = TTF_FontAscent(_font);
    _descent = std::max(0, TTF_FontHeight(_font) - _ascent);
    // A font may recommend less than its own height: ascent 24, descent 6 and a skip of 28 give
    // 30, so lines at normal spacing do not overlap.
    _lineSkip = std::max(TTF_FontLineSkip(_font), _ascent + _descent);
}

SizedFont::~SizedFont()
{
    // The body runs before members are destroyed, so `_source` still holds the font's bytes while
    // it closes.
    TTF_CloseFont(_font);
}

int SizedFont::Advance(char32_t c)
{
    if (_regular)
        return _regular->Advance(c);
    auto it = _advances.find(c);
    if (it != _advances.end())
        return it->second;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(_font, c, &minX, &maxX, &minY, &maxY, &advance) != 0)
        advance = 0;
    // A failed query is stored as 0 too and not asked again.
    _advances.emplace(c, advance);
    return advance;
}

int SizedFont::Kerning(char32_t previous, char32_t c)
{
    if (_regular)
        return _regular->Kerning(previous, c);
    // The order counts: "AV" becomes 0x0000004100000056, and "VA" is a separate entry.
    const std::uint64_t pair = (static_cast<std::uint64_t>(previous) << 32) | c;
    auto it = _kerning.find(pair);
    if (it != _kerning.end())
        return it->second;
    const int kerning = std::max(-_size, std::min(_size, TTF_GetFontKerningSizeGlyphs32(_font, previous, c)));
    _kerning.emplace(pair, kerning);
    return kerning;
}

const SizedFont::Bitmap& SizedFont::Render(char32_t c)
{
    auto it = _bitmaps.find(c);
    if (it != _bitmaps.end())
        return it->second;
    // The entry exists before drawing, so each early return below leaves an empty picture cached.
    // References into an unordered_map survive later insertions.
    Bitmap& bitmap = _bitmaps[c];

    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(_font, c, &minX, &maxX, &minY, &maxY, &advance) != 0 || minX == maxX || minY == maxY)
        return bitmap;
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(_font, c, SDL_Color{255, 255, 255, 255});
    if (!surface)
    {
        Log::Warning("Glyph U+{:04X} of {} cannot be drawn: {}", static_cast<std::uint32_t>(c), _label, TTF_GetError());
        return bitmap;
    }
    // The glyph's surface starts at the pen position or at the glyph's left edge if that lies left of it, and
    // at the top of the line or at the glyph's top if that rises above the line.
    const int originX = std::min(0, minX);
    const int originY = std::min(-_ascent, -maxY);

    SDL_LockSurface(surface);
    const auto alphaAt = [&](int x, int y)
    {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
        return static_cast<std::uint8_t>((pixel & surface->format->Amask) >> surface->format->Ashift);
    };
    // The box starts inside out; x1 stays -1 if no pixel has ink.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (alphaAt(x, y) != 0)
            {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 >= 0)
    {
        // With originX -2 and the first inked column 1, left is -1.
        bitmap.left = originX + x0;
        bitmap.top = originY + y0;
        bitmap.width = x1 - x0 + 1;
        bitmap.height = y1 - y0 + 1;
        bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x] = alphaAt(x0 + x, y0 + y);
        _bitmapBytes += bitmap.coverage.size();
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return bitmap;
}

void SizedFont::DropBitmaps()
{
    _bitmaps.clear();
    _bitmapBytes = 0;
}

} // namespace Engine
