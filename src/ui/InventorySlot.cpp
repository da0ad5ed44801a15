/*
 * Registers the slot component and binds its icon template and current icon for reflection.
 */
#include "ui/InventorySlot.h"

#include "ui/InventoryItem.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(InventorySlot);

void InventorySlot::Bind(Engine::TypeBuilder<InventorySlot>& t)
{
    t.Field("itemTemplate", &InventorySlot::itemTemplate).Field("inventoryItem", &InventorySlot::inventoryItem);
}

} // namespace Oskelle
