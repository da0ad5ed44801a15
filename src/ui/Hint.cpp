/*
 * Runs one hint from start to end: Show remembers an icon and starts the display, AddIconToItem
 * and RecordHint work on that icon, and Hide ends it. The shared state is the remembered icon and
 * a flag that tells whether a hint is showing. Show has to come first, because AddIconToItem and
 * RecordHint return without effect while no icon is remembered.
 */
#include "ui/Hint.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "level/LevelTask.h"
#include "saving/PropertiesSaver.h"
#include "services/Helper.h"
#include "triggers/Spawner.h"
#include "ui/Canvas.h"
#include "ui/GameMenu.h"
#include "values/GameObjectValue.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Hint);

namespace
{
GameMenu* LevelMenu()
{
    Canvas* hud = Canvas::GetInstance();
    return hud ? hud->gameMenu.Get() : nullptr;
}
} // namespace

void Hint::Bind(Engine::TypeBuilder<Hint>& t)
{
    t.Base<PausableBehaviour>()
        .Field("itemRef", &Hint::itemRef)
        .Field("hintTaskTemplate", &Hint::hintTaskTemplate)
        .Method<Engine::GameObject*>("Show", &Hint::Show)
        .Method("AddIconToItem", &Hint::AddIconToItem)
        .Method("Hide", &Hint::Hide)
        .Method("RecordHint", &Hint::RecordHint);
}

void Hint::Start()
{
    if (const Engine::ObjectTemplate* tk = hintTaskTemplate.get())
        if (Engine::GameObject* copy = Helper::CopyToChild(*tk, transform()))
            copy->SetName("[TK]");
}

void Hint::Show(Engine::GameObject* icon)
{
    // Stored before the snapshot and the spawner run, because their call lists may reach
    // AddIconToItem or RecordHint, which read it.
    _shownIcon = icon;
    if (auto* saver = gameObject().GetComponent<PropertiesSaver>())
        saver->Load("show");
    if (auto* spawner = gameObject().GetComponent<Spawner>())
        spawner->Play();
    if (_showing)
        return;
    _showing = true;
    if (GameMenu* menu = LevelMenu())
        menu->RemoveHint();
}

void Hint::AddIconToItem()
{
    Engine::GameObject* icon = _shownIcon.Get();
    GameObjectValue* ref = itemRef.Get();
    Engine::GameObject* item = ref ? ref->gameObjectVar.Get() : nullptr;
    if (!icon || !item)
        return;
    // The pause menu keeps its hint icon inactive, so the copy is switched on explicitly.
    if (Engine::GameObject* copy = Helper::CopyToChild(*icon, item->transform()))
        copy->SetActive(true);
    item->SetActive(true);
}

void Hint::Hide()
{
    // The flag keeps a Hide without a Show from raising the count above what was taken.
    if (GameMenu* menu = LevelMenu(); menu && _showing)
        menu->AddHint();
    _showing = false;
    if (auto* saver = gameObject().GetComponent<PropertiesSaver>())
        saver->Load("_init");
}

void Hint::RecordHint()
{
    Engine::GameObject* icon = _shownIcon.Get();
    const auto* sprite = icon ? icon->GetComponent<Engine::SpriteRenderer>() : nullptr;
    if (!sprite || !sprite->sprite.asset)
        return;
    if (LevelTask* level = LevelTask::GetInstance())
        level->RecordHint(sprite->sprite.asset->Name());
}

} // namespace Oskelle
