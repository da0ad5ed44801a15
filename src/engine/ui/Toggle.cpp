/*
 * Keeps an on/off value and the graphic that marks it in step; the setters, Flip and clicks share
 * Set, which updates both before notifying.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Toggle);

void Toggle::Bind(TypeBuilder<Toggle>& t)
{
    t.Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method<bool>("SetIsOn", &Toggle::SetIsOn)
        .Method<bool>("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
        .Method("Flip", &Toggle::Flip);
}

void Toggle::SetIsOn(bool on)
{
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    Set(on, false);
}

void Toggle::Flip()
{
    // The check is made here and not in Set, so code can still set a toggle the user cannot click.
    if (IsInteractable())
        Set(!isOn, true);
}

void Toggle::Set(bool on, bool notify)
{
    const bool changed = isOn != on;
    isOn = on;
    if (Graphic* g = graphic.Get())
        g->SetEnabled(isOn);
    if (changed && notify)
    {
        onValueChanged.Invoke(this);
        delegateOnValueChanged.Invoke(on);
    }
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    // `isOn` may have been written as a field, bypassing Set.
    if (Graphic* g = graphic.Get())
        g->SetEnabled(isOn);
}

void Toggle::OnPointerClick(PointerEvent&)
{
    Flip();
}

} // namespace Engine
