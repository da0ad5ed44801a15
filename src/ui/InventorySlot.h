#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "engine/world/SceneFile.h"

namespace Oskelle
{

class InventoryItem;

/// One slot of the inventory. Its object carries the Connector that pairs it with a held scene item; the
/// inventory puts an icon made from `itemTemplate` under it while the item shows.
class InventorySlot : public Engine::Component
{
public:
    /// The icon object: an InventoryItem and an Image.
    Engine::AssetRef<Engine::ObjectTemplate> itemTemplate;
    /// The icon in the slot now, or none.
    Engine::Ref<InventoryItem> inventoryItem;

    static void Bind(Engine::TypeBuilder<InventorySlot>& t);
};

} // namespace Oskelle
