/*
 * Draws quads, triangles and full-screen passes through an SDL renderer, either on the GPU into a
 * window or in software into a texture that stands for the screen. RenderBackend::Create picks the
 * backend, whose own Create makes the SDL renderer and hands it over with Adopt. The shared
 * drawing code then works on _renderer, while _target records the bound render texture, null
 * meaning the screen. For a screen pass the GPU backend blends layers, whereas the software one
 * reads pixels, sweeps them and writes them back.
 */
#include "engine/render/SdlRenderBackend.h"

#include "engine/core/Log.h"
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Engine
{
namespace
{

// Multiply becomes SDL_BLENDMODE_MUL, which gives dst * src + dst * (1 - src alpha) and keeps the
// target's alpha; DrawScreenPass builds its formulas on that. Opaque overwrites colour and alpha
// alike.
SDL_BlendMode ToSdl(BlendMode mode)
{
    switch (mode)
    {
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MUL;
    case BlendMode::Opaque:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_Color ToSdl(Color c)
{
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}

/// The pixels of an image in the texture format, ARGB8888 (the software renderer's fast path).
std::vector<std::uint8_t> ToArgb(const Picture& image)
{
    // SDL converts width * height * 4 bytes whatever the vector holds, so callers check the length
    // first.
    std::vector<std::uint8_t> argb(image.pixels.size());
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), image.width * 4);
    return argb;
}

// In target pixels: a shorter edge counts as no edge, and a smaller tilt as none.
constexpr float Epsilon = 1e-3f;

} // namespace

SdlRenderBackend::~SdlRenderBackend()
{
    // Textures still held elsewhere see their owner gone and no longer touch the renderer.
    _alive.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
}

void SdlRenderBackend::Adopt(SDL_Renderer* renderer)
{
    _renderer = renderer;
}

std::shared_ptr<Texture> SdlRenderBackend::CreateTexture(const Picture& image, TextureFilter filter, std::string name)
{
    if (image.IsEmpty() || image.pixels.size() < size_t(image.width) * image.height * 4)
    {
        Log::Error("Cannot make texture {} from an empty picture", name);
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture)
    {
        Log::Error("Cannot make texture {}: {}", name, SDL_GetError());
        return nullptr;
    }
    auto argb = ToArgb(image);
    SDL_UpdateTexture(texture, nullptr, argb.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return std::make_shared<Texture>(texture, image.width, image.height, false, Owner(), std::move(name));
}

std::shared_ptr<Texture> SdlRenderBackend::CreateRenderTexture(int width, int height, std::string name)
{
    if (width <= 0 || height <= 0)
    {
        Log::Error("Cannot make render texture {} of {} x {}", name, width, height);
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture)
    {
        Log::Error("Cannot make render texture {}: {}", name, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    auto result = std::make_shared<Texture>(texture, width, height, true, Owner(), std::move(name));
    // A new target texture has undefined contents, so it is bound once and cleared to transparent.
    // Clear runs only if the bind worked; otherwise it would wipe whatever the caller was drawing
    // into.
    const Texture* previous = _target;
    if (SetTarget(result.get()))
        Clear(Color::Clear());
    SetTarget(previous);
    return result;
}

bool SdlRenderBackend::UpdateTexture(Texture& texture, const Picture& image)
{
    if (!texture.Native() || image.width != texture.Width() || image.height != texture.Height() ||
        image.pixels.size() < size_t(image.width) * image.height * 4)
    {
        Log::Error("Cannot update texture {} with a picture of {} x {}", texture.Name(), image.width, image.height);
        return false;
    }
    auto argb = ToArgb(image);
    return SDL_UpdateTexture(texture.Native(), nullptr, argb.data(), image.width * 4) == 0;
}

bool SdlRenderBackend::SetTarget(const Texture* target)
{
    SDL_Texture* native = target ? target->Native() : ScreenTexture();
    // SDL takes a null target to mean the renderer's own output, so a texture whose native handle
    // is gone is refused here instead of sending its drawing there.
    if (target && (!native || !target->IsRenderTarget()))
    {
        Log::Error("Cannot draw into texture {}: it is not a live render texture", target->Name());
        return false;
    }
    if (SDL_SetRenderTarget(_renderer, native) != 0)
    {
        Log::Error("Cannot draw into {}: {}", target ? target->Name() : "the screen", SDL_GetError());
        return false;
    }
    // Recorded only once SDL has accepted it, so after a failure _target still names the target in
    // use. The pointer does not own the texture, which has to live as long as it is bound.
    _target = target;
    return true;
}

PixelSize SdlRenderBackend::TargetSize() const
{
    if (_target)
        return {_target->Width(), _target->Height()};
    return ScreenSize();
}

void SdlRenderBackend::Clear(Color color)
{
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_renderer);
}

void SdlRenderBackend::DrawQuad(const QuadDraw& q)
{
    SDL_Texture* texture = q.texture ? q.texture->Native() : nullptr;
    if (!texture)
        return;
    // Tint, alpha and blend mode stay in the SDL texture after a draw, so each draw sets them
    // again.
    SDL_Color c = ToSdl(q.color);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_SetTextureBlendMode(texture, ToSdl(q.blend));
    SDL_Rect src{int(std::lround(q.source.x)), int(std::lround(q.source.y)), int(std::lround(q.source.width)),
                 int(std::lround(q.source.height))};

    Vector2 u = q.topRight - q.topLeft;   // where the texture's x axis goes
    Vector2 v = q.bottomLeft - q.topLeft; // where its downward y axis goes
    float lu = u.Length(), lv = v.Length();
    if (lu < Epsilon || lv < Epsilon)
        return;
    // Mirrored quads pass this test too. A quarter turn does not, as its x axis runs vertically,
    // and goes to the triangles below.
    if (std::abs(u.y) < Epsilon && std::abs(v.x) < Epsilon)
    {
        // Axis-aligned: a plain copy, mirrored where an axis points the other way. Edges are put on whole
        // pixels, where GPU and software rasterisation agree.
        float x0 = std::round(std::min(q.topLeft.x, q.topRight.x)),
              x1 = std::round(std::max(q.topLeft.x, q.topRight.x));
        float y0 = std::round(std::min(q.topLeft.y, q.bottomLeft.y)),
              y1 = std::round(std::max(q.topLeft.y, q.bottomLeft.y));
        // Rounding can close a thin quad: x from 10.1 to 10.4 puts both edges on 10 and draws
        // nothing, while 10.4 to 20.6 becomes 10 to 21.
        if (x1 <= x0 || y1 <= y0)
            return;
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        // min and max have put the edges in order, so the direction survives only in the signs of
        // u and v. With topLeft.x = 50 and topRight.x = 10 the copy covers 10 to 50, flipped
        // horizontally.
        int flip = (u.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (v.y < 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0)
            SDL_RenderCopyF(_renderer, texture, &src, &dst);
        else
            SDL_RenderCopyExF(_renderer, texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        return;
    }
    // Turned or skewed: two textured triangles. (SDL's software rotation makes a temporary picture per draw
    // and places it differently from the GPU; triangles are faster there and agree.)
    float tw = float(q.texture->Width()), th = float(q.texture->Height());
    // SDL_Vertex takes texture coordinates as fractions: a source starting at x = 32 in a texture
    // 128 wide gives u0 = 0.25.
    float u0 = q.source.x / tw, v0 = q.source.y / th, u1 = q.source.xMax() / tw, v1 = q.source.yMax() / th;
    SDL_Vertex vertices[4] = {{{q.topLeft.x, q.topLeft.y}, {255, 255, 255, 255}, {u0, v0}},
                              {{q.topRight.x, q.topRight.y}, {255, 255, 255, 255}, {u1, v0}},
                              {{q.bottomRight.x, q.bottomRight.y}, {255, 255, 255, 255}, {u1, v1}},
                              {{q.bottomLeft.x, q.bottomLeft.y}, {255, 255, 255, 255}, {u0, v1}}};
    // SDL_RenderGeometry ignores the texture's colour and alpha modulation, so the tint travels in
    // the vertices. The texture's blend mode still applies.
    for (auto& vertex : vertices)
        vertex.color = c;
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, texture, vertices, 4, indices, 6);
}

void SdlRenderBackend::DrawTriangles(std::span<const Vector2> points, Color color, BlendMode blend)
{
    // Leftover points are dropped further down, so 7 points draw two triangles. This return also
    // keeps points[0] from being read in an empty span.
    if (points.size() < 3)
        return;
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawBlendMode(_renderer, ToSdl(blend));
    // SDL reads the points as raw x, y float pairs spaced sizeof(Vector2) apart. The colour stride
    // of 0 makes every vertex read the same c.
    static_assert(sizeof(Vector2) == 2 * sizeof(float));
    SDL_RenderGeometryRaw(_renderer, nullptr, &points[0].x, sizeof(Vector2), &c, 0, nullptr, 0,
                          int(points.size() / 3 * 3), nullptr, 0, 0);
}

void SdlRenderBackend::DrawScreenPass(const ScreenPass& pass)
{
    if (pass.IsIdentity())
        return;
    PixelSize size = TargetSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    float w = float(size.width), h = float(size.height);
    auto cover = [&](const Texture* texture, Color color, BlendMode blend)
    {
        if (!texture)
            return;
        DrawQuad({.texture = texture,
                  .source = {0, 0, float(texture->Width()), float(texture->Height())},
                  .topLeft = {0, 0},
                  .topRight = {w, 0},
                  .bottomRight = {w, h},
                  .bottomLeft = {0, h},
                  .color = color,
                  .blend = blend});
    };
    const Vector2 screen[6] = {{0, 0}, {w, 0}, {w, h}, {0, 0}, {w, h}, {0, h}};
    auto amount = [](float k) { return Color::ToByte(k) / 255.0f; };

    // A multiply layer tinted (k, k, k, k) gives c * (m * k + 1 - ma * k).
    if (pass.multiply && Color::ToByte(pass.multiplyAmount) > 0)
    {
        // With k = 0.5, an opaque picture pixel of m = 0.2 gives c * (0.1 + 1 - 0.5), which is 0.6
        // * c.
        float k = amount(pass.multiplyAmount);
        cover(pass.multiplyTexture, {k, k, k, k}, BlendMode::Multiply);
    }
    // Alpha 1 removes the dst * (1 - alpha) term of the multiply and adds the lift in full. The
    // multiply comes first, or the lift would be scaled too: c = 0.5, scale 0.8 and lift 0.1 give
    // 0.5, in the other order 0.48.
    Color scale{pass.scale.r, pass.scale.g, pass.scale.b, 1}, lift{pass.lift.r, pass.lift.g, pass.lift.b, 1};
    if (Color::ToByte(scale.r) != 255 || Color::ToByte(scale.g) != 255 || Color::ToByte(scale.b) != 255)
        DrawTriangles(screen, scale, BlendMode::Multiply);
    if (Color::ToByte(lift.r) || Color::ToByte(lift.g) || Color::ToByte(lift.b))
        DrawTriangles(screen, lift, BlendMode::Additive);
    if (pass.overlay && Color::ToByte(pass.overlayAmount) > 0)
        cover(pass.overlayTexture, {1, 1, 1, amount(pass.overlayAmount)}, BlendMode::Alpha);
    if (Color::ToByte(pass.noiseAmount) > 0 && pass.noiseTexture)
    {
        // The grain repeats: tiles of the noise picture, each noise pixel `grain` target pixels wide.
        float k = amount(pass.noiseAmount);
        int grain = std::max(pass.noiseGrain, 1), side = ScreenPass::NoiseSize * grain;
        // % keeps the sign of the dividend, so the second step brings negative offsets into
        // 0..127: -5 becomes 123.
        int offsetX = ((pass.noiseOffsetX % ScreenPass::NoiseSize) + ScreenPass::NoiseSize) % ScreenPass::NoiseSize;
        int offsetY = ((pass.noiseOffsetY % ScreenPass::NoiseSize) + ScreenPass::NoiseSize) % ScreenPass::NoiseSize;
        float n = float(ScreenPass::NoiseSize);
        // Starting at minus the offset puts noise pixel (offsetX, offsetY) in the target's top
        // left corner. With offset 10 and grain 2 the first tile starts at -20 and the next at
        // 236, so a target 640 wide takes three across. The tint k turns a noise value of 255 - n
        // into c * (1 - k * n / 255).
        for (int y = -offsetY * grain; y < size.height; y += side)
            for (int x = -offsetX * grain; x < size.width; x += side)
                DrawQuad({.texture = pass.noiseTexture,
                          .source = {0, 0, n, n},
                          .topLeft = {float(x), float(y)},
                          .topRight = {float(x + side), float(y)},
                          .bottomRight = {float(x + side), float(y + side)},
                          .bottomLeft = {float(x), float(y + side)},
                          .color = {k, k, k, k},
                          .blend = BlendMode::Multiply});
    }
}

std::optional<Picture> SdlRenderBackend::ReadPixels()
{
    PixelSize size = TargetSize();
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    Picture image(size.width, size.height);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), size.width * 4) != 0)
    {
        Log::Error("Cannot read the picture: {}", SDL_GetError());
        return std::nullopt;
    }
    return image;
}

// The GPU backend.

std::unique_ptr<GpuRenderBackend> GpuRenderBackend::Create(SDL_Window* window, bool vsync)
{
    // CreateRenderTexture depends on the target texture flag; index -1 lets SDL take the first
    // driver that supports the flags.
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer)
    {
        Log::Warning("No GPU renderer: {}", SDL_GetError());
        return nullptr;
    }
    auto backend = std::unique_ptr<GpuRenderBackend>(new GpuRenderBackend());
    backend->Adopt(renderer);
    return backend;
}

PixelSize GpuRenderBackend::ScreenSize() const
{
    // Asked of SDL on each call, so Resize has no stored size to update.
    PixelSize size;
    SDL_GetRendererOutputSize(_renderer, &size.width, &size.height);
    return size;
}

void GpuRenderBackend::Present()
{
    SDL_RenderPresent(_renderer);
}

// The software backend. The screen picture is a render texture of its own, so it can change size without
// the renderer (and with it every texture) being made again.

std::unique_ptr<SoftwareRenderBackend> SoftwareRenderBackend::Create(SDL_Window* window, int width, int height)
{
    auto backend = std::unique_ptr<SoftwareRenderBackend>(new SoftwareRenderBackend());
    backend->_window = window;
    // The software renderer needs a surface to exist, but 1 x 1 is enough because the screen is
    // the texture that MakeScreen binds.
    backend->_surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = backend->_surface ? SDL_CreateSoftwareRenderer(backend->_surface) : nullptr;
    if (!renderer)
    {
        Log::Error("Cannot make the software renderer: {}", SDL_GetError());
        return nullptr;
    }
    backend->Adopt(renderer);
    if (window)
        SDL_GetWindowSizeInPixels(window, &width, &height);
    if (!backend->MakeScreen(width, height))
        return nullptr;
    return backend;
}

// The renderer must go before the surface it draws on. Left to the base destructor, it would be
// destroyed after the surface was freed; setting it to null keeps that destructor from destroying
// it again.
SoftwareRenderBackend::~SoftwareRenderBackend()
{
    if (_screen)
        SDL_DestroyTexture(_screen);
    _screen = nullptr;
    SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    SDL_FreeSurface(_surface);
}

bool SoftwareRenderBackend::MakeScreen(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        Log::Error("Cannot make a picture of {} x {}", width, height);
        return false;
    }
    SDL_Texture* screen =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!screen)
    {
        Log::Error("Cannot make a picture of {} x {}: {}", width, height, SDL_GetError());
        return false;
    }
    // The old screen is given up only once the new one exists, so a failed resize keeps the old
    // picture and size.
    if (_screen)
        SDL_DestroyTexture(_screen);
    _screen = screen;
    _size = {width, height};
    // The new texture takes over as target if the screen was bound; a render texture being drawn
    // into stays bound.
    if (!_target)
        SDL_SetRenderTarget(_renderer, _screen);
    return true;
}

void SoftwareRenderBackend::Resize(int width, int height)
{
    // Present calls this each time, and an unchanged size must not replace the finished picture
    // with a new texture.
    if (PixelSize{width, height} != _size)
        MakeScreen(width, height);
}

void SoftwareRenderBackend::Present()
{
    if (!_window)
        return;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(_window, &w, &h);
    Resize(w, h);
    const Texture* previous = _target;
    // ReadPixels reads the bound target, so the screen is bound for it and the caller's target put
    // back after.
    SetTarget(nullptr);
    auto picture = ReadPixels();
    SetTarget(previous);
    SDL_Surface* windowSurface = SDL_GetWindowSurface(_window);
    SDL_Surface* source = picture ? picture->ToSurface() : nullptr;
    if (windowSurface && source)
    {
        SDL_BlitScaled(source, nullptr, windowSurface, nullptr);
        SDL_UpdateWindowSurface(_window);
    }
    SDL_FreeSurface(source);
}

void SoftwareRenderBackend::DrawScreenPass(const ScreenPass& pass)
{
    if (pass.IsIdentity())
        return;
    PixelSize size = TargetSize();
    SDL_Texture* target = _target ? _target->Native() : _screen;
    if (size.width <= 0 || size.height <= 0 || !target)
        return;
    _sweep.Begin(pass, size.width, size.height);
    // Bands of rows small enough to stay in the processor's cache between reading, sweeping and writing back.
    constexpr int BandRows = 16;
    int pitch = size.width * 4;
    _band.resize(size_t(pitch) * BandRows);
    for (int y = 0; y < size.height; y += BandRows)
    {
        // The last band may be shorter: 1080 rows make 67 bands of 16 and one of 8.
        SDL_Rect band{0, y, size.width, std::min(BandRows, size.height - y)};
        // Reading runs the queued draws first, so the sweep sees them. ARGB8888 is both the
        // texture's format and what ApplyRows expects. If a read fails, the bands above already
        // carry the pass and the rest stay as they were.
        if (SDL_RenderReadPixels(_renderer, &band, SDL_PIXELFORMAT_ARGB8888, _band.data(), pitch) != 0)
        {
            Log::Error("Cannot read the picture for a screen pass: {}", SDL_GetError());
            return;
        }
        _sweep.ApplyRows(_band.data(), pitch, y, band.h);
        SDL_UpdateTexture(target, &band, _band.data(), pitch);
    }
}

// Choosing a backend.

std::unique_ptr<RenderBackend> RenderBackend::Create(Window* window, const RendererOptions& options)
{
    std::string choice = options.backend;
    // The environment variable counts only when the options leave the choice open, and an empty
    // one counts as unset.
    if (choice == "auto")
        if (const char* env = std::getenv("OSKELLE_RENDERER"); env && *env)
            choice = env;
    if (choice != "auto" && choice != "gpu" && choice != "software")
    {
        Log::Warning("Unknown renderer {}, choosing one", choice);
        choice = "auto";
    }
    if (choice == "auto")
    {
        std::string driver = window ? Window::VideoDriver() : "";
        choice = !window || driver == "offscreen" || driver == "dummy" ? "software" : "gpu";
    }
    if (choice == "gpu")
    {
        if (!window)
        {
            Log::Error("A GPU renderer needs a window");
            return nullptr;
        }
        // A window whose GPU renderer cannot be made still gets software drawing, whereas asking
        // for "gpu" without a window yields null.
        if (auto gpu = GpuRenderBackend::Create(window->Native(), options.vsync))
            return gpu;
        Log::Warning("Drawing in software instead");
    }
    return SoftwareRenderBackend::Create(window ? window->Native() : nullptr, options.width, options.height);
}

} // namespace Engine
