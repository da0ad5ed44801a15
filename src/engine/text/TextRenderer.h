#pragma once

#include <cstddef>
#include <memory>

struct SDL_Surface;

namespace Engine
{

class TextLayout;

/// Draws laid-out text into RGBA pictures (SDL_PIXELFORMAT_RGBA32, straight alpha) that the renderer uploads as
/// textures. Glyph pictures are cached by the fonts, so drawing an unchanged text again costs only the blending.
/// Main thread only.
class TextRenderer
{
public:
    struct SurfaceDeleter
    {
        void operator()(SDL_Surface* surface) const;
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

    static constexpr std::size_t AllGlyphs = static_cast<std::size_t>(-1);

    /// A transparent picture of the box (pixels) with the text in it: lines placed across as the layout aligned
    /// them, the block placed up and down by the style's alignment; what falls outside the box is cut. Only the
    /// first `glyphs` glyphs are drawn (a text being revealed: TextLayout::ClusterEnd), in their final places.
    /// Null for an empty box or when the picture cannot be made (logged).
    static SurfacePtr Render(const TextLayout& layout, int width, int height, std::size_t glyphs = AllGlyphs);
    /// Where Render puts the top of the block in a picture `height` pixels tall, by the style's alignment.
    static int BlockTop(const TextLayout& layout, int height);
    /// A picture just large enough for the block: its box width by its height.
    static SurfacePtr Render(const TextLayout& layout);
    /// Blends the first `glyphs` glyphs over an RGBA32 surface with the block's top-left corner at (x, y); false
    /// (logged) when the surface has another pixel format.
    static bool Draw(const TextLayout& layout, SDL_Surface* target, int x, int y, std::size_t glyphs = AllGlyphs);
};

} // namespace Engine
