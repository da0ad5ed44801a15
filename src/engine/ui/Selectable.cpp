/*
 * Tints a target graphic according to how pointers touch the object. The pointer events and
 * SetInteractable change two counters and a flag, then call ApplyState, which derives the state
 * from them and sets the tint. Counters rather than flags let several touches overlap: the state
 * lasts until the last one leaves or lifts.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(ColorBlock);
ENGINE_REGISTER_TYPE(Selectable);

void ColorBlock::Bind(TypeBuilder<ColorBlock>& t)
{
    t.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

void Selectable::Bind(TypeBuilder<Selectable>& t)
{
    Registry::Enum<SelectableTransition>(
        "SelectableTransition", {{"None", SelectableTransition::None}, {"ColorTint", SelectableTransition::ColorTint}});
    t.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Method<bool>("SetInteractable", &Selectable::SetInteractable);
}

bool Selectable::IsInteractable() const
{
    return interactable && isActiveAndEnabled();
}

void Selectable::SetInteractable(bool on)
{
    interactable = on;
    // Drops held presses, so switching it on again does not show it pressed. Their later release
    // stops at zero in OnPointerUp.
    if (!on)
        _pointersDown = 0;
    ApplyState();
}

Selectable::SelectionState Selectable::currentSelectionState() const
{
    // The order is the priority: disabled hides a press, and a press hides the highlight.
    if (!interactable)
        return SelectionState::Disabled;
    if (_pointersDown > 0)
        return SelectionState::Pressed;
    if (_pointersInside > 0)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Awake()
{
    // A target that is already set is kept; otherwise a graphic on the same object is used.
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    ApplyState();
}

void Selectable::OnDisable()
{
    // Starts from zero when enabled again, and the white tint gives the graphic its plain colour
    // back.
    _pointersInside = _pointersDown = 0;
    if (Graphic* g = targetGraphic.Get(); g && transition == SelectableTransition::ColorTint)
        g->SetStateTint(Color::White());
}

void Selectable::OnPointerEnter(PointerEvent&)
{
    // Counted even while not interactable, so the highlight is right once it is switched on again.
    ++_pointersInside;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEvent&)
{
    _pointersInside = std::max(0, _pointersInside - 1);
    ApplyState();
}

void Selectable::OnPointerDown(PointerEvent&)
{
    if (!IsInteractable())
        return;
    ++_pointersDown;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEvent&)
{
    _pointersDown = std::max(0, _pointersDown - 1);
    ApplyState();
}

void Selectable::ApplyState()
{
    Graphic* g = targetGraphic.Get();
    if (!g || transition != SelectableTransition::ColorTint)
        return;
    Color tint = colors.normalColor;
    switch (currentSelectionState())
    {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        tint = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        tint = colors.pressedColor;
        break;
    case SelectionState::Disabled:
        tint = colors.disabledColor;
        break;
    }
    // A multiplier below 1 counts as 1, so 0 does not turn the graphic black. Alpha is not
    // multiplied: a grey of 0.5 at multiplier 2 becomes 1 with its opacity unchanged.
    const float m = std::clamp(colors.colorMultiplier, 1.0f, 5.0f);
    g->SetStateTint({tint.r * m, tint.g * m, tint.b * m, tint.a});
}

} // namespace Engine
