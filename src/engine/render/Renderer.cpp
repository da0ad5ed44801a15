/*
 * Turns a draw list and a camera view into backend calls. Render sorts the list, draws unmasked
 * items directly and sends masked ones through an off-screen layer that is cut on the CPU. Backend
 * textures for pictures and render textures are made on first use and kept per source object, so a
 * camera drawing into a render texture and a sprite showing it reach the same one. Whatever
 * switches the backend to a helper target has to switch it back, because later drawing goes
 * wherever the last SetTarget pointed.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace Engine
{

// What stays fixed during one Render call. The mask and layer steps work on copies that differ
// only in their target.
struct Renderer::Frame
{
    const Texture* target;
    PixelSize size;
    Affine2 worldToPixels;
    float maskCutoff;
    // Coverage is computed when the first masked run needs it, then reused for the rest of the
    // call.
    bool coverageReady = false;
};

std::unique_ptr<Renderer> Renderer::Create(Window* window, const RendererOptions& options)
{
    auto backend = RenderBackend::Create(window, options);
    if (!backend)
        return nullptr;
    return std::make_unique<Renderer>(std::move(backend));
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : _backend(std::move(backend)) {}

std::shared_ptr<Texture> Renderer::LoadTexture(const std::filesystem::path& file, TextureFilter filter)
{
    // The filter is part of the key, so one file loaded with both filters gives two textures.
    std::string key = file.string() + (filter == TextureFilter::Point ? "#point" : "#linear");
    // The cache holds weak references: once the last user lets go of a texture, the next call
    // loads the file again.
    if (auto it = _loaded.find(key); it != _loaded.end())
        if (auto texture = it->second.lock(); texture && texture->IsValid())
            return texture;
    auto image = Picture::Load(file);
    if (!image)
        return nullptr;
    auto texture = _backend->CreateTexture(*image, filter, file.stem().string());
    if (texture)
        _loaded[key] = texture;
    return texture;
}

std::shared_ptr<Texture> Renderer::CreateTexture(const Picture& image, TextureFilter filter, std::string name)
{
    return _backend->CreateTexture(image, filter, std::move(name));
}

std::shared_ptr<Texture> Renderer::CreateRenderTexture(int width, int height, std::string name)
{
    return _backend->CreateRenderTexture(width, height, std::move(name));
}

// Finds the texture made for a source, dropping entries that can no longer be used so the caller
// makes a new one. An entry with a null texture still counts as found: it records that making it
// failed.
Renderer::MadeTexture* Renderer::FindMade(const SourceKey& key)
{
    auto it = _made.find(key);
    if (it == _made.end())
        return nullptr;
    // A source that died may have left its address to a new one: that needs a texture of its own.
    if (it->second.source.expired() || (it->second.texture && !it->second.texture->IsValid()))
    {
        _made.erase(it);
        return nullptr;
    }
    return &it->second;
}

const Texture* Renderer::TextureOf(const Sprite& sprite)
{
    // A sprite's own texture takes precedence, and when it is no longer valid the result is null;
    // it is not made again from another source.
    if (const auto& own = sprite.GetTexture())
        return own->IsValid() ? own.get() : nullptr;
    if (const auto& image = sprite.SourceImage())
        return TextureOf(image, sprite.Filter(), sprite.Name());
    if (const auto& target = sprite.SourceRenderTexture())
        return TargetOf(target);
    return nullptr;
}

const Texture* Renderer::TextureOf(const std::shared_ptr<const Picture>& image, TextureFilter filter,
                                   std::string_view name)
{
    if (!image)
        return nullptr;
    SourceKey key{image.get(), int(filter)};
    if (MadeTexture* made = FindMade(key))
        return made->texture.get();
    // CreateTexture logs when it fails; the failure is remembered so it is not tried (and logged) every frame.
    auto texture = _backend->CreateTexture(*image, filter, std::string(name));
    // Taken before the move below leaves `texture` empty.
    const Texture* result = texture.get();
    _made[key] = {std::weak_ptr<const void>(image), std::move(texture)};
    return result;
}

// Takes the pass by value, so the textures are filled in on a copy. An identity pass is skipped
// before the target is touched.
void Renderer::DrawScreenPass(ScreenPass pass, const Texture* target)
{
    if (pass.IsIdentity() || !_backend->SetTarget(target))
        return;
    pass.multiplyTexture = TextureOf(pass.multiply, TextureFilter::Linear, "multiply");
    pass.overlayTexture = TextureOf(pass.overlay, TextureFilter::Linear, "overlay");
    pass.noiseTexture = TextureOf(ScreenPass::NoisePicture(), TextureFilter::Point, "noise");
    _backend->DrawScreenPass(pass);
}

Texture* Renderer::TargetOf(const std::shared_ptr<const RenderTexture>& target)
{
    if (!target)
        return nullptr;
    // Pictures have their filter in the second part of the key; render textures use -1 there.
    SourceKey key{target.get(), -1};
    if (MadeTexture* made = FindMade(key))
        return made->texture.get();
    auto texture = _backend->CreateRenderTexture(target->Width(), target->Height(), target->Name());
    Texture* result = texture.get();
    _made[key] = {std::weak_ptr<const void>(target), std::move(texture)};
    return result;
}

// Frees the textures of sources that died and are never looked up again; FindMade only notices
// those it is asked for.
void Renderer::TrimTextures()
{
    for (auto it = _made.begin(); it != _made.end();)
        it = it->second.source.expired() ? _made.erase(it) : std::next(it);
}

CameraView Renderer::Fit(const CameraView& camera, const Texture* target) const
{
    CameraView fitted = camera;
    PixelSize size = target ? PixelSize{target->Width(), target->Height()} : _backend->ScreenSize();
    fitted.pixelWidth = size.width;
    fitted.pixelHeight = size.height;
    return fitted;
}

void Renderer::Render(const DrawList& list, const CameraView& camera, const Texture* target)
{
    // Reset before the target is set, so a failed call reports zeros and not the previous camera's
    // numbers.
    _stats = {};
    if (!_backend->SetTarget(target))
        return;
    CameraView view = Fit(camera, target);
    Frame frame{target, {view.pixelWidth, view.pixelHeight}, view.WorldToTargetPixels(), list.maskAlphaCutoff};
    if (view.clear)
        _backend->Clear(view.backgroundColor);

    const auto& items = list.Items();
    _order.clear();
    // Masks are never drawn as pictures; ComputeCoverage draws them into a target of their own.
    // The sequence number doubles as the index into the items.
    for (const auto& item : items)
        if (item.kind != DrawList::Item::Kind::Mask)
            _order.push_back(item.sequence);
    // Later items cover earlier ones. Within the same layer and order the greater depth goes
    // first, so z = 5 is drawn before z = 0 and ends up behind it. The sequence settles ties,
    // which std::sort alone would leave in no fixed order.
    std::sort(_order.begin(), _order.end(),
              [&](std::uint32_t l, std::uint32_t r)
              {
                  const SortKey& a = items[l].sort;
                  const SortKey& b = items[r].sort;
                  if (a.sortingLayer != b.sortingLayer)
                      return a.sortingLayer < b.sortingLayer;
                  if (a.sortingOrder != b.sortingOrder)
                      return a.sortingOrder < b.sortingOrder;
                  if (a.depth != b.depth)
                      return a.depth > b.depth;
                  return l < r;
              });

    std::vector<std::uint32_t> run;
    for (size_t i = 0; i < _order.size(); ++i)
    {
        const auto& item = items[_order[i]];
        if (item.mask == MaskInteraction::None)
        {
            DrawItem(list, item, frame);
            continue;
        }
        if (!list.HasMasks())
        {
            // Without any mask nothing is inside one.
            if (item.mask == MaskInteraction::VisibleOutsideMask)
                DrawItem(list, item, frame);
            else
                ++_stats.culled;
            continue;
        }
        // Neighbours with the same mask mode and blend share one layer, as each layer costs a
        // read-back of pixels. Only consecutive items may join, or the drawing order would change:
        // two masked items, an unmasked one and another masked one make two runs.
        run.assign(1, _order[i]);
        while (i + 1 < _order.size() && items[_order[i + 1]].mask == item.mask &&
               items[_order[i + 1]].blend == item.blend)
            run.push_back(_order[++i]);
        if (!frame.coverageReady)
            frame.coverageReady = ComputeCoverage(list, frame);
        if (frame.coverageReady)
            DrawMaskedRun(list, run, frame);
        else
            for (auto index : run)
                DrawItem(list, items[index], frame);
    }
}

// Also draws masks and the items of masked runs, with a frame aimed at their helper target; those
// count in the statistics too.
void Renderer::DrawItem(const DrawList& list, const DrawList::Item& item, const Frame& frame)
{
    // A render texture cannot show itself while it is being drawn into.
    if (item.texture && frame.target && item.texture == frame.target)
    {
        ++_stats.culled;
        return;
    }
    Affine2 m = frame.worldToPixels * item.transform;
    const Rect& l = item.local;
    Rect bounds = TransformBounds(l, m);
    // Anything wholly outside the target is skipped; bounds that just touch an edge are still
    // drawn.
    if (bounds.xMax() < 0 || bounds.yMax() < 0 || bounds.x > frame.size.width || bounds.y > frame.size.height)
    {
        ++_stats.culled;
        return;
    }
    ++_stats.drawn;
    if (item.kind == DrawList::Item::Kind::Shape)
    {
        const auto& vertices = list.ShapeVertices();
        _points.resize(item.vertexCount);
        // Shape vertices are already in world space, so the item's own transform is not applied to
        // them.
        for (std::uint32_t k = 0; k < item.vertexCount; ++k)
            _points[k] = frame.worldToPixels * vertices[item.firstVertex + k];
        _backend->DrawTriangles(_points, item.color, item.blend);
        return;
    }
    QuadDraw quad;
    quad.texture = item.texture;
    quad.source = item.source;
    // World y points up and target y down, so the top corners come from yMax.
    quad.topLeft = m * Vector2{l.x, l.yMax()};
    quad.topRight = m * Vector2{l.xMax(), l.yMax()};
    quad.bottomRight = m * Vector2{l.xMax(), l.y};
    quad.bottomLeft = m * Vector2{l.x, l.y};
    quad.color = item.color;
    quad.blend = item.blend;
    _backend->DrawQuad(quad);
}

// Keeps a helper target while its size fits and replaces it otherwise. After a failure the pointer
// is null, so the next call tries again.
bool Renderer::EnsureTarget(std::shared_ptr<Texture>& texture, PixelSize size, const char* name)
{
    if (texture && texture->IsValid() && texture->Width() == size.width && texture->Height() == size.height)
        return true;
    texture = _backend->CreateRenderTexture(size.width, size.height, name);
    return texture != nullptr;
}

// Draws all masks into a helper target and reduces its alpha to one byte per pixel, 1 where a mask
// covers. The frame's target is current again on every way out.
bool Renderer::ComputeCoverage(const DrawList& list, const Frame& frame)
{
    if (!EnsureTarget(_maskTarget, frame.size, "sprite masks") || !_backend->SetTarget(_maskTarget.get()))
    {
        Log::Warning("Sprite masks are not supported here; masked sprites are drawn unmasked");
        _backend->SetTarget(frame.target);
        return false;
    }
    _backend->Clear(Color::Clear());
    Frame maskFrame = frame;
    maskFrame.target = _maskTarget.get();
    for (const auto& item : list.Items())
        if (item.kind == DrawList::Item::Kind::Mask)
            DrawItem(list, item, maskFrame);
    auto picture = _backend->ReadPixels();
    _backend->SetTarget(frame.target);
    if (!picture)
        return false;
    // A cutoff of 0.5 becomes 127, so alpha 128 counts as covered and 127 does not. With 0 any
    // alpha above zero counts; with 1 nothing does.
    auto cutoff = std::uint8_t(std::clamp(frame.maskCutoff, 0.0f, 1.0f) * 255.0f);
    _coverage.resize(size_t(frame.size.width) * frame.size.height);
    for (size_t p = 0; p < _coverage.size(); ++p)
        _coverage[p] = picture->pixels[p * 4 + 3] > cutoff ? 1 : 0;
    return true;
}

// Needs _coverage filled for the same frame size. If the layer cannot be made or read, the run is
// left out of the picture.
void Renderer::DrawMaskedRun(const DrawList& list, const std::vector<std::uint32_t>& run, const Frame& frame)
{
    const auto& items = list.Items();
    BlendMode blend = items[run.front()].blend;
    bool inside = items[run.front()].mask == MaskInteraction::VisibleInsideMask;
    if (!EnsureTarget(_layerTarget, frame.size, "masked layer") || !_backend->SetTarget(_layerTarget.get()))
    {
        _backend->SetTarget(frame.target);
        return;
    }
    // The run is drawn alone into a layer, cut by the masks on the CPU, and laid over the target.
    _backend->Clear(blend == BlendMode::Multiply ? Color::White() : Color::Clear());
    Frame layerFrame = frame;
    layerFrame.target = _layerTarget.get();
    for (auto index : run)
        DrawItem(list, items[index], layerFrame);
    auto layer = _backend->ReadPixels();
    // Restored before the result is checked, so a failed read does not leave later items drawing
    // into the layer.
    _backend->SetTarget(frame.target);
    if (!layer)
        return;
    ++_stats.maskPasses;
    for (size_t p = 0; p < _coverage.size(); ++p)
    {
        std::uint8_t* px = layer->pixels.data() + p * 4;
        // Inside-mask runs keep covered pixels, outside-mask runs the uncovered ones.
        bool keep = (_coverage[p] != 0) == inside;
        switch (blend)
        {
        case BlendMode::Alpha:
            // Alpha is applied again when the layer is laid over the target, so it is divided out
            // here: a stored 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128. Alpha 255 needs
            // no division, and min keeps rounding from overflowing the byte.
            if (!keep || px[3] == 0)
                px[0] = px[1] = px[2] = px[3] = 0;
            else if (px[3] < 255)
                for (int c = 0; c < 3; ++c) // the layer holds colour times alpha
                    px[c] = std::uint8_t(std::min(255, (px[c] * 255 + px[3] / 2) / px[3]));
            break;
        case BlendMode::Opaque:
            // Alpha becomes a plain yes or no, because the layer is later laid down with alpha
            // blending.
            if (!keep || px[3] == 0)
                px[0] = px[1] = px[2] = px[3] = 0;
            else
                px[3] = 255;
            break;
        case BlendMode::Additive:
            // The colours already include their alpha; 255 keeps them from being scaled a second
            // time, and black adds nothing where the run is cut.
            px[3] = keep ? 255 : 0;
            if (!keep)
                px[0] = px[1] = px[2] = 0;
            break;
        case BlendMode::Multiply:
            // Multiplying by white leaves the target unchanged, so white marks the cut pixels, as
            // it does the untouched ones.
            if (!keep)
                px[0] = px[1] = px[2] = 255;
            px[3] = 255;
            break;
        }
    }
    // The composite texture is reused while the size matches; only its pixels are replaced.
    bool ready = _composite && _composite->IsValid() && _composite->Width() == frame.size.width &&
                 _composite->Height() == frame.size.height;
    if (ready)
        ready = _backend->UpdateTexture(*_composite, *layer);
    else
        ready = (_composite = _backend->CreateTexture(*layer, TextureFilter::Point, "masked composite")) != nullptr;
    if (!ready)
        return;
    QuadDraw quad;
    quad.texture = _composite.get();
    // Source and corners both span the full target, so each layer pixel lands on its own target
    // pixel.
    quad.source = {0, 0, float(frame.size.width), float(frame.size.height)};
    quad.topLeft = {0, 0};
    quad.topRight = {float(frame.size.width), 0};
    quad.bottomRight = {float(frame.size.width), float(frame.size.height)};
    quad.bottomLeft = {0, float(frame.size.height)};
    // Opaque blending would also overwrite the target where the run was cut away; alpha blending
    // leaves those pixels alone.
    quad.blend = blend == BlendMode::Opaque ? BlendMode::Alpha : blend;
    _backend->DrawQuad(quad);
}

// Leaves the screen as the current target.
std::optional<Picture> Renderer::CaptureScreen()
{
    if (!_backend->SetTarget(nullptr))
        return std::nullopt;
    return _backend->ReadPixels();
}

bool Renderer::SaveScreenCapture(const std::filesystem::path& file, PictureFormat format, int quality)
{
    auto picture = CaptureScreen();
    if (!picture)
    {
        Log::Error("Cannot capture the screen to {}", file.string());
        return false;
    }
    // False also when the picture was read but could not be saved.
    return picture->Save(file, format, quality);
}

} // namespace Engine
