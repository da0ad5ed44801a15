#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

#include <string>

namespace Engine
{
class Text;
} // namespace Engine

namespace Oskelle
{

class InventoryUI;

/// The icon of a held item in an inventory slot. The player drags it with the pointer; where it is let go the
/// inventory uses it on the active touch target under it (InventoryUI::CheckCollision), then
/// OnOverlapEventTrigger fires when a target took it and OnCancelEventTrigger when none did.
class InventoryItem : public Engine::Component, public Engine::DragHandler
{
public:
    struct TriggerEvent : Engine::CallList<InventoryItem>
    {
    };

    /// The icon's sprite name: also the text key of the item's name and the task path it is used on.
    std::string iconFileName;
    /// Shows the localized name of the item.
    Engine::Ref<Engine::Text> tItemName;
    TriggerEvent OnStartEventTrigger;
    TriggerEvent OnDestroyEventTrigger;
    /// Let go over an active touch target, after the target reacted.
    TriggerEvent OnOverlapEventTrigger;
    /// Let go elsewhere, after the first player reacted.
    TriggerEvent OnCancelEventTrigger;

    static void Bind(Engine::TypeBuilder<InventoryItem>& t);

    /// Back to where it was when it started.
    void MoveBack();

    void Start() override;
    void OnDestroy() override;

    void OnInitializePotentialDrag(Engine::PointerEvent& event) override;
    void OnBeginDrag(Engine::PointerEvent& event) override;
    void OnDrag(Engine::PointerEvent& event) override;
    void OnEndDrag(Engine::PointerEvent& event) override;

private:
    /// The inventory above it, else the level interface's.
    InventoryUI* Inventory() const;
    /// The pointer in the parent's rectangle; false when the icon is in no canvas.
    bool PointerInParent(Engine::Vector2 screen, Engine::Vector2& local) const;

    Engine::Vector3 _startPosition;
    Engine::Vector2 _startAnchored;
    /// Anchored position minus the pointer, in the parent's units, while dragged.
    Engine::Vector2 _grab;
};

} // namespace Oskelle
