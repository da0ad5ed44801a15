#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine
{

class Graphic;

/// The tints a selectable lays over its target graphic in each state.
struct ColorBlock
{
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Multiplies the tints' red, green and blue (1 to 5).
    float colorMultiplier = 1;

    static void Bind(TypeBuilder<ColorBlock>& t);
};

/// How a selectable shows its state.
enum class SelectableTransition
{
    None,
    ColorTint, ///< tints `targetGraphic` with the state's colour of `colors`
};

/// The base of widgets the pointer works: buttons, toggles, drop-downs and sliders. It is highlighted while
/// a pointer is over it, pressed while a press it took lasts, and disabled while it is not interactable (it
/// then ignores the pointer). Its target graphic is the graphic on its own object unless one is set.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler
{
public:
    enum class SelectionState
    {
        Normal,
        Highlighted,
        Pressed,
        Disabled
    };

    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    static void Bind(TypeBuilder<Selectable>& t);

    /// Interactable and live.
    bool IsInteractable() const;
    void SetInteractable(bool on);
    SelectionState currentSelectionState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPointerEnter(PointerEvent& event) override;
    void OnPointerExit(PointerEvent& event) override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    /// Shows the current state on the target graphic.
    void ApplyState();

private:
    int _pointersInside = 0;
    int _pointersDown = 0;
};

} // namespace Engine
