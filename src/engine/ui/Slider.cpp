/*
 * Turns presses and drags into a value within a range and shows it by moving the anchors of a fill
 * and a handle. A pointer position goes from screen to track units, then to a 0..1 fraction, then
 * to a value. SetValue, dragging and enabling end in Set, which clamps, stores, updates the
 * visuals and then notifies. `_offset` is written by a press and read by the drags that follow, so
 * OnPointerDown has to run before OnDrag.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Slider);

namespace
{
float& On(Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
float Along(Vector2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

void Slider::Bind(TypeBuilder<Slider>& t)
{
    Registry::Enum<Direction>("Slider::Direction", {{"LeftToRight", Direction::LeftToRight},
                                                    {"RightToLeft", Direction::RightToLeft},
                                                    {"BottomToTop", Direction::BottomToTop},
                                                    {"TopToBottom", Direction::TopToBottom}});
    t.Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method<float>("SetValue", &Slider::SetValue)
        .Method<float>("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        .Method<float>("SetNormalizedValue", &Slider::SetNormalizedValue);
}

float Slider::Clamped(float v) const
{
    // The ends may be given in descending order; std::clamp needs the lower bound first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities become the lower bound, so a NaN cannot reach `value`, where it
    // would compare as changed on each call.
    v = std::clamp(std::isfinite(v) ? v : lo, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v)
{
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v)
{
    Set(v, false);
}

float Slider::normalizedValue() const
{
    // Equal ends would divide by zero below. Descending ends work: from 10 to 0, a value of 4
    // gives -6 / -10 = 0.6.
    if (Approximately(minValue, maxValue))
        return 0;
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float v)
{
    SetValue(Lerp(minValue, maxValue, Clamp01(v)));
}

void Slider::Set(float v, bool notify)
{
    v = Clamped(v);
    // Compared after clamping: on a 0..1 slider already at 1, setting 5 reports nothing.
    const bool changed = value != v;
    value = v;
    // Runs even without a change, because OnEnable passes the current value just to place the
    // parts. Listeners called below find the value and the visuals up to date.
    UpdateVisuals();
    if (changed && notify)
    {
        onValueChanged.Invoke(this);
        delegateOnValueChanged.Invoke(v);
    }
}

bool Slider::IsReversed() const
{
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

int Slider::Axis() const
{
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

RectTransform* Slider::Track() const
{
    // The handle is tried before the fill, and a part whose parent has no RectTransform is passed
    // over.
    for (const auto* part : {handleRect.Get(), fillRect.Get()})
        if (GameObject* parent = part ? part->gameObject().parent() : nullptr)
            if (auto* r = parent->GetComponent<RectTransform>())
                return r;
    return GetComponent<RectTransform>();
}

void Slider::UpdateVisuals()
{
    const float n = normalizedValue();
    // Measured from the left or bottom edge: a fraction of 0.3 on a RightToLeft slider sits at
    // 0.7, and its fill spans 0.7 to 1.
    const float at = IsReversed() ? 1 - n : n;
    const int axis = Axis();
    if (RectTransform* fill = fillRect.Get())
    {
        Vector2 min{0, 0}, max{1, 1};
        if (IsReversed())
            On(min, axis) = at;
        else
            On(max, axis) = at;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect.Get())
    {
        Vector2 min{0, 0}, max{1, 1};
        On(min, axis) = On(max, axis) = at;
        handle->SetAnchors(min, max);
    }
}

void Slider::UpdateDrag(Vector2 screen)
{
    RectTransform* track = Track();
    Vector2 local;
    if (!track || !track->ScreenPointToLocalPoint(screen, local))
        return;
    const Rect r = track->rect();
    const int axis = Axis();
    const float length = axis == 0 ? r.width : r.height;
    // A track without length has no position to measure and would divide by zero; the value stays
    // as it was.
    if (length <= 0)
        return;
    const float start = axis == 0 ? r.x : r.y;
    // With a track starting at -50 and 200 long, a point at 100 gives 150 / 200 = 0.75, or a value
    // fraction of 0.25 when reversed.
    const float t = Clamp01((Along(local - _offset, axis) - start) / length);
    SetNormalizedValue(IsReversed() ? 1 - t : t);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // `value` and the range are plain fields that can be set without Set, so they are reconciled
    // here, silently.
    Set(value, false);
}

void Slider::OnPointerDown(PointerEvent& event)
{
    if (!IsInteractable())
        return;
    Selectable::OnPointerDown(event);
    // Cleared first, so an offset left by an earlier handle press cannot shift a jump to the
    // pointer.
    _offset = {};
    RectTransform* handle = handleRect.Get();
    RectTransform* track = Track();
    Affine2 handleToTarget, trackToTarget, targetToTrack;
    Vector2 pressed;
    // If any of these conversions fails, the press is treated as one beside the handle and jumps.
    if (handle && track && handle->ContainsScreenPoint(event.position) && handle->LocalToTarget(handleToTarget) &&
        track->LocalToTarget(trackToTarget) && Invert(trackToTarget, targetToTrack) &&
        track->ScreenPointToLocalPoint(event.position, pressed))
    {
        // Taken by the handle: it keeps its place under the pointer instead of jumping to it.
        const Vector2 centre = targetToTrack * (handleToTarget * handle->rect().center());
        // Taken at 43 with its centre at 40, the handle keeps an offset of 3, so dragging to 53
        // puts the centre at 50. The press itself leaves the value alone.
        _offset = pressed - centre;
        return;
    }
    UpdateDrag(event.position);
}

void Slider::OnInitializePotentialDrag(PointerEvent& event)
{
    event.useDragThreshold = false;
}

void Slider::OnDrag(PointerEvent& event)
{
    // Checked on each move, so a slider made non-interactable during a drag stops following.
    if (IsInteractable())
        UpdateDrag(event.position);
}

} // namespace Engine
