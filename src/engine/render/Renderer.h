#pragma once

#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine
{

class RenderTexture;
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
    std::shared_ptr<Texture> CreateTexture(const Picture& image, TextureFilter filter = TextureFilter::Linear,
                                           std::string name = {});
    std::shared_ptr<Texture> CreateRenderTexture(int width, int height, std::string name = {});

    /// The texture to draw a sprite with: its own texture, or this renderer's texture of its picture or of its
    /// render texture. Null when it has none or none can be made (logged once per picture).
    const Texture* TextureOf(const Sprite& sprite);
    /// This renderer's texture of a picture in memory, made on first use and kept while the picture lives.
    const Texture* TextureOf(const std::shared_ptr<const Picture>& image, TextureFilter filter,
                             std::string_view name = {});
    /// This renderer's texture for a render texture, which cameras draw into; made (transparent) on first use.
    Texture* TargetOf(const std::shared_ptr<const RenderTexture>& target);
    /// Lets go of the textures made for pictures and render textures that no one holds any more.
    void TrimTextures();
    /// Textures made for pictures and render textures and not yet let go of.
    size_t MadeTextureCount() const { return _made.size(); }

    /// Draws the list as the camera sees it into `target` (a render texture), or the screen when null.
    /// The camera's pixel size is taken from the target.
    void Render(const DrawList& list, const CameraView& camera, const Texture* target = nullptr);
    /// Applies a full-screen pass to what `target` (a render texture), or the screen when null, holds so far;
    /// the textures of its pictures are this renderer's.
    void DrawScreenPass(ScreenPass pass, const Texture* target = nullptr);
    /// The camera as it would draw into `target` (or the screen): its pixel size set from the target.
    CameraView Fit(const CameraView& camera, const Texture* target = nullptr) const;
    /// The screen as drawn so far this frame (call before Present).
    std::optional<Picture> CaptureScreen();
    /// Captures the screen and writes it as PNG or JPEG (quality 1..100); false (logged) on failure.
    bool SaveScreenCapture(const std::filesystem::path& file, PictureFormat format, int quality = 75);
    void Present() { _backend->Present(); }

    const RenderStats& LastStats() const { return _stats; }

private:
    struct Frame;
    void DrawItem(const DrawList& list, const DrawList::Item& item, const Frame& frame);
    bool ComputeCoverage(const DrawList& list, const Frame& frame);
    void DrawMaskedRun(const DrawList& list, const std::vector<std::uint32_t>& run, const Frame& frame);
    bool EnsureTarget(std::shared_ptr<Texture>& texture, PixelSize size, const char* name);

    /// A texture made for a picture or render texture; `source` tells when that is gone.
    struct MadeTexture
    {
        std::weak_ptr<const void> source;
        std::shared_ptr<Texture> texture; ///< null when it could not be made
    };
    struct SourceKey
    {
        const void* source;
        int filter;
        bool operator==(const SourceKey&) const = default;
    };
    struct SourceKeyHash
    {
        size_t operator()(const SourceKey& k) const { return std::hash<const void*>()(k.source) ^ size_t(k.filter); }
    };
    MadeTexture* FindMade(const SourceKey& key);

    std::unique_ptr<RenderBackend> _backend;
    std::unordered_map<std::string, std::weak_ptr<Texture>> _loaded;
    std::unordered_map<SourceKey, MadeTexture, SourceKeyHash> _made;
    std::shared_ptr<Texture> _maskTarget, _layerTarget, _composite;
    std::vector<std::uint8_t> _coverage; ///< 1 where the masks mark the inside, per target pixel
    std::vector<std::uint32_t> _order;
    std::vector<Vector2> _points;
    RenderStats _stats;
};

} // namespace Engine
