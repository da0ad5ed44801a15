/*
 * Keeps the live renderers in creation order and supplies what renderers share: visibility
 * queries, world bounds and a starting draw style. OnEnable inserts into a static list, OnDisable
 * only clears a flag and counts, and LiveRenderers drops stale entries when next read. Each
 * renderer's two flags, one for being live and one for having an entry, must stay in step with
 * that list.
 */
#include "engine/render/RendererComponent.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(RendererComponent);

namespace
{
/// Renderers in creation order, with their sequence numbers beside them. A renderer that stops being live
/// stays in the list, unmarked, until the list is next read, so stopping many costs one pass, not one each.
struct LiveList
{
    std::vector<Ref<RendererComponent>> renderers;
    std::vector<std::uint64_t> sequences;
    // OnDisable calls since the last pass, not stale entries: a renderer stopped and started again
    // still adds one.
    std::size_t stopped = 0;
};

LiveList& Live()
{
    static LiveList live;
    return live;
}

std::uint64_t nextSequence = 0;
} // namespace

void RendererComponent::Bind(TypeBuilder<RendererComponent>& t)
{
    RegisterRenderAssetKinds();
    Registry::Enum<MaskInteraction>("MaskInteraction", {{"None", MaskInteraction::None},
                                                        {"VisibleInsideMask", MaskInteraction::VisibleInsideMask},
                                                        {"VisibleOutsideMask", MaskInteraction::VisibleOutsideMask}});
    t.Field("sortingLayerName", &RendererComponent::sortingLayerName)
        .Field("sortingOrder", &RendererComponent::sortingOrder)
        .Field("sharedMaterial", &RendererComponent::sharedMaterial)
        .Field("maskInteraction", &RendererComponent::maskInteraction);
}

RendererComponent::RendererComponent() : _sequence(++nextSequence) {}

// Compacts both vectors in place, keeping their order: sequences 1, 2, 3 with 2 stopped become 1,
// 3. The result is the list itself, so an OnEnable during iteration can invalidate iterators.
const std::vector<Ref<RendererComponent>>& RendererComponent::LiveRenderers()
{
    LiveList& live = Live();
    if (live.stopped > 0)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < live.renderers.size(); ++i)
        {
            // A null Ref is simply dropped. A stopped renderer must also have _inLiveList cleared,
            // or its next OnEnable would return early and leave it unlisted.
            RendererComponent* r = live.renderers[i].Get();
            if (r && r->_listedLive)
            {
                live.renderers[kept] = live.renderers[i];
                live.sequences[kept] = live.sequences[i];
                ++kept;
            }
            else if (r)
                r->_inLiveList = false;
        }
        live.renderers.resize(kept);
        live.sequences.resize(kept);
        live.stopped = 0;
    }
    return live.renderers;
}

std::vector<Ref<RendererComponent>>& RendererComponent::StoppedWhileVisible()
{
    static std::vector<Ref<RendererComponent>> stopped;
    return stopped;
}

void RendererComponent::OnEnable()
{
    _listedLive = true;
    if (_inLiveList)
        return; // stopped and started again before the list was read: it kept its place
    LiveList& live = Live();
    // Kept in creation order; a renderer made later sorts after every one listed, so this is usually a push.
    auto at = std::upper_bound(live.sequences.begin(), live.sequences.end(), _sequence);
    // Taken before the insert, which invalidates the iterator, so both vectors use the same index.
    // With sequences 1, 3, 5, a renderer numbered 4 gets offset 2.
    auto offset = at - live.sequences.begin();
    live.sequences.insert(at, _sequence);
    live.renderers.insert(live.renderers.begin() + offset, Ref<RendererComponent>(this));
    _inLiveList = true;
}

void RendererComponent::OnDisable()
{
    _listedLive = false;
    ++Live().stopped;
    // The seen flags still describe the last frame drawn, so this catches a renderer that was in
    // view until now.
    if (isVisible())
        StoppedWhileVisible().emplace_back(this);
}

bool RendererComponent::isVisible() const
{
    return std::any_of(_visibleTo.begin(), _visibleTo.end(), [](const Seen& s) { return s.before; });
}

bool RendererComponent::IsVisibleTo(const Camera& camera) const
{
    Ref<Camera> ref(const_cast<Camera*>(&camera));
    return std::any_of(_visibleTo.begin(), _visibleTo.end(),
                       [&](const Seen& s) { return s.before && s.camera == ref; });
}

// Rotates the scaled x and y axes and drops their z, so a tilt out of the plane shortens them. A
// 90 degree turn about z with scale (2, 1) gives axes (0, 2) and (-1, 0).
Affine2 RendererComponent::WorldPlacement(const Transform& transform)
{
    Vector3 p = transform.position();
    Quaternion q = transform.rotation();
    Vector3 s = transform.lossyScale();
    Vector3 x = q * Vector3{s.x, 0, 0};
    Vector3 y = q * Vector3{0, s.y, 0};
    return {x.x, x.y, y.x, y.y, p.x, p.y};
}

Rect RendererComponent::bounds() const
{
    Affine2 placement = WorldPlacement(transform());
    if (!HasContent())
        return {placement.tx, placement.ty, 0, 0};
    return TransformBounds(localBounds(), placement);
}

SpriteStyle RendererComponent::BaseStyle(float depth) const
{
    SpriteStyle style;
    style.blend = sharedMaterial ? sharedMaterial->blend : BlendMode::Alpha;
    style.mask = maskInteraction;
    style.sort = {SortingLayers::Rank(sortingLayerName), sortingOrder, depth};
    return style;
}

} // namespace Engine
