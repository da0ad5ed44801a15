#pragma once

#include "engine/reflect/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderBackend.h"
#include "engine/world/Subsystem.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace Engine
{

class Camera;
class Renderer;
class RendererComponent;
class Window;

/// What the last frame's drawing did, over all cameras.
struct RenderFrameStats
{
    int cameras = 0;        ///< cameras that drew
    std::size_t drawn = 0;  ///< drawings that reached the backend
    std::size_t culled = 0; ///< renderer-camera pairs left out: outside the view, the depth range or the mask
};

/// Draws the world every frame: in OnDraw every live camera of the world, in order (cameras with a target
/// texture first, then the screen cameras, each kind by depth), collects the live renderers it sees into a
/// draw list and draws it; then it tells renderers' objects what became visible or invisible (see
/// VisibilityListener). A camera's CameraFilter goes over its picture right after it drew. The screen is shown at the end of the frame (OnFrameEnd), after the routines waiting
/// for the end of the frame, so they can still read the frame's picture; requested screenshots are written
/// just before. Without any screen camera the screen is black.
///
/// With a window the picture goes there; headless it stays in memory (software renderer), the same picture.
class RenderSubsystem final : public Subsystem
{
public:
    /// The screen size used by cameras of a world without a render subsystem.
    static constexpr PixelSize DefaultResolution{1280, 720};

    /// Draws through `renderer` into `window`, or headless without a window. The subsystem owns both.
    RenderSubsystem(std::unique_ptr<Window> window, std::unique_ptr<Renderer> renderer);
    ~RenderSubsystem() override;

    Renderer& renderer() { return *_renderer; }
    Window* window() const { return _window.get(); }
    /// Tells input the screen's size and how window points map to its pixels; the one place that maps them.
    /// Called on every change of size (by this subsystem, and by input when the window reports one).
    void UpdateInputScreen() const;
    bool isHeadless() const { return !_window; }

    /// The size of the screen picture in pixels.
    PixelSize screenSize() const;
    /// Windowed at width x height, or full screen (a window then takes the display's size). Headless: the
    /// picture's size, full screen only remembered. Input's screen size follows.
    void SetResolution(int width, int height, bool fullScreen);
    bool isFullScreen() const;
    /// The size of the display: the window's display, or what SetDisplaySize gave (headless runs).
    PixelSize displaySize() const;
    /// What displaySize reports from now on; zero: the real display (or the screen size headless).
    void SetDisplaySize(PixelSize size) { _displayOverride = size; }

    /// The screen as drawn so far this frame; from a routine waiting for the end of the frame, the whole
    /// frame. None (logged) when it cannot be read.
    std::optional<Picture> CaptureScreen();
    /// Writes the picture of this frame (of the next one, outside a frame) to `file`, as PNG or JPEG at
    /// `quality` 1..100, when it is complete, and logs where it went. Failures are logged.
    void RequestScreenshot(std::filesystem::path file, PictureFormat format = PictureFormat::Png, int quality = 75);
    /// From now on writes a PNG of the frame into `folder` ("frame-000060.png", by frame number) at the end of
    /// the first frame and then whenever `seconds` of real (unscaled) time have passed; 0 seconds stops it.
    void TakeScreenshotsEvery(double seconds, std::filesystem::path folder);

    const RenderFrameStats& lastFrame() const { return _stats; }

    void OnDraw(World& world) override;
    void OnFrameEnd(World& world) override;

private:
    struct Entry
    {
        RendererComponent* renderer;
        Affine2 placement;
        Rect bounds;
        float depth;
        std::uint32_t layerBit;
    };
    struct Screenshot
    {
        std::filesystem::path file;
        PictureFormat format;
        int quality;
        bool announce; ///< logs where it went (not for the pictures of a series)
    };
    void CollectRenderers(World& world);
    void DrawCamera(Camera& camera);
    void ReportVisibility(World& world);

    std::unique_ptr<Window> _window;
    std::unique_ptr<Renderer> _renderer;
    DrawList _list;
    std::vector<Entry> _entries;
    std::vector<Screenshot> _screenshots;
    std::filesystem::path _seriesFolder;
    double _seriesInterval = 0;
    double _nextInSeries = 0;
    RenderFrameStats _stats;
    PixelSize _displayOverride;
    bool _fullScreen = false;
};

} // namespace Engine
