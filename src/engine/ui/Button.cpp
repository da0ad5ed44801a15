#include "engine/ui/Button.h"

#include "engine/reflect/Ref.h"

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
    const Ref<Button> self(this);
    onClick.Invoke(this);
    // The list may have disabled the button or destroyed it at the end of the frame; the code side still hears
    // of the click it began. A list that loaded another scene at once took the button with it.
    if (Button* alive = self.Get())
        alive->delegateOnClick.Invoke(*alive);
}

void Button::OnPointerClick(PointerEvent&)
{
    Click();
}

} // namespace Engine
