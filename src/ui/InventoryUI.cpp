/*
 * Keeps the items the player holds and draws one icon per held item into the slots. AddItem and
 * RemoveItem change two records of the same fact, the live connectors in itemsInHolder and the
 * saved holdItems of the level data, and then call Flush. Flush rebuilds the icons from the saved
 * records alone, so they can also be restored when no connector has been added yet. A dropped icon
 * comes back through CheckCollision, which finds the touch target under it and fires its trigger.
 */
#include "ui/InventoryUI.h"

#include "engine/assets/Assets.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "level/LevelTask.h"
#include "level/Task.h"
#include "motion/Connector.h"
#include "services/Helper.h"
#include "triggers/GameObjectList.h"
#include "triggers/GameObjectTrigger.h"
#include "triggers/TouchEventTrigger.h"
#include "ui/InventoryItem.h"
#include "ui/InventorySlot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(InventoryUI);

void InventoryUI::Bind(Engine::TypeBuilder<InventoryUI>& t)
{
    using I = InventoryUI;
    // CheckCollision returns the object it hit, so it is bound through a lambda that drops the
    // result.
    t.Base<PausableBehaviour>()
        .Field("slots", &I::slots)
        .Field("itemsInHolder", &I::itemsInHolder)
        .Field("UI", &I::UI)
        .Field("Holder", &I::Holder)
        .Field("OnAddItem", &I::OnAddItem)
        .Field("OnRemoveItem", &I::OnRemoveItem)
        .Method<Connector*>("AddItem", &I::AddItem)
        .Method<Connector*>("RemoveItem", &I::RemoveItem)
        .Method<Connector*>("AddOther", &I::AddOther)
        .Method<Connector*>("RemoveOther", &I::RemoveOther)
        .Method("Flush", &I::Flush)
        .Method("ShowUI", &I::ShowUI)
        .Method("HideUI", &I::HideUI)
        .Function<InventoryItem*>("CheckCollision", [](I& i, InventoryItem* item) { i.CheckCollision(item); })
        .Method<InventoryItem*>("LoadIcon", &I::LoadIcon);
}

// Turns an object name into a task path: "room_bed_item" splits into "room", "bed" and "item",
// loses the last part and becomes "ROOM/BED". A name without an underscore has just the part that
// is dropped, so it gives an empty path, as a blank name does.
std::string InventoryUI::GetTaskPath(std::string_view input)
{
    if (std::all_of(input.begin(), input.end(), [](unsigned char c) { return std::isspace(c); }))
        return {};
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true)
    {
        const std::size_t at = input.find('_', from);
        parts.emplace_back(input.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            break;
        from = at + 1;
    }
    parts.pop_back();
    std::string path;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            path += '/';
        // ASCII upper case only, the same on every system language.
        for (char c : parts[i])
            path += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return path;
}

// Guards GetTaskPath, which drops the last part of a name unseen: with the "_item" ending that
// part is known to be "item" and not a piece of the path.
bool InventoryUI::HasItemName(const Connector& item)
{
    const std::string& name = item.gameObject().name();
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, "_item") == 0)
        return true;
    Engine::Log::Error("item name " + name + " should end with _item");
    return false;
}

bool InventoryUI::IsHeld(const Connector* item) const
{
    return std::any_of(itemsInHolder.begin(), itemsInHolder.end(),
                       [item](const Engine::Ref<Connector>& c) { return c.Get() == item; });
}

// An item already held is ignored, so a repeated call neither takes a second slot nor fires
// OnAddItem again. Without level data the item is still held and connected, but no record is
// written.
void InventoryUI::AddItem(Connector* newItem)
{
    if (!newItem || IsHeld(newItem) || !HasItemName(*newItem))
        return;

    HoldItem record;
    record.path = GetTaskPath(newItem->gameObject().name());
    if (const auto* sprite = newItem->gameObject().GetComponent<Engine::SpriteRenderer>())
    {
        record.color = sprite->color;
        if (sprite->sprite.asset)
            record.iconfileName = sprite->sprite.asset->Name();
    }
    if (LevelData* data = LevelTask::GetData())
    {
        // The record may already be there from saved data while the connector is new; comparing
        // paths keeps one record per task.
        const bool known = std::any_of(data->holdItems.begin(), data->holdItems.end(),
                                       [&](const HoldItem& h) { return h.path == record.path; });
        if (!known)
        {
            data->holdItems.push_back(record);
            data->Save();
            Engine::Log::Info("Add Holder: " + record.path);
        }
    }

    const Engine::Ref<Connector> item = newItem;
    itemsInHolder.push_back(item);
    // A slot is free here when its Connector has no partner, which is separate from the
    // inventoryItem that Flush looks at. With no free slot the item stays held and recorded, just
    // unconnected.
    Connector* freeSlot = nullptr;
    for (const auto& slot : slots)
        if (InventorySlot* s = slot.Get())
            if (Connector* c = s->gameObject().GetComponent<Connector>(); c && !c->other)
            {
                freeSlot = c;
                break;
            }
    if (freeSlot)
        item.Get()->ForceConnect(freeSlot);
    else
        Engine::Log::Error("Slots is full ");

    // Read again through the Ref, so an item that is gone after connecting is skipped.
    if (Connector* held = item.Get(); held && Holder)
    {
        held->transform().SetParent(Holder.Get(), false);
        held->transform().SetLocalPosition({});
    }
    // Listeners run before the rebuild, so a task state they change already counts when Flush
    // decides which records to keep.
    OnAddItem.Invoke(this);
    Flush();
}

void InventoryUI::RemoveItem(Connector* icon)
{
    if (!icon || !HasItemName(*icon) || !IsHeld(icon))
        return;
    const std::string path = GetTaskPath(icon->gameObject().name());
    if (LevelData* data = LevelTask::GetData())
    {
        // A missing record is no obstacle: the connector is still let go below.
        auto it = std::find_if(data->holdItems.begin(), data->holdItems.end(),
                               [&](const HoldItem& h) { return h.path == path; });
        if (it != data->holdItems.end())
            data->holdItems.erase(it);
        data->Save();
        Engine::Log::Info("Remove Holder: " + path);
    }
    // Taken off the list before Disconnect, so a nested RemoveItem for the same connector stops at
    // the IsHeld check.
    std::erase_if(itemsInHolder, [icon](const Engine::Ref<Connector>& c) { return c.Get() == icon; });
    // The item gives its slot back, so that the slot is free for the next pickup.
    icon->Disconnect();
    OnRemoveItem.Invoke(this);
    Flush();
}

// For callers that have the opposite end of the connection, such as a slot's connector: the item
// is whatever is connected to `con`.
void InventoryUI::AddOther(Connector* con)
{
    if (con && con->other)
        AddItem(con->other.Get());
}

void InventoryUI::RemoveOther(Connector* con)
{
    if (con && con->other)
        RemoveItem(con->other.Get());
}

// Clears every slot, then walks the saved records in order and gives each one still held the first
// empty slot. Calling it again is harmless to the records: the same data and task states give the
// same list.
void InventoryUI::Flush()
{
    if (!LevelData::platform.inPlay)
        return;
    for (const auto& slot : slots)
        if (InventorySlot* s = slot.Get())
        {
            // The reference is reset by hand, so the slot counts as empty in the search below no
            // matter when the destruction takes effect.
            if (InventoryItem* icon = s->inventoryItem.Get())
                Engine::Destroy(&icon->gameObject());
            s->inventoryItem = nullptr;
        }

    LevelData* data = LevelTask::GetData();
    if (!data)
        return;
    std::vector<HoldItem> kept;
    for (const HoldItem& record : data->holdItems)
    {
        const TaskData* task = data->GetTaskDataFromPath(record.path);
        if (!task)
        {
            // An unknown path ends the rebuild here. Icons placed so far stay, and holdItems is
            // neither replaced nor saved, so no record is dropped on this way out.
            Engine::Log::Error("Task path" + record.path + " is not exist for item code " +
                               Engine::JsonRecord::ToJson(record));
            return;
        }
        // The tag only has to contain "hold" somewhere. A record whose task has moved on to
        // another state is left out of `kept` and so disappears from the saved list.
        const TaskData::State* state = LevelData::GetCurrentState(task);
        if (!state || state->tag.find("hold") == std::string::npos)
            continue;
        // Kept before a slot is looked for: with three slots and four held records the fourth gets
        // no icon but stays saved.
        kept.push_back(record);
        auto free = std::find_if(slots.begin(), slots.end(), [](const Engine::Ref<InventorySlot>& s) {
            return s.Get() && !s.Get()->inventoryItem;
        });
        if (free == slots.end())
            continue;
        InventorySlot& slot = *free->Get();
        const Engine::ObjectTemplate* itemTemplate = slot.itemTemplate.get();
        if (!itemTemplate)
        {
            Engine::Log::Error("{}: InventorySlot has no item template", slot.Path());
            continue;
        }
        Engine::GameObject* copy = Helper::CopyToChild(*itemTemplate, slot.transform());
        InventoryItem* icon = copy ? copy->GetComponent<InventoryItem>() : nullptr;
        if (!icon)
        {
            Engine::Log::Error("{}: the item template has no InventoryItem", slot.Path());
            continue;
        }
        // The name must be set before LoadIcon, which loads the sprite by it.
        slot.inventoryItem = icon;
        icon->iconFileName = record.iconfileName;
        LoadIcon(icon);
        if (auto* image = copy->GetComponent<Engine::Image>())
            image->color = record.color;
    }
    // Replaced only after the loop, which iterates over holdItems and holds references into it.
    data->holdItems = std::move(kept);
    data->Save();
}

// Calls nest: from 0, two ShowUI calls give 2, the first HideUI leaves the panel open at 1 and the
// second closes it at 0.
void InventoryUI::ShowUI()
{
    ++_showCount;
    if (_showCount > 0 && UI)
        UI.Get()->SetActive(true);
}

void InventoryUI::HideUI()
{
    --_showCount;
    if (_showCount <= 0)
    {
        // An extra HideUI is not remembered; without the reset the next ShowUI would only climb
        // back to 0 and leave the panel closed.
        _showCount = 0;
        if (UI)
            UI.Get()->SetActive(false);
    }
}

void InventoryUI::LoadIcon(InventoryItem* ii)
{
    if (!ii)
        return;
    std::string error;
    // On failure the image keeps the sprite it had, and Flush still applies the recorded colour.
    auto sprite = Engine::Assets::Load<Engine::Sprite>(ii->iconFileName, &error);
    if (!sprite)
    {
        Engine::Log::Error("Sprite not found in Resources folder: " + ii->iconFileName);
        return;
    }
    if (auto* image = ii->gameObject().GetComponent<Engine::Image>())
        image->SetSprite(Engine::AssetRef<Engine::Sprite>{ii->iconFileName, sprite});
}

// Takes the icon's centre into world space and tests it against the bounds of the active touch
// targets. The first match in list order wins and ends the search, even if it has no trigger to
// fire; null means no target was returned.
Engine::GameObject* InventoryUI::CheckCollision(InventoryItem* inventoryItem)
{
    LevelTask* level = LevelTask::GetInstance();
    if (!inventoryItem || !level)
        return nullptr;

    Engine::Vector2 screen = inventoryItem->transform().position().xy();
    if (const auto* rect = inventoryItem->gameObject().GetComponent<Engine::RectTransform>(); rect && rect->canvas())
    {
        // The midpoint of two opposite corners is the centre: (100, 100) and (180, 160) give (140,
        // 130). An icon outside a canvas uses its transform position instead.
        const auto corners = rect->GetTargetCorners();
        screen = (corners[0] + corners[2]) * 0.5f;
    }
    // The level's own camera goes before the main one; with neither, the screen coordinates are
    // used as world coordinates.
    const Engine::Camera* camera = level->mainCamera ? level->mainCamera.Get() : Engine::Camera::main();
    const Engine::Vector3 pos = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0})
                                       : Engine::Vector3{screen.x, screen.y, 0};

    // A copy: the triggers fired below may change the list.
    const std::vector<Engine::Ref<TouchEventTrigger>> touches = level->currentActiveTouchs;
    for (const auto& ref : touches)
    {
        TouchEventTrigger* touch = ref.Get();
        if (!touch || !touch->isActiveAndEnabled())
            continue;
        const auto* collider = touch->gameObject().GetComponent<Engine::Collider2D>();
        if (!collider)
            continue;
        const Engine::Rect bounds = collider->bounds();
        Engine::Log::Info(fmt::format("pos: ({:.2f}, {:.2f}, {:.2f})", pos.x, pos.y, pos.z));
        Engine::Log::Info(fmt::format("Center: ({:.2f}, {:.2f}), Extents: ({:.2f}, {:.2f})", bounds.center().x,
                                      bounds.center().y, bounds.width / 2, bounds.height / 2));
        if (!bounds.Contains(pos.xy()))
            continue;

        Engine::GameObject& hit = touch->gameObject();
        const Engine::Ref<Engine::GameObject> hitRef = &hit;
        GameObjectTrigger* fired = nullptr;
        // One touch target can stand for several tasks: the list member whose task path equals the
        // icon's sprite name is chosen. If none matches, or the match has no trigger, the trigger
        // on the hit object itself is used.
        if (const auto* list = hit.GetComponent<GameObjectList>())
            for (const auto& member : list->list)
                if (Engine::GameObject* m = member.Get())
                    if (const Task* task = m->GetComponent<Task>(); task && task->GetPath() == inventoryItem->iconFileName)
                    {
                        fired = m->GetComponent<GameObjectTrigger>();
                        break;
                    }
        if (!fired)
            fired = hit.GetComponent<GameObjectTrigger>();
        if (fired)
            fired->Trigger();
        // The trigger may destroy the object it belongs to, so the result is read through the Ref
        // and not taken from `hit`.
        return hitRef.Get();
    }

    // Reached when no target contained the point: entry 0 of the player's list is the reaction to
    // a miss.
    if (Engine::Transform* player = level->GetPlayerA())
        if (GameObjectList* list = player->gameObject().GetComponent<GameObjectList>())
            list->Trigger(0);
    return nullptr;
}

void InventoryUI::Start() { Flush(); }

void InventoryUI::OnEnable()
{
    // Registered under `this`, the key OnDisable removes it by, so a disabled inventory is not
    // rebuilt by a flush of the whole level.
    if (LevelTask* level = LevelTask::GetInstance())
        level->delegateOnFlushAll.Add(this, [self = Engine::Ref<InventoryUI>(this)] {
            if (InventoryUI* i = self.Get())
                i->Flush();
        });
}

void InventoryUI::OnDisable()
{
    if (LevelTask* level = LevelTask::GetInstance())
        level->delegateOnFlushAll.Remove(this);
}

void InventoryUI::LateUpdate()
{
    Engine::Transform* holder = Holder.Get();
    if (!holder)
        return;
    // Repeats on every call what AddItem did once, so a held item that was moved or given another
    // parent returns to the holder's origin. Destroyed items leave empty references, which are
    // skipped.
    for (const auto& ref : itemsInHolder)
        if (Connector* item = ref.Get())
        {
            if (item->transform().parent() != holder)
                item->transform().SetParent(holder, false);
            item->transform().SetLocalPosition({});
        }
}

} // namespace Oskelle
