/*
 * Drives a character's bubble by switching its objects on and off, with each content call ending
 * in one arrangement and turning the others off. Icons arrive as copies under `item`, pictures
 * come from a saver's snapshot, and inventory items stay themselves and are only paired with the
 * bubble's Connector. The bulb calls store their content in `_rtSaver` or `_bubbleIcon`, and
 * BulbTrigger later replays it through the same Think calls. Hide undoes all of it: the borrowed
 * item goes back first, then the copies are destroyed, then the saver is reset. Start runs Hide,
 * so a bubble begins closed and empty.
 */
#include "ui/ItemBubble.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/Connector.h"
#include "saving/PropertiesSaver.h"
#include "services/Helper.h"
#include "triggers/ScheduleEventTrigger.h"
#include "ui/Canvas.h"
#include "ui/InventoryUI.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ItemBubble);

namespace
{
// An unset or dead reference is skipped, so a bubble may be built without some of its objects.
void Show(const Engine::Ref<Engine::GameObject>& object, bool shown)
{
    if (Engine::GameObject* o = object.Get())
        o->SetActive(shown);
}
} // namespace

void ItemBubble::Bind(Engine::TypeBuilder<ItemBubble>& t)
{
    using B = ItemBubble;
    t.Field("bubble", &B::bubble)
        .Field("item", &B::item)
        .Field("rtSprite", &B::rtSprite)
        .Field("bulb", &B::bulb)
        .Method<Engine::SpriteRenderer*>("ThinkItem", &B::ThinkItem)
        .Method<Engine::SpriteRenderer*>("TalkItem", &B::TalkItem)
        .Method<PropertiesSaver*>("ThinkRT", &B::ThinkRT)
        .Method<PropertiesSaver*>("TalkRT", &B::TalkRT)
        .Method<Connector*>("ThinkHolder", &B::ThinkHolder)
        .Method<Connector*>("ForceConnectHolder", &B::ForceConnectHolder)
        .Method<PropertiesSaver*>("BulbThinkRT", &B::BulbThinkRT)
        .Method<PropertiesSaver*>("BulbTalkRT", &B::BulbTalkRT)
        .Method<Engine::SpriteRenderer*>("BulbThinkItem", &B::BulbThinkItem)
        .Method("BulbTrigger", &B::BulbTrigger)
        .Method("Hide", &B::Hide);
}

// A non-null result also proves that `item` is alive, which ForceConnectHolder relies on when it
// dereferences it.
Connector* ItemBubble::ItemConnector() const
{
    Engine::GameObject* o = item.Get();
    return o ? o->GetComponent<Connector>() : nullptr;
}

InventoryUI* ItemBubble::Inventory()
{
    Canvas* hud = Canvas::GetInstance();
    return hud ? hud->inventoryUI.Get() : nullptr;
}

void ItemBubble::BackToInventory(Connector* con)
{
    InventoryUI* inventory = Inventory();
    if (!con || !inventory)
        return;
    if (Connector* home = inventory->gameObject().GetComponent<Connector>())
        con->ForceConnect(home);
    if (auto* schedule = inventory->gameObject().GetComponent<ScheduleEventTrigger>())
        schedule->Schedule();
}

// A null icon still opens the bubble but leaves `item` as it was. Copies are added next to what
// `item` already holds and stay there until Hide destroys them.
void ItemBubble::ShowItem(Engine::SpriteRenderer* icon)
{
    _bubbleIcon = icon;
    Show(bubble, true);
    if (icon && item)
    {
        if (Engine::GameObject* copy = Helper::CopyToChild(icon->gameObject(), item.Get()->transform()))
            copy->SetActive(true);
        Show(item, true);
    }
    Show(bulb, false);
    Show(rtSprite, false);
}

void ItemBubble::ThinkItem(Engine::SpriteRenderer* icon) { ShowItem(icon); }

void ItemBubble::TalkItem(Engine::SpriteRenderer* icon) { ShowItem(icon); }

// The saver is kept in `_rtSaver` because Hide must later load its "_init" snapshot. A null
// spawner shows the frame alone and leaves nothing to reset.
void ItemBubble::ShowRT(PropertiesSaver* spawner)
{
    _rtSaver = spawner;
    Show(bubble, true);
    Show(rtSprite, true);
    Show(item, false);
    Show(bulb, false);
    if (spawner)
    {
        spawner->gameObject().SetActive(true);
        spawner->Load("show");
    }
}

void ItemBubble::ThinkRT(PropertiesSaver* spawner) { ShowRT(spawner); }

void ItemBubble::TalkRT(PropertiesSaver* spawner) { ShowRT(spawner); }

// The objects are switched before the checks, so each early return leaves the bubble open without
// a newly paired item. `_rtSaver` is not touched, so a picture shown earlier is still reset by
// Hide.
void ItemBubble::ThinkHolder(Connector* con)
{
    Show(bubble, true);
    Show(item, true);
    Show(bulb, false);
    Show(rtSprite, false);
    InventoryUI* inventory = Inventory();
    Connector* mine = ItemConnector();
    if (!con || !inventory || !mine)
        return;
    // Held means that this very connector is in the list, not one of equal name.
    const bool held = std::any_of(inventory->itemsInHolder.begin(), inventory->itemsInHolder.end(),
                                  [con](const Engine::Ref<Connector>& c) { return c.Get() == con; });
    if (!held)
        return;
    con->ForceConnect(mine);
    if (auto* schedule = inventory->gameObject().GetComponent<ScheduleEventTrigger>())
        schedule->Schedule();
}

// The bubble's item counts as shown only if its parents are active too. A missing Connector on it
// also leads to the inventory.
void ItemBubble::ForceConnectHolder(Connector* con)
{
    if (!con)
        return;
    Connector* mine = ItemConnector();
    if (mine && item.Get()->activeInHierarchy())
        con->ForceConnect(mine);
    else if (InventoryUI* inventory = Inventory())
        if (Connector* home = inventory->gameObject().GetComponent<Connector>())
            con->ForceConnect(home);
}

// Clearing `_bubbleIcon` matters: BulbTrigger replays both references, and an old icon would
// replace the picture.
void ItemBubble::ShowBulb(PropertiesSaver* spawner, int type)
{
    Show(bulb, true);
    Show(bubble, false);
    Show(item, false);
    Show(rtSprite, false);
    _rtSaver = spawner;
    _bubbleIcon = nullptr;
    _type = type;
}

void ItemBubble::BulbThinkRT(PropertiesSaver* spawner) { ShowBulb(spawner, 0); }

void ItemBubble::BulbTalkRT(PropertiesSaver* spawner) { ShowBulb(spawner, 1); }

// BulbTrigger runs at once, so a live icon opens the bubble within this call and ShowItem turns
// the bulb off again. With a null icon both references are empty and the bulb stays on.
void ItemBubble::BulbThinkItem(Engine::SpriteRenderer* icon)
{
    Show(bubble, false);
    Show(bulb, true);
    _rtSaver = nullptr;
    _bubbleIcon = icon;
    _type = 0;
    BulbTrigger();
}

// If both references are alive, the icon is what remains, since ShowItem runs last and hides
// `rtSprite`.
void ItemBubble::BulbTrigger()
{
    if (PropertiesSaver* saver = _rtSaver.Get())
        ThinkRT(saver);
    if (Engine::SpriteRenderer* icon = _bubbleIcon.Get())
        ThinkItem(icon);
}

void ItemBubble::Hide()
{
    Connector* mine = ItemConnector();
    Connector* partner = mine ? mine->other.Get() : nullptr;
    if (partner)
        BackToInventory(partner);
    if (Engine::GameObject* holder = item.Get())
    {
        // The partner is read afresh: moving it back may have changed the pair.
        Connector* now = mine ? mine->other.Get() : nullptr;
        // The children are listed first because destroying one while walking by index would shift
        // the rest and skip some.
        std::vector<Engine::GameObject*> children;
        for (std::size_t i = 0; i < holder->childCount(); ++i)
            children.push_back(holder->GetChild(i));
        for (Engine::GameObject* child : children)
        {
            // A child that is still the connector's partner is a real inventory item, not a copy,
            // so it is logged and spared.
            if (now && child == &now->gameObject())
            {
                Engine::Log::Error("Risk!");
                continue;
            }
            Engine::DestroyImmediate(child);
        }
    }
    Show(bubble, false);
    Show(item, false);
    Show(bulb, false);
    Show(rtSprite, false);
    // The reset comes before the references are cleared, as this is the last use of the saver. A
    // second Hide finds none and loads nothing.
    if (PropertiesSaver* saver = _rtSaver.Get())
        saver->Load("_init");
    _rtSaver = nullptr;
    _bubbleIcon = nullptr;
}

void ItemBubble::Start() { Hide(); }

} // namespace Oskelle
