#pragma once

#include "engine/render/RenderBackend.h"

#include <vector>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace Engine
{

/// Drawing on an SDL renderer; the GPU and software backends differ only in how the renderer is made and
/// how the picture reaches the screen.
class SdlRenderBackend : public RenderBackend
{
public:
    ~SdlRenderBackend() override;

    std::shared_ptr<Texture> CreateTexture(const Picture& image, TextureFilter filter, std::string name) override;
    std::shared_ptr<Texture> CreateRenderTexture(int width, int height, std::string name) override;
    bool UpdateTexture(Texture& texture, const Picture& image) override;
    bool SetTarget(const Texture* target) override;
    PixelSize TargetSize() const override;
    void Clear(Color color) override;
    void DrawQuad(const QuadDraw& quad) override;
    void DrawTriangles(std::span<const Vector2> points, Color color, BlendMode blend) override;
    /// Draws the pass in layers: the multiply picture, two fills, the overlay and tiles of grain, each with
    /// the blend mode of its step.
    void DrawScreenPass(const ScreenPass& pass) override;
    std::optional<Picture> ReadPixels() override;

    SDL_Renderer* NativeRenderer() const { return _renderer; }

protected:
    SdlRenderBackend() = default;
    /// Takes ownership of the renderer.
    void Adopt(SDL_Renderer* renderer);
    /// The texture that stands for the screen, or null when the renderer's own output is the screen.
    virtual SDL_Texture* ScreenTexture() const { return nullptr; }
    std::weak_ptr<void> Owner() const { return _alive; }

    SDL_Renderer* _renderer = nullptr;
    const Texture* _target = nullptr;

private:
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    std::vector<float> _xy;
    std::vector<int> _colors;
};

/// The GPU renderer of a window (SDL's accelerated renderer).
class GpuRenderBackend final : public SdlRenderBackend
{
public:
    /// Null (logged) when the window has no accelerated renderer.
    static std::unique_ptr<GpuRenderBackend> Create(SDL_Window* window, bool vsync);
    const char* Name() const override { return "gpu"; }
    PixelSize ScreenSize() const override;
    void Resize(int, int) override {}
    void Present() override;
};

/// Draws in software into a picture in memory; with a window it copies the picture there when presenting.
class SoftwareRenderBackend final : public SdlRenderBackend
{
public:
    static std::unique_ptr<SoftwareRenderBackend> Create(SDL_Window* window, int width, int height);
    ~SoftwareRenderBackend() override;
    const char* Name() const override { return "software"; }
    PixelSize ScreenSize() const override { return _size; }
    void Resize(int width, int height) override;
    void Present() override;
    /// Computes the pass in one sweep over the target's pixels, a band of rows at a time.
    void DrawScreenPass(const ScreenPass& pass) override;

protected:
    SDL_Texture* ScreenTexture() const override { return _screen; }

private:
    bool MakeScreen(int width, int height);

    ScreenPassSweep _sweep;
    std::vector<std::uint8_t> _band;

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Texture* _screen = nullptr;
    PixelSize _size;
};

} // namespace Engine
