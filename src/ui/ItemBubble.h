#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace Engine
{
class SpriteRenderer;
} // namespace Engine

namespace Oskelle
{

class Connector;
class InventoryUI;
class PropertiesSaver;

/// A thought or speech bubble over a character showing an item icon, an animated picture (its saver's "show"
/// snapshot) or an item taken from the inventory, optionally behind a light-bulb cue tapped first
/// (BulbTrigger). An inventory item shown in the bubble goes back to the inventory when the bubble hides.
class ItemBubble : public Engine::Component
{
public:
    Engine::Ref<Engine::GameObject> bubble;
    /// Carries a Connector; holds the icon copy or an inventory item.
    Engine::Ref<Engine::GameObject> item;
    /// Frame of the animated picture.
    Engine::Ref<Engine::GameObject> rtSprite;
    /// The light-bulb cue.
    Engine::Ref<Engine::GameObject> bulb;

    static void Bind(Engine::TypeBuilder<ItemBubble>& t);

    void ThinkItem(Engine::SpriteRenderer* icon);
    void TalkItem(Engine::SpriteRenderer* icon);
    void ThinkRT(PropertiesSaver* spawner);
    void TalkRT(PropertiesSaver* spawner);
    /// Shows the held inventory item of connector `con` in the bubble; an empty bubble when it is not held.
    void ThinkHolder(Connector* con);
    /// Force-connects `con` to the bubble's item when that is shown, else to the inventory's connector.
    void ForceConnectHolder(Connector* con);
    void BulbThinkRT(PropertiesSaver* spawner);
    void BulbTalkRT(PropertiesSaver* spawner);
    void BulbThinkItem(Engine::SpriteRenderer* icon);
    /// Shows what the bulb stands for: the remembered picture, then the remembered icon.
    void BulbTrigger();
    void Hide();

    void Start() override;

private:
    void ShowItem(Engine::SpriteRenderer* icon);
    void ShowRT(PropertiesSaver* spawner);
    void ShowBulb(PropertiesSaver* spawner, int type);
    Connector* ItemConnector() const;
    /// The level interface's inventory, or null.
    static InventoryUI* Inventory();
    /// Pairs `con` with the inventory's own connector and schedules the inventory's schedule trigger.
    static void BackToInventory(Connector* con);

    /// 0 think, 1 talk; nothing reads it.
    std::int32_t _type = 0;
    Engine::Ref<PropertiesSaver> _rtSaver;
    Engine::Ref<Engine::SpriteRenderer> _bubbleIcon;
};

} // namespace Oskelle
