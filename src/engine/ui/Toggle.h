#pragma once

#include "engine/core/Delegate.h"
#include "engine/reflect/CallList.h"
#include "engine/ui/Selectable.h"

namespace Engine
{

class Graphic;

/// An on/off switch: a click flips `isOn`. Every change of `isOn` through SetIsOn or a click fires
/// `onValueChanged` (then the code-side `delegateOnValueChanged` with the new value); `graphic` (a check mark)
/// is shown exactly while it is on.
class Toggle : public Selectable, public PointerClickHandler
{
public:
    struct ToggleEvent : CallList<Toggle>
    {
    };

    bool isOn = true;
    Ref<Graphic> graphic;
    ToggleEvent onValueChanged;
    Delegate<bool> delegateOnValueChanged;

    static void Bind(TypeBuilder<Toggle>& t);

    /// Sets the value; reports it when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    /// Flips the value as a click does, when it is live and interactable.
    void Flip();

    void OnEnable() override;
    void OnPointerClick(PointerEvent& event) override;

private:
    void Set(bool on, bool notify);
};

} // namespace Engine
