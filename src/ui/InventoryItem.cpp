/*
 * Lets an inventory icon follow the pointer and, on release, asks the inventory what lies under
 * it. Start stores the resting position; OnBeginDrag stores the offset between icon and pointer,
 * OnDrag applies it, and OnEndDrag passes the icon to CheckCollision and fires one of two events
 * by its answer. Nothing here sends the icon back by itself: MoveBack has to be called for that.
 */
#include "ui/InventoryItem.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/Helper.h"
#include "ui/Canvas.h"
#include "ui/InventoryUI.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(InventoryItem);

void InventoryItem::Bind(Engine::TypeBuilder<InventoryItem>& t)
{
    using I = InventoryItem;
    t.Field("iconFileName", &I::iconFileName)
        .Field("tItemName", &I::tItemName)
        .Field("OnStartEventTrigger", &I::OnStartEventTrigger)
        .Field("OnDestroyEventTrigger", &I::OnDestroyEventTrigger)
        .Field("OnOverlapEventTrigger", &I::OnOverlapEventTrigger)
        .Field("OnCancelEventTrigger", &I::OnCancelEventTrigger)
        .Method("MoveBack", &I::MoveBack);
}

void InventoryItem::Start()
{
    // Both positions are kept because MoveBack uses the anchored one for an object with a
    // RectTransform and the local one otherwise.
    _startPosition = transform().localPosition();
    if (const auto* rect = gameObject().GetComponent<Engine::RectTransform>())
        _startAnchored = rect->anchoredPosition;
    if (Engine::Text* name = tItemName.Get())
        name->SetText(Helper::L(iconFileName));
    OnStartEventTrigger.Invoke(this);
}

void InventoryItem::OnDestroy() { OnDestroyEventTrigger.Invoke(this); }

void InventoryItem::MoveBack()
{
    if (auto* rect = gameObject().GetComponent<Engine::RectTransform>())
        rect->SetAnchoredPosition(_startAnchored);
    else
        transform().SetLocalPosition(_startPosition);
}

InventoryUI* InventoryItem::Inventory() const
{
    if (InventoryUI* above = gameObject().GetComponentInParent<InventoryUI>(true))
        return above;
    Canvas* hud = Canvas::GetInstance();
    return hud ? hud->inventoryUI.Get() : nullptr;
}

bool InventoryItem::PointerInParent(Engine::Vector2 screen, Engine::Vector2& local) const
{
    Engine::Transform* parent = transform().parent();
    const auto* parentRect = parent ? parent->GetComponent<Engine::RectTransform>() : nullptr;
    return parentRect && parentRect->ScreenPointToLocalPoint(screen, local);
}

void InventoryItem::OnInitializePotentialDrag(Engine::PointerEvent&) {}

void InventoryItem::OnBeginDrag(Engine::PointerEvent& event)
{
    // With the icon at (100, 40) and the press at (90, 50) the offset is (10, -10); OnDrag with
    // the pointer at (200, 60) then puts the icon at (210, 50).
    Engine::Vector2 local;
    const auto* rect = gameObject().GetComponent<Engine::RectTransform>();
    // From where the press began, so the icon stays under the same point of the finger once the drag starts.
    if (rect && PointerInParent(event.pressPosition, local))
        _grab = rect->anchoredPosition - local;
}

void InventoryItem::OnDrag(Engine::PointerEvent& event)
{
    Engine::Vector2 local;
    auto* rect = gameObject().GetComponent<Engine::RectTransform>();
    if (rect && PointerInParent(event.position, local))
        rect->SetAnchoredPosition(local + _grab);
}

void InventoryItem::OnEndDrag(Engine::PointerEvent&)
{
    InventoryUI* inventory = Inventory();
    if (!inventory)
        return;
    // The reactions to CheckCollision can lead to InventoryUI::Flush, which destroys the slot
    // icons. The Ref tells whether this icon survived; if not, neither event fires, because the
    // event lists are its own members.
    const Engine::Ref<InventoryItem> self = this;
    Engine::GameObject* target = inventory->CheckCollision(this);
    if (!self)
        return;
    if (target)
        OnOverlapEventTrigger.Invoke(this);
    else
        OnCancelEventTrigger.Invoke(this);
}

} // namespace Oskelle
