#pragma once

#include "engine/math/Math.h"
#include "engine/render/Picture.h"
#include "engine/render/ScreenPass.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <charconv>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Engine
{

class Window;

struct PixelSize
{
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;

    /// "1280x720": two positive whole numbers joined by the letter x; none for anything else.
    static std::optional<PixelSize> FromText(std::string_view text)
    {
        const std::size_t x = text.find('x');
        if (x == std::string_view::npos)
            return std::nullopt;
        PixelSize size;
        const char* end = text.data() + text.size();
        auto w = std::from_chars(text.data(), text.data() + x, size.width);
        auto h = std::from_chars(text.data() + x + 1, end, size.height);
        if (w.ec != std::errc() || w.ptr != text.data() + x || h.ec != std::errc() || h.ptr != end || size.width <= 0 ||
            size.height <= 0)
            return std::nullopt;
        return size;
    }
};

/// A textured quad in target pixels (origin top-left, y down): where the corners of the texture rectangle go.
struct QuadDraw
{
    const Texture* texture = nullptr;
    Rect source; ///< texture pixels, origin top-left
    Vector2 topLeft, topRight, bottomRight, bottomLeft;
    Color color = Color::White();
    BlendMode blend = BlendMode::Alpha;
};

/// How a renderer is made. `backend` is "auto" (the GPU where a display exists, software otherwise),
/// "gpu" or "software"; the environment variable OSKELLE_RENDERER overrides "auto".
struct RendererOptions
{
    std::string backend = "auto";
    /// Size of the picture of a renderer without a window (headless); ignored with a window.
    int width = 1280;
    int height = 720;
    bool vsync = false;
};

/// The narrow drawing interface the renderer uses; one implementation draws with the GPU through SDL's
/// accelerated renderer, the other in software into memory, and both give the same pictures.
/// Main thread only. Textures made by a backend must not be used with another.
class RenderBackend
{
public:
    virtual ~RenderBackend() = default;

    /// Makes a backend; `window` may be null for a headless one (always software). Null (logged) on failure.
    static std::unique_ptr<RenderBackend> Create(Window* window, const RendererOptions& options);

    /// "gpu" or "software".
    virtual const char* Name() const = 0;
    /// The size of the screen picture in pixels.
    virtual PixelSize ScreenSize() const = 0;
    /// Changes the size of the picture of a headless backend (a windowed one follows its window).
    virtual void Resize(int width, int height) = 0;

    virtual std::shared_ptr<Texture> CreateTexture(const Picture& image, TextureFilter filter, std::string name) = 0;
    /// A texture that can be drawn into, cleared to transparent black.
    virtual std::shared_ptr<Texture> CreateRenderTexture(int width, int height, std::string name) = 0;
    /// Replaces the pixels of a texture of the same size; false (logged) otherwise.
    virtual bool UpdateTexture(Texture& texture, const Picture& image) = 0;

    /// Where later drawing goes: a render texture, or the screen for null. False (logged) when impossible.
    virtual bool SetTarget(const Texture* target) = 0;
    virtual PixelSize TargetSize() const = 0;
    virtual void Clear(Color color) = 0;
    virtual void DrawQuad(const QuadDraw& quad) = 0;
    /// Filled triangles in target pixels, three points each.
    virtual void DrawTriangles(std::span<const Vector2> points, Color color, BlendMode blend) = 0;
    /// Applies a pass to every pixel of the current target (see ScreenPass), whose textures are set.
    virtual void DrawScreenPass(const ScreenPass& pass) = 0;
    /// The pixels of the current target as drawn so far.
    virtual std::optional<Picture> ReadPixels() = 0;
    /// Shows the screen picture in the window, if there is one.
    virtual void Present() = 0;
};

} // namespace Engine
