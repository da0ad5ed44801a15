#pragma once

#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <cstdint>

namespace Testing
{

/// The shipped fonts, English as the language, and the text caches emptied before and after each test.
class TextTest : public EngineTest
{
protected:
    TextTest() { Reset(); }
    ~TextTest() override { Reset(); }

    static void Reset()
    {
        Engine::Fonts::SetFolders(Engine::Fonts::DefaultFolders());
        Engine::Fonts::SetLanguage(Engine::TextLanguage::English);
    }
};

/// One RGBA32 pixel of a surface.
inline const std::uint8_t* PixelAt(const SDL_Surface* s, int x, int y)
{
    return static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

/// How many pixels in [x0, x1) × [y0, y1) have any ink (alpha above 0), clipped to the surface.
inline int InkIn(const SDL_Surface* s, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x)
            count += PixelAt(s, x, y)[3] > 0;
    return count;
}

/// Ink under a glyph's advance box on its line.
inline int InkUnder(const SDL_Surface* s, const Engine::TextLayout& layout, const Engine::TextLayout::Glyph& g,
                    int offsetY = 0)
{
    const int ascent = static_cast<int>(layout.Style().size);
    return InkIn(s, static_cast<int>(g.x), static_cast<int>(g.baseline) - ascent + offsetY,
                 static_cast<int>(g.x + g.advance), static_cast<int>(g.baseline) + ascent / 3 + offsetY);
}

} // namespace Testing
