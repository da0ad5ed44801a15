#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class Transform;
} // namespace Engine

namespace Oskelle
{

class Connector;
class InventoryItem;
class InventorySlot;

/// The inventory on the level's interface. A scene item is an object named "<...>_item" with a Connector;
/// picking it up records it in the level data (holdItems) so it survives scene loads, pairs it with a free
/// slot's connector and keeps it under `Holder`. Which items show is the task tree's decision: a held item's
/// icon shows only while its task (the path from its name, GetTaskPath) is in a state tagged "hold", and a
/// rebuild drops the records of the others, so a task leaving "hold" uses the item up.
class InventoryUI : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<InventoryUI>
    {
    };

    /// In order; free slots are taken in this order.
    std::vector<Engine::Ref<InventorySlot>> slots;
    /// The picked-up scene items held now.
    std::vector<Engine::Ref<Connector>> itemsInHolder;
    /// The inventory panel.
    Engine::Ref<Engine::GameObject> UI;
    /// Parent of the held scene items.
    Engine::Ref<Engine::Transform> Holder;
    TriggerEvent OnAddItem;
    TriggerEvent OnRemoveItem;

    static void Bind(Engine::TypeBuilder<InventoryUI>& t);

    /// The task path of an item name: empty for a blank name; else the parts between "_" but the last, in upper
    /// case, joined by "/" ("box_red_key_item" is "BOX/RED/KEY").
    static std::string GetTaskPath(std::string_view input);

    void AddItem(Connector* newItem);
    void RemoveItem(Connector* icon);
    /// AddItem (RemoveItem) of con's partner.
    void AddOther(Connector* con);
    void RemoveOther(Connector* con);
    /// Rebuilds the icons from the level data's held items, in play only.
    void Flush();
    void ShowUI();
    void HideUI();
    /// Uses the icon on the active touch target under it: fires the trigger of the target's list member bound
    /// to the icon's task path, else the target's own trigger, and returns the target's object; with none under
    /// it the first player reacts (its object list's entry 0) and the result is none.
    Engine::GameObject* CheckCollision(InventoryItem* inventoryItem);
    /// The sprite named ii's iconFileName into its image.
    void LoadIcon(InventoryItem* ii);

    int showCount() const { return _showCount; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Keeps held scene items under Holder, after every update of the frame.
    void LateUpdate() override;

private:
    bool IsHeld(const Connector* item) const;
    /// The scene item's name, checked to end with "_item" (logged when it does not).
    static bool HasItemName(const Connector& item);

    int _showCount = 0;
};

} // namespace Oskelle
