/*
 * Draws a world once per frame and tells its objects what came into or went out of view. OnDraw
 * gathers the live renderers into one list, which every camera then culls and draws in turn. While
 * culling, a camera leaves a mark on each renderer it sees, and after the last camera those marks
 * are compared with the previous frame's and turned into callbacks. OnFrameEnd writes the
 * screenshots that are due and only then presents the picture.
 */
#include "engine/render/RenderSubsystem.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Engine
{

// The input screen is set last because it reads both the window and the renderer.
RenderSubsystem::RenderSubsystem(std::unique_ptr<Window> window, std::unique_ptr<Renderer> renderer)
    : _window(std::move(window)), _renderer(std::move(renderer))
{
    _fullScreen = _window && _window->IsFullScreen();
    UpdateInputScreen();
}

// Defined here, where Window and Renderer are complete types; the header only declares them, and
// their unique_ptrs need the full types to delete them.
RenderSubsystem::~RenderSubsystem() = default;

PixelSize RenderSubsystem::screenSize() const
{
    return _renderer->ScreenSize();
}

void RenderSubsystem::SetResolution(int width, int height, bool fullScreen)
{
    // A refused size leaves everything as it was, the full screen flag included.
    if (width <= 0 || height <= 0)
    {
        Log::Error("Cannot set the resolution to {} x {}", width, height);
        return;
    }
    _fullScreen = fullScreen;
    if (_window)
        _window->SetResolution(width, height, fullScreen);
    else
        _renderer->Backend().Resize(width, height);
    // Must follow the resize, since it passes on the size the renderer reports now.
    UpdateInputScreen();
}

bool RenderSubsystem::isFullScreen() const
{
    return _window ? _window->IsFullScreen() : _fullScreen;
}

PixelSize RenderSubsystem::displaySize() const
{
    // Both sides must be positive for the override to count: 0 x 720 still reports the real
    // display.
    if (_displayOverride.width > 0 && _displayOverride.height > 0)
        return _displayOverride;
    return _window ? _window->DisplaySize() : screenSize();
}

void RenderSubsystem::UpdateInputScreen() const
{
    PixelSize pixels = screenSize();
    // Headless, one point is one pixel.
    Input::SetScreenSize(pixels.width, pixels.height, _window ? _window->PixelsPerPoint() : 1.0f);
}

std::optional<Picture> RenderSubsystem::CaptureScreen()
{
    auto picture = _renderer->CaptureScreen();
    if (!picture)
        Log::Error("Cannot read the screen's picture");
    return picture;
}

void RenderSubsystem::RequestScreenshot(std::filesystem::path file, PictureFormat format, int quality)
{
    // Only queued here; OnFrameEnd writes it. Quality is forced into range, so 0 becomes 1 and 250
    // becomes 100.
    _screenshots.push_back({std::move(file), format, std::clamp(quality, 1, 100), true});
}

void RenderSubsystem::TakeScreenshotsEvery(double seconds, std::filesystem::path folder)
{
    _seriesInterval = seconds > 0 ? seconds : 0;
    _seriesFolder = std::move(folder);
    // Makes the first picture due at the next frame end, also when a running series is replaced.
    _nextInSeries = 0;
}

// Computes placement and bounds once per renderer, however many cameras follow. The entries hold
// raw pointers meant for the current OnDraw only; the next one rebuilds them.
void RenderSubsystem::CollectRenderers(World& world)
{
    _entries.clear();
    for (const Ref<RendererComponent>& ref : RendererComponent::LiveRenderers())
    {
        RendererComponent* r = ref.Get();
        if (!r || &r->world() != &world || !r->HasContent())
            continue;
        const Transform& t = r->transform();
        Affine2 placement = RendererComponent::WorldPlacement(t);
        int layer = r->gameObject().layer();
        // Layer 5 gives the bit 32. A layer outside 0..31 gives no bit at all, so no culling mask
        // matches it, and the shift never exceeds the width of the integer.
        _entries.push_back({r, placement, TransformBounds(r->localBounds(), placement), t.position().z,
                            layer >= 0 && layer < 32 ? 1u << layer : 0u});
    }
}

void RenderSubsystem::DrawCamera(Camera& camera)
{
    Texture* target = nullptr;
    if (camera.targetTexture)
    {
        target = _renderer->TargetOf(camera.targetTexture.asset);
        // A camera whose texture cannot be made draws nothing, rather than falling through to the
        // screen, which a null target means.
        if (!target)
            return;
    }
    CameraView view = _renderer->Fit(camera.View(), target);
    Ref<Camera> cameraRef(&camera);
    _list.Clear();
    for (Entry& e : _entries)
    {
        // Depth is measured along z from the camera: with the camera at z = -10, a renderer at z =
        // 0 is at distance 10 and must lie between the two clip planes.
        float distance = e.depth - view.position.z;
        if (!(camera.cullingMask & e.layerBit) || distance < view.nearClipPlane || distance > view.farClipPlane ||
            !view.IsVisible(e.bounds))
        {
            ++_stats.culled;
            continue;
        }
        // One record per camera: `before` says it saw the renderer in the last frame, `now` in
        // this one. A new record starts with only `now` set, which ReportVisibility reads as
        // having just become visible.
        auto& seen = e.renderer->_visibleTo;
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.camera == cameraRef; });
        if (it == seen.end())
            seen.push_back({cameraRef, false, true});
        else
            it->now = true;
        e.renderer->Draw(_list, *_renderer, e.placement, e.depth);
    }
    _renderer->Render(_list, view, target);
    if (CameraFilter* filter = camera.gameObject().GetComponent<CameraFilter>(); filter && filter->isActiveAndEnabled())
    {
        int height = target ? target->Height() : screenSize().height;
        _renderer->DrawScreenPass(filter->Pass(height, camera.world().time().frameCount()), target);
    }
    // The renderer's numbers cover its latest Render call only, so they are added up after each
    // camera.
    ++_stats.cameras;
    _stats.drawn += _renderer->LastStats().drawn;
    _stats.culled += _renderer->LastStats().culled;
}

void RenderSubsystem::OnDraw(World& world)
{
    _stats = {};
    _renderer->TrimTextures();
    CollectRenderers(world);

    std::vector<Camera*> cameras = Camera::AllCameras(world);
    // Texture cameras go first so that screen cameras can show what they drew this frame: one with
    // a texture at depth 5 still precedes a screen camera at depth -1. Equal depths keep the order
    // of AllCameras.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b)
                     {
                         bool aScreen = !a->targetTexture, bScreen = !b->targetTexture;
                         return aScreen != bScreen ? bScreen : a->depth < b->depth;
                     });
    bool screenDrawn = false;
    for (Camera* camera : cameras)
    {
        screenDrawn = screenDrawn || !camera->targetTexture;
        DrawCamera(*camera);
    }
    if (!screenDrawn && _renderer->Backend().SetTarget(nullptr))
        _renderer->Backend().Clear(Color::Black());
    // Callbacks wait until all cameras have drawn, because listeners may change the scene and the
    // entries point straight at its renderers.
    ReportVisibility(world);
}

namespace
{
// The first two concern one camera; the last two concern all cameras taken together.
enum class Change
{
    VisibleTo,
    InvisibleTo,
    Visible,
    Invisible,
};
// Holds references rather than pointers, since an earlier callback may destroy the renderer or
// camera before this report is delivered. The camera is empty for Visible and Invisible.
struct Report
{
    Ref<RendererComponent> renderer;
    Ref<Camera> camera;
    Change change;
};

void Deliver(const Report& report)
{
    RendererComponent* r = report.renderer.Get();
    if (!r)
        return;
    GameObject& object = r->gameObject();
    // Listeners are gathered before any is called, so a callback that adds or removes components
    // cannot disturb the walk over them.
    std::vector<Ref<Component>> listeners;
    for (std::size_t i = 0; i < object.componentCount(); ++i)
        if (Component* c = object.GetComponentAt(i); dynamic_cast<VisibilityListener*>(c))
            listeners.emplace_back(c);
    for (const Ref<Component>& ref : listeners)
    {
        Component* c = ref.Get();
        // Checked again for each listener, as the one before may have destroyed it.
        if (!c || c->IsDestroyPending())
            continue;
        auto* listener = dynamic_cast<VisibilityListener*>(c);
        Camera* camera = report.camera.Get();
        switch (report.change)
        {
        case Change::VisibleTo:
            if (camera)
                listener->OnBecameVisibleTo(*camera);
            break;
        case Change::InvisibleTo:
            if (camera)
                listener->OnBecameInvisibleTo(*camera);
            break;
        case Change::Visible:
            listener->OnBecameVisible();
            break;
        case Change::Invisible:
            listener->OnBecameInvisible();
            break;
        }
    }
}
} // namespace

// Works in two steps: settle compares and rolls over the marks of every renderer concerned, then
// the reports go out, so callbacks never run while the lists are being walked.
void RenderSubsystem::ReportVisibility(World& world)
{
    std::vector<Report> reports;
    auto settle = [&](RendererComponent& r)
    {
        // If camera A saw the renderer last frame and only B sees it now, the reports are
        // InvisibleTo A and VisibleTo B, but neither Visible nor Invisible, as some camera saw it
        // both times.
        bool before = false, now = false;
        for (const auto& s : r._visibleTo)
        {
            before = before || s.before;
            now = now || s.now;
            if (s.now && !s.before)
                reports.push_back({&r, s.camera, Change::VisibleTo});
            else if (s.before && !s.now)
                reports.push_back({&r, s.camera, Change::InvisibleTo});
        }
        if (now && !before)
            reports.push_back({&r, {}, Change::Visible});
        else if (before && !now)
            reports.push_back({&r, {}, Change::Invisible});
        // Cameras that lost sight are forgotten, and the rest become the "before" of the next
        // frame.
        std::erase_if(r._visibleTo, [](const auto& s) { return !s.now; });
        for (auto& s : r._visibleTo)
            s.before = true, s.now = false;
    };

    // Renderers that stopped being live while seen: unless live again (then settled below), they are no longer
    // seen. Those about to be destroyed tell no one.
    auto& stopped = RendererComponent::StoppedWhileVisible();
    for (std::size_t i = 0; i < stopped.size();)
    {
        RendererComponent* r = stopped[i].Get();
        // Entries of another world stay for that world's own report. Any other entry is erased
        // below, which moves the next one to index i, so i only advances here.
        if (r && &r->world() != &world)
        {
            ++i;
            continue;
        }
        if (r && !r->isActiveAndEnabled())
        {
            if (r->IsDestroyPending())
                r->_visibleTo.clear();
            else
                settle(*r);
        }
        stopped.erase(stopped.begin() + std::ptrdiff_t(i));
    }
    // Every live renderer seen now or in the last frame drawn (also those left without anything to draw).
    for (const Ref<RendererComponent>& ref : RendererComponent::LiveRenderers())
        if (RendererComponent* r = ref.Get(); r && !r->_visibleTo.empty() && &r->world() == &world)
            settle(*r);

    for (const Report& report : reports)
        Deliver(report);
}

void RenderSubsystem::OnFrameEnd(World& world)
{
    if (_seriesInterval > 0 && world.time().unscaledTime() >= _nextInSeries)
    {
        // Counts from the actual time, not the due time, so a slow frame causes no burst: with 1
        // second, a picture at 10.3 makes the next due at 11.3.
        _nextInSeries = world.time().unscaledTime() + _seriesInterval;
        _screenshots.push_back(
            {_seriesFolder / fmt::format("frame-{:06}.png", world.time().frameCount()), PictureFormat::Png, 75, false});
    }
    if (!_screenshots.empty())
    {
        std::vector<Screenshot> requests;
        // The queue is emptied first, so a failed request is not retried, and one capture serves
        // all requests.
        requests.swap(_screenshots);
        auto picture = CaptureScreen();
        for (const Screenshot& s : requests)
            if (picture)
            {
                if (picture->Save(s.file, s.format, s.quality) && s.announce)
                    Log::Info("Screenshot saved to {}", s.file.string());
            }
            else
                Log::Error("Cannot save a screenshot to {}: the screen cannot be read", s.file.string());
    }
    _renderer->Present();
}

} // namespace Engine
