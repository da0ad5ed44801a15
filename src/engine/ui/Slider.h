#pragma once

#include "engine/core/Delegate.h"
#include "engine/reflect/CallList.h"
#include "engine/ui/Selectable.h"

namespace Engine
{

class RectTransform;

/// A value between `minValue` and `maxValue` (whole numbers only with `wholeNumbers`) set by dragging.
///
/// `fillRect` stretches from the start of its parent's rectangle to the value and `handleRect` sits at the
/// value in its parent's rectangle (their anchors are set; give them zero sizeDelta along the slider to
/// match the value exactly). A press on the handle drags it from where it was taken; a press elsewhere in
/// the slider jumps to that point and drags from there. The track the pointer is measured against is the
/// handle's parent rectangle, else the fill's parent, else the slider's own.
///
/// Every change of the value fires `onValueChanged`, then the code-side `delegateOnValueChanged` with the
/// new value.
class Slider : public Selectable, public DragHandler
{
public:
    enum class Direction
    {
        LeftToRight,
        RightToLeft,
        BottomToTop,
        TopToBottom
    };
    struct SliderEvent : CallList<Slider>
    {
    };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    SliderEvent onValueChanged;
    Delegate<float> delegateOnValueChanged;

    static void Bind(TypeBuilder<Slider>& t);

    /// The value clamped to the range (and rounded with wholeNumbers); reported when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnEnable() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;

private:
    void Set(float v, bool notify);
    float Clamped(float v) const;
    bool IsReversed() const;
    int Axis() const;
    RectTransform* Track() const;
    /// Sets the value from a pointer position.
    void UpdateDrag(Vector2 screen);
    void UpdateVisuals();

    /// Where in the handle the press took it, in the track's units.
    Vector2 _offset;
};

} // namespace Engine
