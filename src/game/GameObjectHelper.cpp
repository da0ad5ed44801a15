/*
 * Gives scene events one component whose methods forward to whichever part of the game does the
 * work. Calls about scenes, sound, freezing and coins go to the shared `GlobalObject`, while those
 * about the level, its hints or its display first look up the current `LevelTask` or `Canvas` and
 * are dropped when it is absent. Methods that take a `GameObjectValue` return their answer by
 * assigning it to that object, using its `variableName` as the key where one is needed. The
 * component keeps no state of its own here.
 */
#include "game/GameObjectHelper.h"

#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/core/Time.h"
#include "engine/media/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"
#include "level/LevelTask.h"
#include "motion/Connector.h"
#include "native/NativeBridge.h"
#include "services/GlobalObject.h"
#include "services/Helper.h"
#include "services/PlayingCount.h"
#include "triggers/GameObjectList.h"
#include "triggers/TouchEventTrigger.h"
#include "ui/Canvas.h"
#include "ui/GameMenu.h"
#include "ui/Hint.h"
#include "ui/InventoryUI.h"
#include "ui/ItemBubble.h"
#include "values/GameObjectValue.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectHelper);

namespace
{
// `operation` is only used in the log text, so a dropped call can be traced to the method that
// made it. Callers must still test the result for null.
LevelTask* Level(const char* operation)
{
    LevelTask* level = LevelTask::GetInstance();
    if (!level)
        Engine::Log::Error("GameObjectHelper.{} needs a level scene", operation);
    return level;
}

// Same contract as `Level`, but it tests for the `Canvas`, so the two can differ if only one of
// them exists.
Canvas* Hud(const char* operation)
{
    Canvas* hud = Canvas::GetInstance();
    if (!hud)
        Engine::Log::Error("GameObjectHelper.{} needs a level scene", operation);
    return hud;
}

// Null has two causes: no `Canvas`, which is logged, or a `Canvas` with no menu set, which is
// silent.
GameMenu* Menu(const char* operation)
{
    Canvas* hud = Hud(operation);
    return hud ? hud->gameMenu.Get() : nullptr;
}

/// A component on the object the level's controller names in `field`; null, logged, outside a level.
template <typename T> T* OnLevelObject(const char* operation, Engine::Ref<Engine::GameObject> LevelTask::*field)
{
    // The member pointer selects which reference of the level to follow, so one template serves
    // both the hint and the item bubble. An unset reference or an object lacking the component
    // gives null without a log entry.
    LevelTask* level = Level(operation);
    Engine::GameObject* object = level ? (level->*field).Get() : nullptr;
    return object ? object->GetComponent<T>() : nullptr;
}

// A level whose `globalValues` is unset gives null without a message; only a missing level is
// logged.
GameObjectValue* Globals(const char* operation)
{
    LevelTask* level = Level(operation);
    return level ? level->globalValues.Get() : nullptr;
}

// Dereferences the instance without a test, so every method using it requires the `GlobalObject`
// to exist.
GlobalObject& Services() { return *GlobalObject::Instance(); }
} // namespace

void GameObjectHelper::Bind(Engine::TypeBuilder<GameObjectHelper>& t)
{
    using H = GameObjectHelper;
    // `SetupHint` is registered twice under one name; the template argument selects the overload,
    // a sprite or a scene object. The strings repeat the members' spelling exactly, including the
    // unusual ones, and renaming a member does not change its string.
    t.Method<std::string>("LoadSceneAsync", &H::LoadSceneAsync)
        .Method("LoadLatest", &H::LoadLatest)
        .Method("Continue", &H::Continue)
        .Method<std::string>("DreamContinue", &H::DreamContinue)
        .Method<float>("SetTimeScale", &H::SetTimeScale)
        .Method("AddFreeze", &H::AddFreeze)
        .Method("RemoveFreeze", &H::RemoveFreeze)
        .Method("AddPlaying", &H::AddPlaying)
        .Method("RemovePlaying", &H::RemovePlaying)
        .Method("AddFocus", &H::AddFocus)
        .Method("RemoveFocus", &H::RemoveFocus)
        .Method<int>("AddProgress", &H::AddProgress)
        .Method<Engine::AssetRef<Engine::Sprite>>("SetupHint", &H::SetupHint)
        .Method<Engine::GameObject*>("SetupHint", &H::SetupHint)
        .Method("SetupHintNULL", &H::SetupHintNULL)
        .Method("HideHint", &H::HideHint)
        .Method("RecordHint", &H::RecordHint)
        .Method<std::string>("AddFinished", &H::AddFinished)
        .Method<Engine::GameObject*>("AddNote", &H::AddNote)
        .Method("LoadPlayerLastPosition", &H::LoadPlayerLastPosition)
        .Method<TouchEventTrigger*>("AddActiveTouch", &H::AddActiveTouch)
        .Method<TouchEventTrigger*>("RemoveActiveTouch", &H::RemoveActiveTouch)
        .Method("ShowInventoryUI", &H::ShowInventoryUI)
        .Method("HideInventoryUI", &H::HideInventoryUI)
        .Method<Connector*>("ItemBubble_ThinkHolder", &H::ItemBubble_ThinkHolder)
        .Method("ItemBubble_Hide", &H::ItemBubble_Hide)
        .Method("ShakeHead", &H::ShakeHead)
        .Method<std::string>("PlayEffect", &H::PlayEffect)
        .Method("Psudo3DMoveHehe", &H::Psudo3DMoveHehe)
        .Method<std::string>("StopEffect", &H::StopEffect)
        .Method<std::string>("StopBGM", &H::StopBGM)
        .Method<float>("SetBGMVolume", &H::SetBGMVolume)
        .Method<float>("FadeBGMVolume", &H::FadeBGMVolume)
        .Method<GameObjectValue*>("AddGlobal", &H::AddGlobal)
        .Method<GameObjectValue*>("RemoveGlobal", &H::RemoveGlobal)
        .Method<GameObjectValue*>("GetGlobal", &H::GetGlobal)
        .Method<GameObjectValue*>("GetIntegerForKey", &H::GetIntegerForKey)
        .Method<GameObjectValue*>("nGetIntegerForKey", &H::nGetIntegerForKey)
        .Method<GameObjectValue*>("GetIsFeature", &H::GetIsFeature)
        .Method<GameObjectValue*>("GetIsFeatureEnable", &H::GetIsFeatureEnable)
        .Method<GameObjectValue*>("GetIsMobile", &H::GetIsMobile)
        .Method<GameObjectValue*>("GetMacroString", &H::GetMacroString)
        .Method<GameObjectValue*>("GetMacroPlatform", &H::GetMacroPlatform)
        .Method<Engine::GameObject*>("DestoryGameObject", &H::DestoryGameObject)
        .Method<Engine::GameObject*>("DestoryAllChildren", &H::DestoryAllChildren)
        .Method<Engine::GameObject*>("DisableAndDestoryAllChilcdren", &H::DisableAndDestoryAllChilcdren)
        .Method<Engine::AssetRef<Engine::ObjectTemplate>>("CloneToChild", &H::CloneToChild)
        .Method<Engine::Image*>("ManageByDisplayUI", &H::ManageByDisplayUI)
        .Method<std::string>("OpenURL", &H::OpenURL)
        .Method("OnGetCoinClicked", &H::OnGetCoinClicked)
        .Method<std::string>("OnUseCoinClicked", &H::OnUseCoinClicked)
        .Method<std::string>("Log", &H::Log)
        .Method<int>("SetTestLanguage", &H::SetTestLanguage)
        .Method("PauseEditor", &H::PauseEditor)
        .Method<std::string>("UmengLevelStart", &H::UmengLevelStart)
        .Method<std::string>("UmengLevelFinished", &H::UmengLevelFinished);
}

void GameObjectHelper::LoadSceneAsync(const std::string& sceneName) { Services().LoadScene(sceneName); }
void GameObjectHelper::LoadLatest() { Services().LoadCurrentLevel(); }
void GameObjectHelper::Continue() { Services().Continue(); }
void GameObjectHelper::DreamContinue(const std::string& bgm) { Services().DreamContinue(bgm); }

void GameObjectHelper::SetTimeScale(float scale)
{
    Engine::Log::Error("SetTimeScale has been depricated, please use AddFreeze instead!");
    // The stored "TimeScale", or 1 when none is stored, is an upper limit. With 0.5 stored, a
    // request for 1 gives 0.5 and a request for 0 gives 0. The scale is applied even though each
    // call also logs an error.
    world().time().SetTimeScale(std::min(Engine::PrefsStore::GetFloat("TimeScale", 1.0f), scale));
}

void GameObjectHelper::AddFreeze() { Services().AddFreeze(); }
void GameObjectHelper::RemoveFreeze() { Services().RemoveFreeze(); }

// When there is no counter, `Hud` is called only for its log message and its result is dropped. If
// a `Canvas` exists all the same, the call passes without any message.
void GameObjectHelper::AddPlaying()
{
    if (PlayingCount* count = PlayingCount::Instance())
        count->AddPlaying();
    else
        Hud("AddPlaying");
}

// Counterpart of `AddPlaying`, with the same fallback; the count itself is kept by `PlayingCount`.
void GameObjectHelper::RemovePlaying()
{
    if (PlayingCount* count = PlayingCount::Instance())
        count->RemovePlaying();
    else
        Hud("RemovePlaying");
}

// Goes to the `Canvas`, unlike `AddPlaying`, which uses a separate counter.
void GameObjectHelper::AddFocus()
{
    if (Canvas* hud = Hud("AddFocus"))
        hud->AddFocus();
}

void GameObjectHelper::RemoveFocus()
{
    if (Canvas* hud = Hud("RemoveFocus"))
        hud->RemoveFocus();
}

void GameObjectHelper::AddProgress(int p)
{
    if (Canvas* hud = Hud("AddProgress"))
        hud->AddProgress(p);
}

void GameObjectHelper::SetupHint(const Engine::AssetRef<Engine::Sprite>& icon)
{
    if (GameMenu* menu = Menu("SetupHint"))
        menu->SetupHint(icon);
}

void GameObjectHelper::SetupHint(Engine::GameObject* sr)
{
    if (GameMenu* menu = Menu("SetupHint"))
        menu->SetupHint(sr);
}

void GameObjectHelper::SetupHintNULL()
{
    if (GameMenu* menu = Menu("SetupHintNULL"))
        menu->SetupHintNULL();
}

// Reaches the `Hint` through the level's `hint` object, whereas the `SetupHint` methods go through
// the menu of the `Canvas`.
void GameObjectHelper::HideHint()
{
    if (Hint* hint = OnLevelObject<Hint>("HideHint", &LevelTask::hint))
        hint->Hide();
}

void GameObjectHelper::RecordHint()
{
    if (Hint* hint = OnLevelObject<Hint>("RecordHint", &LevelTask::hint))
        hint->RecordHint();
}

// The id is handed to the level's `AddScore`, so finishing a state and scoring it are the same
// call.
void GameObjectHelper::AddFinished(const std::string& stateID)
{
    if (LevelTask* level = Level("AddFinished"))
        level->AddScore(stateID);
}

void GameObjectHelper::AddNote(Engine::GameObject* root)
{
    if (LevelTask* level = Level("AddNote"))
        level->AddNote(root);
}

void GameObjectHelper::LoadPlayerLastPosition()
{
    if (LevelTask* level = Level("LoadPlayerLastPosition"))
        level->LoadPlayerLastPosition();
}

void GameObjectHelper::AddActiveTouch(TouchEventTrigger* c)
{
    if (LevelTask* level = Level("AddActiveTouch"))
        level->AddCurrentTouch(c);
}

void GameObjectHelper::RemoveActiveTouch(TouchEventTrigger* c)
{
    if (LevelTask* level = Level("RemoveActiveTouch"))
        level->RemoveCurrentTouch(c);
}

// Asks for the `Canvas` directly instead of through `Hud`, so outside a level this does nothing
// and logs nothing. `HideInventoryUI` behaves the same way.
void GameObjectHelper::ShowInventoryUI()
{
    if (Canvas* hud = Canvas::GetInstance(); hud && hud->inventoryUI)
        hud->inventoryUI.Get()->ShowUI();
}

void GameObjectHelper::HideInventoryUI()
{
    if (Canvas* hud = Canvas::GetInstance(); hud && hud->inventoryUI)
        hud->inventoryUI.Get()->HideUI();
}

void GameObjectHelper::ItemBubble_ThinkHolder(Connector* item)
{
    if (ItemBubble* bubble = OnLevelObject<ItemBubble>("ItemBubble_ThinkHolder", &LevelTask::itemBubble))
        bubble->ThinkHolder(item);
}

void GameObjectHelper::ItemBubble_Hide()
{
    if (ItemBubble* bubble = OnLevelObject<ItemBubble>("ItemBubble_Hide", &LevelTask::itemBubble))
        bubble->Hide();
}

void GameObjectHelper::ShakeHead()
{
    // Each link may be missing: the level, its player A, or the `GameObjectList` on that player.
    // Only a missing level is logged; otherwise entry 0 of the list is triggered.
    LevelTask* level = Level("ShakeHead");
    Engine::Transform* player = level ? level->GetPlayerA() : nullptr;
    if (GameObjectList* list = player ? player->gameObject().GetComponent<GameObjectList>() : nullptr)
        list->Trigger(0);
}

void GameObjectHelper::PlayEffect(const std::string& name) { Services().PlayEffect(name, 1); }
// Takes no name because the effect is fixed; it follows the same path as `PlayEffect`.
void GameObjectHelper::Psudo3DMoveHehe() { Services().PlayEffect("sfxHehe", 1); }
// The name is ignored here and in `StopBGM`, because the service calls take none. Passing a
// particular effect or track does not limit what is stopped.
void GameObjectHelper::StopEffect(const std::string&) { Services().StopEffect(); }
void GameObjectHelper::StopBGM(const std::string&) { Services().StopBGM(false, 1); }
void GameObjectHelper::SetBGMVolume(float v) { Services().SetBGMVolume(v); }
// The caller chooses only the volume; the first argument is fixed at 2.
void GameObjectHelper::FadeBGMVolume(float v) { Services().FadeBGMVolume(2, v); }

// The list belongs to the level's `globalValues`, so these three methods have an effect only while
// a level is present and that reference is set.
void GameObjectHelper::AddGlobal(GameObjectValue* gov)
{
    if (GameObjectValue* globals = Globals("AddGlobal"))
        globals->AddToList(gov);
}

void GameObjectHelper::RemoveGlobal(GameObjectValue* gov)
{
    if (GameObjectValue* globals = Globals("RemoveGlobal"))
        globals->RemoveFromList(gov);
}

void GameObjectHelper::GetGlobal(GameObjectValue* gov)
{
    if (GameObjectValue* globals = Globals("GetGlobal"))
        globals->GetGlobal(gov);
}

void GameObjectHelper::GetIntegerForKey(GameObjectValue* gov)
{
    if (!gov)
        return;
    // A missing key is first written with the object's own `IntVar`, which therefore acts as the
    // default. With `IntVar` 3 and no key, 3 is stored and assigned; a later object with the same
    // key and `IntVar` 5 also receives 3.
    if (!Engine::PrefsStore::HasKey(gov->variableName))
        Engine::PrefsStore::SetInt(gov->variableName, gov->IntVar);
    gov->AssignInteger(Engine::PrefsStore::GetInt(gov->variableName));
}

void GameObjectHelper::nGetIntegerForKey(GameObjectValue* gov)
{
    if (!gov)
        return;
    // Follows the same steps as `GetIntegerForKey` but on the store behind the services' `nUD`
    // calls, so writing a key through one method does not go through the other's interface.
    if (!Services().nUDHasKey(gov->variableName))
        Services().nUDSetIntegerForKey(gov->variableName, gov->IntVar);
    gov->AssignInteger(Services().nUDGetIntegerForKey(gov->variableName));
}

void GameObjectHelper::GetIsFeature(GameObjectValue* gov)
{
    if (gov)
        gov->AssignBoolean(Services().nIsFeatrueEnable(gov->variableName));
}

// A second registered name for the same query, with the same null handling.
void GameObjectHelper::GetIsFeatureEnable(GameObjectValue* gov) { GetIsFeature(gov); }

// The answer is constant and does not depend on the device.
void GameObjectHelper::GetIsMobile(GameObjectValue* gov)
{
    if (gov)
        gov->AssignBoolean(true);
}

// Assigns the same text whatever `variableName` holds, so the requested name has no influence.
void GameObjectHelper::GetMacroString(GameObjectValue* gov)
{
    if (gov)
        gov->AssignString("UNDEFINED");
}

void GameObjectHelper::GetMacroPlatform(GameObjectValue* gov)
{
    if (gov)
        gov->AssignString(NativeBridge::PlatformName());
}

void GameObjectHelper::DestoryGameObject(Engine::GameObject* obj) { Engine::Destroy(obj); }

void GameObjectHelper::DestoryAllChildren(Engine::GameObject* root)
{
    if (!root)
        return;
    // The index moves on after each `Destroy`, so the loop relies on a destroyed child keeping its
    // place until the loop ends. The root itself is kept.
    for (std::size_t i = 0; i < root->childCount(); ++i)
        Engine::Destroy(root->GetChild(i));
}

void GameObjectHelper::DisableAndDestoryAllChilcdren(Engine::GameObject* parent)
{
    if (!parent)
        return;
    for (std::size_t i = 0; i < parent->childCount(); ++i)
    {
        // Deactivated before it is destroyed, so the child is already switched off when `Destroy`
        // receives it. Both lines look the child up by index, so switching it off must not reorder
        // the children.
        parent->GetChild(i)->SetActive(false);
        Engine::Destroy(parent->GetChild(i));
    }
}

// The copy is placed under this component's own transform, so the object carrying the helper
// decides the parent. An empty template reference does nothing.
void GameObjectHelper::CloneToChild(const Engine::AssetRef<Engine::ObjectTemplate>& prefab)
{
    if (const Engine::ObjectTemplate* t = prefab.get())
        Helper::CopyToChild(*t, transform());
}

void GameObjectHelper::ManageByDisplayUI(Engine::Image* image)
{
    // Only the exact text "yes" leaves the image alone. Otherwise its alpha becomes 0 while the
    // object stays active, and nothing here restores the earlier alpha.
    if (image && Engine::PrefsStore::GetString("DisplayUI") != "yes")
        image->color.a = 0;
}

void GameObjectHelper::OpenURL(const std::string& url) { Engine::Device::OpenURL(url); }

void GameObjectHelper::OnGetCoinClicked()
{
    // The same key is passed as it stands and again through `Helper::L`, so changing it means
    // changing both places.
    Services().nAskForGetCoin("kRewardVideo", 1, Helper::L("kRewardVideo"), 0);
}

// Works like `OnGetCoinClicked`, except that the caller supplies the key, which must suit both
// uses.
void GameObjectHelper::OnUseCoinClicked(const std::string& placementId)
{
    Services().nAskForUseCoin(placementId, 1, Helper::L(placementId), 0);
}

void GameObjectHelper::Log(const std::string& msg) { Engine::Log::Info(msg); }
// This method and the three after it accept their calls and change nothing, so events bound to
// them have no effect.
void GameObjectHelper::SetTestLanguage(int) {}
void GameObjectHelper::PauseEditor() {}
void GameObjectHelper::UmengLevelStart(const std::string&) {}
void GameObjectHelper::UmengLevelFinished(const std::string&) {}

} // namespace Oskelle
