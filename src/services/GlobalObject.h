#pragma once

#include "base/PausableBehaviour.h"
#include "engine/world/Routine.h"
#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"
#include "leveldata/LevelData.h"
#include "services/LocalizationManager.h"
#include "values/GenericData.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class AudioClip;
class AudioSource;
} // namespace Engine

namespace Oskelle
{

class LevelTask;

/// The screens that receive native callbacks (the start-up, home, game-over and game-menu screens). A screen
/// registers a component under its kind, and a callback reaches that component through its registered operation
/// of the callback's name, so the screens, on the floors above, need no type known here.
enum class NativeScreen
{
    StartUp,
    HomeScene,
    GameOver,
    GameMenu,
};

/// The one game-wide component: the level list and the current level, the scene flow, the freeze counter
/// and the global time scale, music, effect and voice players, the stored preferences and their reset, the
/// language manager, the global overlay and the calls into the native layer. Made on first use through
/// Instance, kept across scene loads for the run. Main thread only.
class GlobalObject : public PausableBehaviour
{
public:
    /// What the chapter screen shows after LoadChapter.
    enum class ChapterType
    {
        Begin = 0,
        Failed = 1,
        Succeed = 2,
    };

    static constexpr std::string_view kCurrentLevelId = "kCurrentLevelId";

    /// Names of the level data assets ("SceneData/<name>") in play order; a level's id is its index here.
    std::vector<std::string> levelNames{"intro_task", "demo_task", "spacecraft_task"};
    /// True on a first launch; set at start-up.
    bool tutorialOn = true;
    /// While false, pauseBGM and resumeBGM leave the music player alone.
    bool musicOn = true;
    /// Volume factors of the music, effect and voice players (0 to 1), from the preferences at start-up.
    float BGMScaler = 1, SFXScaler = 1, VoiceScaler = 1;
    /// The global overlay made from the object template "GlobalCanvas".
    Engine::Ref<Engine::GameObject> globalCanvas;
    /// The running level scene; written by the level HUD when it starts.
    std::string currentLevelScene;
    /// True between a dream exit and the next dream entry.
    bool dreamTrisition = false;
    bool isShaking = false;
    bool isPaused = false;
    /// The running level's controller; set and cleared by it.
    Engine::Ref<LevelTask> levelTask;
    /// Made at start-up.
    std::unique_ptr<LocalizationManager> localizationManager;
    /// Music clips already loaded, by name.
    std::map<std::string, std::shared_ptr<const Engine::AudioClip>, std::less<>> audioClipDict;
    /// The kind of chapter screen LoadChapter asked for.
    ChapterType chapterType = ChapterType::Begin;

    static void Bind(Engine::TypeBuilder<GlobalObject>& t);

    /// The instance, made on first access with its start-up initialisation; null without a running world.
    static GlobalObject* Instance();
    /// Whether an instance is held and alive, without making one.
    static bool HasInstance();

    int GetLevelCount() const { return static_cast<int>(_levelDataList.size()); }
    /// Index in levelNames, -1 when absent.
    int GetLevelId(std::string_view levelName) const;
    /// First found asset of that name; null when none.
    LevelData* GetLevelDataByName(std::string_view name);
    /// The asset named levelNames[index]; null outside levelNames or when that asset was not found.
    LevelData* GetLevelDataByIndex(int index);
    int GetCurrentLevelId() const;
    void SetCurrentLevelId(int currentLevelId);
    /// Stores GetLevelId(levelName) as the current id.
    void SetCurrentLevel(std::string_view levelName);
    /// Empty for an id outside levelNames.
    std::string GetCurrentLevelName() const;
    /// The current level's asset (by its name); null when not found.
    LevelData* GetCurrentLevelData();
    /// Status 0 (unlocked), whatever it was, saved.
    void UnlockLevel(int levelID);
    /// Every level's data reset in levelNames order, then the current id 0.
    void ResetAllGameData();
    void ReplayFromDefault();

    /// End all freezes, then load at once or in the background.
    void LoadScene(const std::string& scene);
    void LoadSceneAsync(const std::string& scene);
    /// Stores the chapter type and loads "GameChapter"; freezes stay.
    void LoadChapter(ChapterType type);
    void GameOver();
    void LoadCurrentLevel();
    void LoadLevel(int index);
    void LoadLevel(const std::string& levelName);
    void GoToChapter(int levelId);
    void NextChapter();
    void PreviousChapter();
    void Continue();

    /// The main camera's dream transition in ("EventId" 1), after a DreamExit only.
    void DreamEnter();
    /// Plays `soundName` as an effect, starts the main camera's exit animation ("EventId" 2) and calls `action`
    /// 0.1 s of scaled time later.
    void DreamExit(const std::string& soundName, std::function<void()> action);
    void DreamContinue(const std::string& bgm);
    /// Sets an integer animation parameter on an object's animation player; replaceable (tests). The default
    /// sets it on the object's Animator component. False when the object has none.
    using AnimatorIntegerSetter = std::function<bool(Engine::GameObject& object, std::string_view name, int value)>;
    static void SetAnimatorIntegerSetter(AnimatorIntegerSetter setter);

    void AddFreeze();
    void RemoveFreeze();
    void ResetFreeze();
    int freezeCount() const { return _freezeCount; }
    void Pause();
    void Resume();

    /// Music by clip name under "Sounds/"; "[None]" stops it. `duration` in seconds.
    void PlayBGM(const std::string& name, bool loop, bool fadeIn, float duration);
    void PlayBGMFallBack();
    void FadeBGMVolume(float duration, float v);
    void StopBGM(bool fadeout, float duration);
    void pauseBGM();
    void resumeBGM();
    void SetBGMVolume(float v);
    void SetSFXVolume(float v);
    void SetBGMScaler(float scaler);
    void SetSFXScaler(float scaler);
    void SetVoiceScaler(float scaler);
    /// Set…Scaler, and the player's present volume follows at once in proportion (from the scaler itself when
    /// the old one was 0): the options screen's sliders, heard while they move.
    void ApplyBGMScaler(float scaler);
    void ApplySFXScaler(float scaler);
    void ApplyVoiceScaler(float scaler);
    /// Sets the resolution given as "<width>x<height>" (decimal), full screen or windowed; false for any other text.
    bool SetQuality(std::string_view quality, bool fullScreen);
    /// Windowed ("Display" = "Window") or exclusive full screen ("FullScreen") at the present resolution.
    void SetDisplayMode(bool window);
    void PlayEffect(const std::string& fileName, float volume);
    void StopEffect();
    void pauseEffect();
    void resumeEffect();
    void PlayVoice(std::shared_ptr<const Engine::AudioClip> clip, float volume);
    void StopVoice();
    /// The players on this object; null before start-up.
    Engine::AudioSource* audioBGM() const;
    Engine::AudioSource* audioEffect() const;
    Engine::AudioSource* voice() const;

    /// Forwarded to the overlay's "GlobalCanvas" component through its registered operations.
    void NotifySucceed(const std::string& name, int score);
    void ShowScore();
    /// Shakes the main camera `times` times over `duration` seconds of scaled time; nothing while one runs.
    void ShakeCamera(int times, float duration);
    /// "m:s" without leading zeros, fractions dropped.
    static std::string stringFromSeconds(float seconds);
    static bool Object2DHitByTouch(const Engine::GameObject* obj, Engine::Vector2 touchPos);
    static bool Object3DHitByTouch(const Engine::GameObject* obj, Engine::Vector2 touchPos);
    static float p2s(float objZ, float cameraZ, float minScale, float maxScale, float maxDist);
    std::shared_ptr<GenericData> GetEntryData();

    /// Play time in scaled seconds while the music is resumed.
    float timeElapsed() const { return _timeElpased; }
    void timeElapsed(float value) { _timeElpased = value; }
    float totalGameDuration() const { return _totalGameDuration; }

    bool nIsFeatrueEnable(std::string_view name);
    bool nIsPlacementReady(std::string_view placement);
    void nShowPolicy();
    void nInitializeSDK();
    void nShowMyBanner();
    void nShowInterstitial(int type);
    void nAnalyticsLogEvent(std::string_view code);
    void nMoreClicked();
    void nShowLeaderboard();
    void nShareContent(std::string_view code);
    int nGetUninstallCounts();
    void nUDSetIntegerForKey(std::string_view key, int value);
    int nUDGetIntegerForKey(std::string_view key);
    bool nUDHasKey(std::string_view key);
    void nAskForGetCoin(const std::string& placementId, int count, const std::string& text, int type);
    /// Adds one freeze until the answer comes.
    void nAskForUseCoin(const std::string& placementId, int count, const std::string& text, int type);

    void onNativeRewardDidOpen(std::string_view code);
    void onNativeRewardDidClose(std::string_view code);
    void onNativeInterstialDidOpen(std::string_view code);
    void onNativeInterstialDidClose(std::string_view code);
    void onNativeGetCoinDidClose(std::string_view code);
    void onNativeUseCoinDidClose(std::string_view code);
    void onNativePolicyDidAgree(std::string_view code);

    /// Screens register when they start and unregister when destroyed; a destroyed one reads as absent.
    void RegisterScreen(NativeScreen kind, Engine::Component* screen);
    void UnregisterScreen(NativeScreen kind, const Engine::Component* screen);

    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Initialize();
    void ResetStoredData();
    void InitializeLanguage();
    void ApplyResolution(int width, int height);
    void SetEventId(int value);
    /// Time scale to the stored "TimeScale".
    void RestoreTimeScale();
    void RestartBGMFade(float duration, float v);
    Engine::Routine coFadeBGM(float duration, float v);
    Engine::Routine coShakeCamera(int times, float duration);
    Engine::Ref<Engine::Component>& ScreenSlot(NativeScreen kind);
    /// The first registered screen of `order` that is still alive.
    Engine::Component* LiveScreen(std::initializer_list<NativeScreen> order);

    std::vector<std::shared_ptr<LevelData>> _levelDataList;
    Engine::Ref<Engine::AudioSource> _audioBGM, _audioEffect, _voice;
    std::string curEffectName;
    Engine::RoutineRef _bgmFade;
    std::string _currentVersion = "1.0.1";
    int _freezeCount = 0;
    bool _isPlaying = false;
    bool _isPlayingGame = false;
    float _timeElpased = 0;
    float _totalGameDuration = 360;
    Engine::Ref<Engine::Component> onNative_Startup, onNative_HomeScene, onNative_Gameover, onNative_GameMenu;
};

} // namespace Oskelle
