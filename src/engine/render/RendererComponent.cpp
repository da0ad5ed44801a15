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
std::vector<Ref<RendererComponent>>& Live()
{
    static std::vector<Ref<RendererComponent>> live;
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

const std::vector<Ref<RendererComponent>>& RendererComponent::LiveRenderers()
{
    return Live();
}

std::vector<Ref<RendererComponent>>& RendererComponent::StoppedWhileVisible()
{
    static std::vector<Ref<RendererComponent>> stopped;
    return stopped;
}

void RendererComponent::OnEnable()
{
    auto& live = Live();
    // Kept in creation order; a renderer made later sorts after every live one, so this is usually a push.
    auto at = std::upper_bound(live.begin(), live.end(), _sequence,
                               [](std::uint64_t sequence, const auto& ref)
                               {
                                   const RendererComponent* r = ref.Get();
                                   return r && sequence < r->_sequence;
                               });
    live.insert(at, Ref<RendererComponent>(this));
}

void RendererComponent::OnDisable()
{
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), Ref<RendererComponent>(this)), live.end());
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
