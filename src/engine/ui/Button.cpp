#include "engine/ui/Button.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Button);

void Button::Bind(TypeBuilder<Button>& t)
{
    t.Base<Selectable>().Field("onClick", &Button::onClick).Method("Click", &Button::Click);
}

void Button::Click()
{
    if (!IsInteractable())
        return;
    onClick.Invoke(this);
    // The list may have disabled or destroyed the button; the code side still hears of the click it began.
    delegateOnClick.Invoke(*this);
}

void Button::OnPointerClick(PointerEvent&)
{
    Click();
}

} // namespace Engine
