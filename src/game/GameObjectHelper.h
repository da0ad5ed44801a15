#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/world/SceneFile.h"

#include <string>

namespace Engine
{
class Image;
class Sprite;
} // namespace Engine

namespace Oskelle
{

class Connector;
class GameObjectValue;
class TouchEventTrigger;

/// Designers' commands for call lists: each operation forwards to one game-wide service, the level's controller,
/// its interface or the native layer, and that is all it does. No fields, no state. Operations that reach the
/// level's controller or interface log "GameObjectHelper.<operation> needs a level scene" outside a level and do
/// nothing (ShowInventoryUI and HideInventoryUI stay silent).
class GameObjectHelper : public Engine::Component
{
public:
    static void Bind(Engine::TypeBuilder<GameObjectHelper>& t);

    void LoadSceneAsync(const std::string& sceneName);
    void LoadLatest();
    void Continue();
    void DreamContinue(const std::string& bgm);

    /// Logs that it is deprecated, then the global time scale becomes the smaller of the stored "TimeScale" and
    /// `scale`.
    void SetTimeScale(float scale);
    void AddFreeze();
    void RemoveFreeze();
    void AddPlaying();
    void RemovePlaying();
    void AddFocus();
    void RemoveFocus();
    void AddProgress(int p);

    void SetupHint(const Engine::AssetRef<Engine::Sprite>& icon);
    void SetupHint(Engine::GameObject* sr);
    void SetupHintNULL();
    void HideHint();
    void RecordHint();
    void AddFinished(const std::string& stateID);
    void AddNote(Engine::GameObject* root);
    void LoadPlayerLastPosition();
    void AddActiveTouch(TouchEventTrigger* c);
    void RemoveActiveTouch(TouchEventTrigger* c);
    void ShowInventoryUI();
    void HideInventoryUI();
    void ItemBubble_ThinkHolder(Connector* item);
    void ItemBubble_Hide();
    void ShakeHead();

    void PlayEffect(const std::string& name);
    void Psudo3DMoveHehe();
    /// The name is not used.
    void StopEffect(const std::string& name);
    /// Stops the music without a fade; the name is not used.
    void StopBGM(const std::string& name);
    void SetBGMVolume(float v);
    /// Fades the music to v over 2 seconds.
    void FadeBGMVolume(float v);

    void AddGlobal(GameObjectValue* gov);
    void RemoveGlobal(GameObjectValue* gov);
    void GetGlobal(GameObjectValue* gov);
    /// The stored integer named by gov's variableName (stored from gov's IntVar first when missing) into gov.
    void GetIntegerForKey(GameObjectValue* gov);
    /// The same with the native layer's key-value store.
    void nGetIntegerForKey(GameObjectValue* gov);
    /// The native feature switch named by gov's variableName into gov.
    void GetIsFeature(GameObjectValue* gov);
    void GetIsFeatureEnable(GameObjectValue* gov);
    void GetIsMobile(GameObjectValue* gov);
    void GetMacroString(GameObjectValue* gov);
    /// The build's target platform: "Desktop", or "Android" in the Android build.
    void GetMacroPlatform(GameObjectValue* gov);

    void DestoryGameObject(Engine::GameObject* obj);
    void DestoryAllChildren(Engine::GameObject* root);
    void DisableAndDestoryAllChilcdren(Engine::GameObject* parent);
    /// A copy of the template as a child of this object, at local position 0, scale 1, no rotation.
    void CloneToChild(const Engine::AssetRef<Engine::ObjectTemplate>& prefab);
    /// Unless the stored "DisplayUI" is "yes", the image becomes fully transparent.
    void ManageByDisplayUI(Engine::Image* image);
    void OpenURL(const std::string& url);
    /// Asks the native layer for a rewarded coin ("kRewardVideo", one coin, its localized text, type 0).
    void OnGetCoinClicked();
    /// Asks the native layer to spend a coin on `placementId` (one coin, the placement's localized text, type 0);
    /// the game stands still until the answer, which goes to the registered screens ("kRewardHint": the hint).
    void OnUseCoinClicked(const std::string& placementId);
    void Log(const std::string& msg);
    void SetTestLanguage(int id);
    void PauseEditor();
    void UmengLevelStart(const std::string& key);
    void UmengLevelFinished(const std::string& key);
};

} // namespace Oskelle
