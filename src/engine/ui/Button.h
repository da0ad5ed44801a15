#pragma once

#include "engine/core/Delegate.h"
#include "engine/reflect/CallList.h"
#include "engine/ui/Selectable.h"

namespace Engine
{

/// A widget that is clicked: a press and a release over it fire `onClick` once (then the code-side
/// `delegateOnClick`), unless it is not interactable.
class Button : public Selectable, public PointerClickHandler
{
public:
    struct ButtonClickedEvent : CallList<Button>
    {
    };

    ButtonClickedEvent onClick;
    Delegate<Button&> delegateOnClick;

    static void Bind(TypeBuilder<Button>& t);

    /// Fires the click as the pointer would, when it is live and interactable.
    void Click();

    void OnPointerClick(PointerEvent& event) override;
};

} // namespace Engine
