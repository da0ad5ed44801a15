#pragma once

#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine
{

class Window;

/// What the last Render call did.
struct RenderStats
{
    size_t drawn = 0;      ///< drawings that reached the backend
    size_t culled = 0;     ///< drawings outside the target, skipped
    size_t maskPasses = 0; ///< runs of masked drawings composed through the mask
};

/// Draws frames: sorts a draw list back to front, leaves out what the camera cannot see, turns world
/// placements into target pixels and applies sprite masks, on whichever backend it was given.
/// Main thread only; destroy it before the window it draws into.
class Renderer
{
public:
    /// A renderer for a window, or a headless one when `window` is null. Null (logged) on failure.
    static std::unique_ptr<Renderer> Create(Window* window, const RendererOptions& options = {});
    explicit Renderer(std::unique_ptr<RenderBackend> backend);

    RenderBackend& Backend() { return *_backend; }
    const char* BackendName() const { return _backend->Name(); }
    PixelSize ScreenSize() const { return _backend->ScreenSize(); }

    /// A picture file as a texture, shared while anyone holds it; none (logged) when it cannot be read.
    std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& file,
                                         TextureFilter filter = TextureFilter::Linear);
    std::shared_ptr<Texture> CreateTexture(const Image& image, TextureFilter filter = TextureFilter::Linear,
                                           std::string name = {});
    std::shared_ptr<Texture> CreateRenderTexture(int width, int height, std::string name = {});

    /// Draws the list as the camera sees it into `target` (a render texture), or the screen when null.
    /// The camera's pixel size is taken from the target.
    void Render(const DrawList& list, const CameraView& camera, const Texture* target = nullptr);
    /// The camera as it would draw into `target` (or the screen): its pixel size set from the target.
    CameraView Fit(const CameraView& camera, const Texture* target = nullptr) const;
    /// The screen as drawn so far this frame (call before Present).
    std::optional<Image> CaptureScreen();
    /// Captures the screen and writes it as PNG or JPEG (quality 1..100); false (logged) on failure.
    bool SaveScreenCapture(const std::filesystem::path& file, ImageFormat format, int quality = 75);
    void Present() { _backend->Present(); }

    const RenderStats& LastStats() const { return _stats; }

private:
    struct Frame;
    void DrawItem(const DrawList& list, const DrawList::Item& item, const Frame& frame);
    bool ComputeCoverage(const DrawList& list, const Frame& frame);
    void DrawMaskedRun(const DrawList& list, const std::vector<std::uint32_t>& run, const Frame& frame);
    bool EnsureTarget(std::shared_ptr<Texture>& texture, PixelSize size, const char* name);

    std::unique_ptr<RenderBackend> _backend;
    std::unordered_map<std::string, std::weak_ptr<Texture>> _loaded;
    std::shared_ptr<Texture> _maskTarget, _layerTarget, _composite;
    std::vector<std::uint8_t> _coverage; ///< 1 where the masks mark the inside, per target pixel
    std::vector<std::uint32_t> _order;
    std::vector<Vector2> _points;
    RenderStats _stats;
};

} // namespace Engine
