/*
 * Draws a finished layout into RGBA pixels on the CPU. Render makes a transparent surface,
 * BlockTop finds where the block starts in its height, and Draw blends each visible glyph's cached
 * coverage in the glyph's own colour. Horizontal alignment is already in the glyph positions, so
 * only the vertical share is worked out here. Draw can also be used alone on an existing RGBA32
 * surface, where it clips at the edges.
 */
#include "engine/text/TextRenderer.h"

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/SizedFont.h"
#include "engine/text/TextLayout.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace Engine
{

namespace
{
constexpr int MaximumSide = 8192;

// The block's offset from the top of the box: 0 for upper, half the free height for middle, all of it for lower.
float VerticalFactor(TextAnchor anchor)
{
    // Each row of the enum holds three anchors: MiddleRight is 5, 5 / 3 is 1, which gives 0.5.
    return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

// Source-over blending of one coverage value in a colour (8-bit channels) onto a straight-alpha RGBA pixel.
inline void Blend(std::uint8_t* pixel, std::uint32_t coverage, const std::uint8_t* color)
{
    const std::uint32_t sa = (coverage * color[3] + 127) / 255;
    if (sa == 0)
        return;
    const std::uint32_t da = pixel[3];
    // Nothing needs mixing when the pixel is still transparent or the new colour covers it fully.
    if (da == 0 || sa == 255)
    {
        pixel[0] = color[0], pixel[1] = color[1], pixel[2] = color[2], pixel[3] = static_cast<std::uint8_t>(sa);
        return;
    }
    // White at alpha 128 on opaque black: keep is 255 × 127 = 32385, outA is 32640 + 32385 =
    // 65025, each channel becomes 128 and alpha stays 255.
    const std::uint32_t keep = da * (255 - sa); // destination weight, scaled by 255
    const std::uint32_t outA = sa * 255 + keep; // result alpha, scaled by 255
    for (int ch = 0; ch < 3; ++ch)
        pixel[ch] = static_cast<std::uint8_t>((color[ch] * sa * 255 + pixel[ch] * keep + outA / 2) / outA);
    pixel[3] = static_cast<std::uint8_t>((outA + 127) / 255);
}
} // namespace

void TextRenderer::SurfaceDeleter::operator()(SDL_Surface* surface) const
{
    SDL_FreeSurface(surface);
}

bool TextRenderer::Draw(const TextLayout& layout, SDL_Surface* target, int x, int y, std::size_t glyphs)
{
    // This format has its bytes in the order R, G, B, A on any platform, which Blend's channel
    // indices rely on.
    if (!target || target->format->format != SDL_PIXELFORMAT_RGBA32)
    {
        Log::Error("Text can be drawn only into RGBA32 pictures");
        return false;
    }
    // Trimming comes before the first picture is fetched, because a reference from Render ends
    // with DropBitmaps.
    FontLibrary::Instance().TrimGlyphCache();
    if (SDL_MUSTLOCK(target))
        SDL_LockSurface(target);
    auto* pixels = static_cast<std::uint8_t*>(target->pixels);
    const auto& all = layout.Glyphs();
    // A count beyond the end means the whole text; `first` must not be given more than the span
    // holds.
    for (const TextLayout::Glyph& glyph : std::span(all).first(std::min(glyphs, all.size())))
    {
        SizedFont* font = glyph.visible ? layout.GlyphFont(glyph) : nullptr;
        if (!font)
            continue;
        const SizedFont::Bitmap& bitmap = font->Render(glyph.codepoint);
        const std::uint8_t color[4] = {Color::ToByte(glyph.color.r), Color::ToByte(glyph.color.g),
                                       Color::ToByte(glyph.color.b), Color::ToByte(glyph.color.a)};
        // The pen is rounded to a whole pixel before the picture's offset is added: x 10, pen 4.6
        // and offset -1 give 14.
        const int left = x + static_cast<int>(std::lround(glyph.x)) + bitmap.left;
        const int top = y + static_cast<int>(std::lround(glyph.baseline)) + bitmap.top;
        // A picture 8 wide at left -3 draws its columns 3 to 7. One wholly outside gets an empty
        // range.
        const int fromX = std::max(0, -left), toX = std::min(bitmap.width, target->w - left);
        const int fromY = std::max(0, -top), toY = std::min(bitmap.height, target->h - top);
        for (int row = fromY; row < toY; ++row)
        {
            // Rows are stepped by pitch, since a surface may pad them beyond width × 4 bytes.
            std::uint8_t* out = pixels + static_cast<size_t>(top + row) * target->pitch;
            const std::uint8_t* in = bitmap.coverage.data() + static_cast<size_t>(row) * bitmap.width;
            for (int col = fromX; col < toX; ++col)
                if (in[col] != 0)
                    Blend(out + static_cast<size_t>(left + col) * 4, in[col], color);
        }
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    return true;
}

TextRenderer::SurfacePtr TextRenderer::Render(const TextLayout& layout, int width, int height, std::size_t glyphs)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (width > MaximumSide || height > MaximumSide)
    {
        Log::Error("A text picture of {}x{} is larger than {}x{}", width, height, MaximumSide, MaximumSide);
        return nullptr;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
    {
        Log::Error("A text picture cannot be made: {}", SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(surface.get(), nullptr, 0);
    Draw(layout, surface.get(), 0, BlockTop(layout, height), glyphs);
    return surface;
}

int TextRenderer::BlockTop(const TextLayout& layout, int height)
{
    // A block taller than the picture gives a negative offset: 50 in a height of 20 starts at -15
    // for middle, and Draw clips what sticks out.
    const float free = static_cast<float>(height) - layout.Height();
    return static_cast<int>(std::floor(free * VerticalFactor(layout.Style().alignment)));
}

TextRenderer::SurfacePtr TextRenderer::Render(const TextLayout& layout)
{
    // Rounding up keeps a fractional last pixel: 80.2 becomes 81. The height gains less than one
    // pixel, so BlockTop is 0 for any alignment. An empty layout has height 0 and yields null.
    return Render(layout, static_cast<int>(std::ceil(layout.BoxWidth())), static_cast<int>(std::ceil(layout.Height())));
}

} // namespace Engine
