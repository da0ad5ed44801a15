#include "engine/ui/UICanvas.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISubsystem.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(UICanvas);

namespace
{
/// Live canvases of every world, in the order they became live.
std::vector<Ref<UICanvas>>& LiveCanvases()
{
    static std::vector<Ref<UICanvas>> canvases;
    return canvases;
}
} // namespace

void UICanvas::Bind(TypeBuilder<UICanvas>& t)
{
    Registry::Enum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                                          {"WorldSpace", CanvasRenderMode::WorldSpace}});
    Registry::Enum<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                                        {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    t.Field("renderMode", &UICanvas::renderMode)
        .Field("sortingOrder", &UICanvas::sortingOrder)
        .Field("scaleMode", &UICanvas::scaleMode)
        .Field("scaleFactor", &UICanvas::scaleFactor)
        .Field("referenceResolution", &UICanvas::referenceResolution)
        .Field("matchWidthOrHeight", &UICanvas::matchWidthOrHeight)
        .Field("dynamicPixelsPerUnit", &UICanvas::dynamicPixelsPerUnit)
        .Priority(-50);
}

void UICanvas::Awake()
{
    if (!GetComponent<RectTransform>())
        gameObject().AddComponent<RectTransform>();
}

void UICanvas::OnEnable()
{
    LiveCanvases().push_back(this);
}

void UICanvas::OnDisable()
{
    std::erase_if(LiveCanvases(), [this](const Ref<UICanvas>& c) { return !c || c.Get() == this; });
}

RectTransform& UICanvas::rectTransform() const
{
    if (auto* r = GetComponent<RectTransform>())
        return *r;
    // Made by Awake; an object never awoken (inactive since it was built) gets it here.
    return gameObject().AddComponent<RectTransform>();
}

bool UICanvas::isRootCanvas() const
{
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<UICanvas>())
            return false;
    return true;
}

PixelSize UICanvas::screenSize() const
{
    if (auto* ui = UISubsystem::Of(world()))
        return ui->screenSize();
    return UISubsystem::DefaultScreenSize;
}

float UICanvas::ScaleFactor() const
{
    if (renderMode == CanvasRenderMode::WorldSpace)
        return 1;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1;
    const PixelSize screen = screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.width <= 0 || screen.height <= 0)
        return 1;
    const float logWidth = std::log2(float(screen.width) / referenceResolution.x);
    const float logHeight = std::log2(float(screen.height) / referenceResolution.y);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(matchWidthOrHeight)));
}

Rect UICanvas::CanvasRect() const
{
    const RectTransform& r = rectTransform();
    Vector2 size = r.sizeDelta;
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay)
    {
        const PixelSize screen = screenSize();
        const float scale = ScaleFactor();
        size = {float(screen.width) / scale, float(screen.height) / scale};
    }
    return {-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y};
}

Affine2 UICanvas::CanvasToTarget() const
{
    if (renderMode == CanvasRenderMode::WorldSpace)
    {
        Affine2 m = Affine2::Identity();
        for (const GameObject* o = &gameObject(); o; o = o->parent())
            m = LocalPlacement(o->transform(), o->transform().localPosition().xy()) * m;
        return m;
    }
    const PixelSize screen = screenSize();
    const Vector2 pivot = rectTransform().pivot;
    const float s = ScaleFactor();
    return {s, 0, 0, s, pivot.x * float(screen.width), pivot.y * float(screen.height)};
}

bool UICanvas::ScreenToTarget(Vector2 screen, Vector2& target) const
{
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay)
    {
        target = screen;
        return true;
    }
    return false;
}

UICanvas* UICanvas::RootOf(const GameObject& object)
{
    UICanvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->GetComponent<UICanvas>())
            found = c;
    return found;
}

std::vector<UICanvas*> UICanvas::RootCanvases(const World& world)
{
    std::vector<UICanvas*> found;
    for (const auto& ref : LiveCanvases())
        if (UICanvas* c = ref.Get(); c && &c->world() == &world && c->isRootCanvas())
            found.push_back(c);
    std::stable_sort(found.begin(), found.end(),
                     [](const UICanvas* a, const UICanvas* b)
                     {
                         const bool aWorld = a->renderMode == CanvasRenderMode::WorldSpace;
                         const bool bWorld = b->renderMode == CanvasRenderMode::WorldSpace;
                         if (aWorld != bWorld)
                             return !aWorld;
                         return !aWorld && a->sortingOrder < b->sortingOrder;
                     });
    return found;
}

} // namespace Engine
