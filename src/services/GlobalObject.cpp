/*
 * Runs the game-wide services from one object that survives scene loads: level progress, scene
 * changes, time freezing, sound, camera shake and calls to and from the native layer. Instance()
 * finds or creates the object and runs Initialize() on it, which must come before level lookups,
 * since those search the level data loaded there. Progress, time scale and volume scalers live in
 * the preference store, so the methods that change them write there and others read them back.
 * Level navigation goes from a name or index to the stored level id, then to the level's data and
 * its scene. Native callbacks arrive through the bridge and are passed on to whichever registered
 * screen is alive.
 */
#include "services/GlobalObject.h"

#include "base/Priorities.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/core/Time.h"
#include "engine/media/Device.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics3D.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneFile.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"
#include "native/NativeBridge.h"
#include "native/NativeCodes.h"
#include "services/Accessibility.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GlobalObject);

namespace
{
/// The held instance; a handle, so a destroyed instance reads as absent.
Engine::Ref<GlobalObject> heldInstance;

// The result tells SetEventId whether there was an animator to receive the value; on false it logs
// a warning.
bool DefaultAnimatorIntegerSetter(Engine::GameObject& object, std::string_view name, int value)
{
    auto* animator = object.GetComponent<Engine::Animator>();
    if (!animator)
        return false;
    animator->SetInteger(name, value);
    return true;
}

GlobalObject::AnimatorIntegerSetter& AnimatorSetter()
{
    // A function-local static is built on first use, so the setter can be replaced or called
    // without depending on the initialization order of other statics.
    static GlobalObject::AnimatorIntegerSetter setter = &DefaultAnimatorIntegerSetter;
    return setter;
}

Engine::World* CurrentWorld()
{
    return Engine::World::Current();
}

/// The scene of the level's resume point; the level's first scene while it has none recorded yet.
const std::string& ResumeScene(const LevelData& data)
{
    return data.currentHistory.sceneName.empty() ? data.launchScene : data.currentHistory.sceneName;
}

/// "0.75" stored under `key` when missing, then the stored value.
float StoredScaler(std::string_view key, float defaultValue)
{
    // Once written, the key exists, so a later change of the default in code does not reach
    // players who already have a stored value.
    if (!Engine::PrefsStore::HasKey(key))
        Engine::PrefsStore::SetFloat(key, defaultValue);
    return Engine::PrefsStore::GetFloat(key, defaultValue);
}

// Returns null after logging when the clip cannot be loaded, and callers react differently:
// PlayBGM keeps the current music, while PlayEffect leaves its player without a clip. The static
// cast relies on the loader having been asked for exactly this type.
std::shared_ptr<const Engine::AudioClip> LoadSound(std::string_view name)
{
    std::string error;
    auto clip = Engine::Assets::LoadErased(typeid(Engine::AudioClip), "Sounds/" + std::string(name), &error);
    if (!clip)
    {
        Engine::Log::Warning("No sound clip '{}': {}", name, error);
        return nullptr;
    }
    return std::static_pointer_cast<const Engine::AudioClip>(clip);
}

std::string_view NameOf(NativeScreen kind)
{
    switch (kind)
    {
    case NativeScreen::StartUp:
        return "StartUp";
    case NativeScreen::HomeScene:
        return "HomeScene";
    case NativeScreen::GameOver:
        return "GameOver";
    case NativeScreen::GameMenu:
        return "GameMenu";
    }
    return "";
}
} // namespace

// Makes the operations callable by name. Template arguments such as Method<int> pick one overload
// where several share a name, as with LoadLevel. Methods with more parameters than a call can
// carry go through lambdas that fix the rest: PlayBGM by name loops without a fade, and
// ShakeCamera lasts half a second. The chapter type is clamped before the cast, so 7 becomes 2 and
// -1 becomes 0.
void GlobalObject::Bind(Engine::TypeBuilder<GlobalObject>& t)
{
    t.Base<PausableBehaviour>()
        .Field("levelNames", &GlobalObject::levelNames)
        .Field("musicOn", &GlobalObject::musicOn)
        .Field("currentLevelScene", &GlobalObject::currentLevelScene)
        .Method("NextChapter", &GlobalObject::NextChapter)
        .Method("PreviousChapter", &GlobalObject::PreviousChapter)
        .Method("Continue", &GlobalObject::Continue)
        .Method("LoadCurrentLevel", &GlobalObject::LoadCurrentLevel)
        .Method("GameOver", &GlobalObject::GameOver)
        .Method("ReplayFromDefault", &GlobalObject::ReplayFromDefault)
        .Method("ResetAllGameData", &GlobalObject::ResetAllGameData)
        .Method("DreamEnter", &GlobalObject::DreamEnter)
        .Method<std::string>("DreamContinue", &GlobalObject::DreamContinue)
        .Method<int>("GoToChapter", &GlobalObject::GoToChapter)
        .Method<int>("UnlockLevel", &GlobalObject::UnlockLevel)
        .Method<int>("LoadLevel", &GlobalObject::LoadLevel)
        .Method<std::string>("LoadLevel", &GlobalObject::LoadLevel)
        .Method<std::string>("LoadScene", &GlobalObject::LoadScene)
        .Method<std::string>("LoadSceneAsync", &GlobalObject::LoadSceneAsync)
        .Function<int>("LoadChapter", [](GlobalObject& g, int type)
                       { g.LoadChapter(static_cast<ChapterType>(std::clamp(type, 0, 2))); })
        .Method("AddFreeze", &GlobalObject::AddFreeze)
        .Method("RemoveFreeze", &GlobalObject::RemoveFreeze)
        .Method("ResetFreeze", &GlobalObject::ResetFreeze)
        .Function<std::string>("PlayBGM",
                               [](GlobalObject& g, const std::string& name) { g.PlayBGM(name, true, false, 1); })
        .Method("PlayBGMFallBack", &GlobalObject::PlayBGMFallBack)
        .Function<bool>("StopBGM", [](GlobalObject& g, bool fadeout) { g.StopBGM(fadeout, 1); })
        .Method("pauseBGM", &GlobalObject::pauseBGM)
        .Method("resumeBGM", &GlobalObject::resumeBGM)
        .Method<float>("SetBGMVolume", &GlobalObject::SetBGMVolume)
        .Method<float>("SetSFXVolume", &GlobalObject::SetSFXVolume)
        .Method<float>("SetBGMScaler", &GlobalObject::SetBGMScaler)
        .Method<float>("SetSFXScaler", &GlobalObject::SetSFXScaler)
        .Method<float>("SetVoiceScaler", &GlobalObject::SetVoiceScaler)
        .Method<float>("ApplyBGMScaler", &GlobalObject::ApplyBGMScaler)
        .Method<float>("ApplySFXScaler", &GlobalObject::ApplySFXScaler)
        .Method<float>("ApplyVoiceScaler", &GlobalObject::ApplyVoiceScaler)
        .Function<std::string>("PlayEffect", [](GlobalObject& g, const std::string& name) { g.PlayEffect(name, 1); })
        .Method("StopEffect", &GlobalObject::StopEffect)
        .Method("pauseEffect", &GlobalObject::pauseEffect)
        .Method("resumeEffect", &GlobalObject::resumeEffect)
        .Method("StopVoice", &GlobalObject::StopVoice)
        .Method("ShowScore", &GlobalObject::ShowScore)
        .Function<int>("ShakeCamera", [](GlobalObject& g, int times) { g.ShakeCamera(times, 0.5f); })
        .Priority(Priorities::GlobalObject);
}

// Looks in order at the held handle, the kept scene, the loaded scenes, and finally creates an
// object. The result is null only when there is no current world. The search runs again after the
// held instance has been destroyed, so a call during shutdown can create a new one; use
// HasInstance() to ask without that effect.
GlobalObject* GlobalObject::Instance()
{
    Engine::World* world = CurrentWorld();
    if (!world)
        return nullptr;
    if (GlobalObject* held = heldInstance.Get())
        return held;
    GlobalObject* found = nullptr;
    auto look = [&](Engine::GameObject& o)
    {
        // The visit goes on after a match, so this test makes the first object found win.
        if (!found)
            found = o.GetComponent<GlobalObject>();
    };
    world->scenes().keptScene().VisitObjects(look);
    for (std::size_t i = 0; i < world->scenes().sceneCount() && !found; ++i)
        world->scenes().GetSceneAt(i)->VisitObjects(look);
    if (!found)
    {
        // Without an active scene the object is created directly in the kept scene.
        Engine::Scene* scene = world->scenes().activeScene();
        if (!scene)
            scene = &world->scenes().keptScene();
        found = &scene->CreateObject("GlobalObject").AddComponent<GlobalObject>();
    }
    Engine::KeepAcrossLoads(found->gameObject());
    // The handle is set before Initialize() so that a call to Instance() made during
    // initialization returns this object and does not start a second search and initialization.
    heldInstance = Engine::Ref<GlobalObject>(found);
    found->Initialize();
    return found;
}

bool GlobalObject::HasInstance()
{
    return heldInstance.IsAlive();
}

// The order of the steps matters. Level data is loaded first because a first launch resets it, the
// localization manager exists before ResetStoredData() because that sets the language, and the
// stored defaults are in place before the resolution and the volume scalers are read.
void GlobalObject::Initialize()
{
    for (const std::string& name : levelNames)
    {
        std::string error;
        // A level without an asset is skipped, so positions in _levelDataList can differ from
        // those in levelNames. That is why lookups go by name.
        if (auto asset = Engine::Assets::LoadMutable<LevelData>("SceneData/" + name, &error))
            _levelDataList.push_back(std::move(asset));
        else
            Engine::Log::Warning("LevelData with name '" + name + "' not found in Resources/SceneData.");
    }
    Engine::Log::Info("Loaded {} LevelData assets.", _levelDataList.size());

    Engine::Screen::SetSleepAllowed(false);

    localizationManager = std::make_unique<LocalizationManager>();
    // The shared instance is a plain pointer, while ownership stays with this object until
    // OnDestroy().
    LocalizationManager::SetInstance(localizationManager.get());

    // A missing or different version wipes the stored preferences. The key test covers the case in
    // which the current version equals the fallback text, which the comparison alone would take
    // for a match.
    if (Engine::PrefsStore::GetString("Version", "") != _currentVersion || !Engine::PrefsStore::HasKey("Version"))
        ResetStoredData();

    // ResetStoredData() stores "yes" here, so a wipe above is followed in the same start by the
    // tutorial being switched on and the level data being reset.
    if (Engine::PrefsStore::GetString("FirstLaunch") == "yes")
    {
        tutorialOn = true;
        ResetAllGameData();
    }
    else
        tutorialOn = false;

    // After a wipe this repeats what ResetStoredData() did; on other starts it is the first time
    // the language is set.
    InitializeLanguage();

    // The stored resolution, in the stored display mode: a player who chose a window keeps it on the next launch.
    if (!SetQuality(Engine::PrefsStore::GetString("Quality"), Engine::PrefsStore::GetString("Display") != "Window"))
        Engine::Log::Warning("Stored \"Quality\" '{}' is not a resolution; the screen keeps its size.",
                             Engine::PrefsStore::GetString("Quality"));
    Accessibility::Apply();

    BGMScaler = StoredScaler("BGMScaler", 1.0f);
    SFXScaler = StoredScaler("SFXScaler", 0.75f);
    VoiceScaler = StoredScaler("VoiceScaler", 0.75f);
    // Music, effects and voice get a source each, so that one can change clip or volume without
    // disturbing the others. The loop fills the handles through pointers to the members.
    for (auto* player : {&_audioBGM, &_audioEffect, &_voice})
    {
        auto& source = gameObject().AddComponent<Engine::AudioSource>();
        source.playOnAwake = false;
        *player = Engine::Ref<Engine::AudioSource>(&source);
    }
    // The voice source gets no volume here because PlayVoice() sets it with every clip it plays.
    _audioBGM->SetVolume(BGMScaler);
    _audioEffect->SetVolume(SFXScaler);
    // Fills the cache that PlayBGM() searches by name, so the first request for this clip needs no
    // load.
    audioClipDict.clear();
    if (auto clip = LoadSound("LevelBegin"))
        audioClipDict.emplace("LevelBegin", std::move(clip));

    // NotifySucceed() and ShowScore() reach the overlay through this handle. If the template
    // cannot be loaded or instantiated, the handle stays empty and those methods log a warning.
    if (auto canvas = Engine::Assets::Load<Engine::ObjectTemplate>("GlobalCanvas"))
        if (Engine::GameObject* made = CurrentWorld()->Instantiate(*canvas))
        {
            Engine::KeepAcrossLoads(*made);
            globalCanvas = Engine::Ref<Engine::GameObject>(made);
        }

    if (nIsFeatrueEnable(NativeFeature::Test))
        Engine::PrefsStore::SetString("EnableTestUI", "yes");

    // Native callbacks are delivered by name to this object's operations.
    NativeBridge& bridge = NativeBridge::Main();
    using Handler = void (GlobalObject::*)(std::string_view);
    // Pairs callback names with member functions of one signature, so a new callback needs a row
    // here and a handler. OnDestroy() removes the names listed in NativeCallback::All, so the name
    // must be there too.
    const std::pair<std::string_view, Handler> callbacks[] = {
        {NativeCallback::RewardDidOpen, &GlobalObject::onNativeRewardDidOpen},
        {NativeCallback::RewardDidClose, &GlobalObject::onNativeRewardDidClose},
        {NativeCallback::InterstialDidOpen, &GlobalObject::onNativeInterstialDidOpen},
        {NativeCallback::InterstialDidClose, &GlobalObject::onNativeInterstialDidClose},
        {NativeCallback::GetCoinDidClose, &GlobalObject::onNativeGetCoinDidClose},
        {NativeCallback::UseCoinDidClose, &GlobalObject::onNativeUseCoinDidClose},
        {NativeCallback::PolicyDidAgree, &GlobalObject::onNativePolicyDidAgree},
    };
    // The lambda holds a handle instead of a bare pointer, so a callback arriving after the object
    // is destroyed does nothing. The handler is copied into the lambda because the table is local
    // and is gone by then.
    for (const auto& [name, handler] : callbacks)
        bridge.On(name,
                  [self = Engine::Ref<GlobalObject>(this), handler = handler](std::string_view text)
                  {
                      if (GlobalObject* g = self.Get())
                          (g->*handler)(text);
                  });
}

// Wipes the preferences and writes the defaults of a first launch. The level data assets are not
// reset here; Initialize() does that when it sees the "FirstLaunch" value stored below.
void GlobalObject::ResetStoredData()
{
    using Engine::PrefsStore;
    // This also removes the chosen language and the accessibility settings. They are not written
    // again below, so the settings read as their defaults and InitializeLanguage() finds no stored
    // choice.
    PrefsStore::DeleteAll();
    PrefsStore::Save();
    PrefsStore::SetString("Version", _currentVersion);
    PrefsStore::SetString("FirstLaunch", "yes");
    PrefsStore::SetInt(kCurrentLevelId, 0);
    PrefsStore::SetString("Conversation", "yes");
    PrefsStore::SetString("DisplayUI", "yes");
    PrefsStore::SetString("EnableUmeng", "yes");
    PrefsStore::SetFloat("TimeScale", 1.0f);
    // There may be no world or no active scene at this point; the previous scene name is then
    // stored as empty text.
    Engine::Scene* active = CurrentWorld() ? CurrentWorld()->scenes().activeScene() : nullptr;
    PrefsStore::SetString("PreviousSceneName", active ? active->name() : "");
    PrefsStore::SetString("EnableTestUI", "false");
    PrefsStore::SetString("kTutorialStartShonw", "no");
    PrefsStore::SetString("Difficulty Lock X", "false");
    PrefsStore::SetString("Difficulty Lock K", "false");
    PrefsStore::SetString("Display", "FullScreen");
    PrefsStore::SetString("CurrentLeveTask", "DemoTask");
    PrefsStore::SetFloat("BGMScaler", 1.0f);
    PrefsStore::SetFloat("SFXScaler", 0.75f);
    PrefsStore::SetFloat("VoiceScaler", 0.75f);
    Engine::PixelSize display = Engine::Screen::displaySize();
    // Written in the form that SetQuality() parses on the next read: a display of 1920 by 1080 is
    // stored as "1920x1080".
    PrefsStore::SetString("Quality", std::to_string(display.width) + "x" + std::to_string(display.height));
    ApplyResolution(display.width, display.height);
    InitializeLanguage();
}

void GlobalObject::InitializeLanguage()
{
    Engine::SystemLanguage system = Engine::Device::systemLanguage();
    Engine::Log::Info(std::string("Set Current System Language: ") + Engine::SystemLanguageName(system));
    LocalizationManager::eSupportLanguage language = LocalizationManager::English;
    // Chinese without a stated script counts as simplified. Languages other than Chinese keep the
    // English set above, so a French system starts in English.
    if (system == Engine::SystemLanguage::Chinese || system == Engine::SystemLanguage::ChineseSimplified)
        language = LocalizationManager::SimpleChinese;
    else if (system == Engine::SystemLanguage::ChineseTraditional)
        language = LocalizationManager::TraditionalChinese;
    if (!localizationManager)
        return;
    // The language a player chose is kept across launches; until one is stored (a first launch, or after a
    // reset of stored data) the game follows the system's language.
    if (Engine::PrefsStore::HasKey("Language"))
        localizationManager->InitializeFromStorage();
    else
        localizationManager->Initialize(language);
}

// Returns false and leaves the screen alone when the text does not parse as a size. Nothing is
// stored here, so a caller that wants the choice to last must write "Quality" itself.
bool GlobalObject::SetQuality(std::string_view quality, bool fullScreen)
{
    const std::optional<Engine::PixelSize> size = Engine::PixelSize::FromText(quality);
    if (!size)
        return false;
    Engine::Screen::SetResolution(size->width, size->height, fullScreen);
    return true;
}

// Keeps the present size and changes just the mode. Initialize() compares the stored text with
// "Window", and other values mean full screen.
void GlobalObject::SetDisplayMode(bool window)
{
    Engine::PrefsStore::SetString("Display", window ? "Window" : "FullScreen");
    Engine::Screen::SetResolution(Engine::Screen::width(), Engine::Screen::height(), !window);
}

// Sizes of zero or less are ignored. The mode is full screen, which matches the "Display" value
// that ResetStoredData() stores just before calling this.
void GlobalObject::ApplyResolution(int width, int height)
{
    if (width > 0 && height > 0)
        Engine::Screen::SetResolution(width, height, true);
}

// The id is the position in levelNames, so reordering that list changes what a stored level id
// refers to. An unknown name gives -1, and with duplicate names the first position wins.
int GlobalObject::GetLevelId(std::string_view levelName) const
{
    auto it = std::find(levelNames.begin(), levelNames.end(), levelName);
    return it == levelNames.end() ? -1 : static_cast<int>(it - levelNames.begin());
}

// The returned pointer is borrowed from _levelDataList, which keeps ownership. Null means that the
// name is unknown or its asset was not loaded.
LevelData* GlobalObject::GetLevelDataByName(std::string_view name)
{
    Engine::Log::Info("_levelDataList.Count = {}", _levelDataList.size());
    for (const auto& data : _levelDataList)
        if (data->name == name)
            return data.get();
    return nullptr;
}

// The index counts in levelNames, not in the loaded list. If the second of three assets is
// missing, index 2 still gives the third level and index 1 gives null.
LevelData* GlobalObject::GetLevelDataByIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(levelNames.size()))
        return nullptr;
    return GetLevelDataByName(levelNames[static_cast<std::size_t>(index)]);
}

// The id comes straight from the preferences and may lie outside levelNames, so users of it have
// to check the range, as GetCurrentLevelName() and GetLevelDataByIndex() do.
int GlobalObject::GetCurrentLevelId() const
{
    return Engine::PrefsStore::GetInt(kCurrentLevelId, 0);
}

void GlobalObject::SetCurrentLevelId(int currentLevelId)
{
    Engine::PrefsStore::SetInt(kCurrentLevelId, currentLevelId);
}

// An unknown name stores -1, after which GetCurrentLevelData() returns null and
// GetCurrentLevelName() returns empty text.
void GlobalObject::SetCurrentLevel(std::string_view levelName)
{
    SetCurrentLevelId(GetLevelId(levelName));
}

std::string GlobalObject::GetCurrentLevelName() const
{
    int id = GetCurrentLevelId();
    if (id < 0 || id >= static_cast<int>(levelNames.size()))
        return {};
    return levelNames[static_cast<std::size_t>(id)];
}

LevelData* GlobalObject::GetCurrentLevelData()
{
    // By name rather than by position in the found list, so a missing asset does not shift the others.
    return GetLevelDataByIndex(GetCurrentLevelId());
}

// Writes status 0 and saves the level's data at once. An id without level data is ignored.
void GlobalObject::UnlockLevel(int levelID)
{
    if (LevelData* data = GetLevelDataByIndex(levelID))
    {
        data->status = 0;
        data->Save();
    }
}

// Level data that did not load is passed over. The current level goes back to the first one.
void GlobalObject::ResetAllGameData()
{
    for (const std::string& name : levelNames)
        if (LevelData* data = GetLevelDataByName(name))
            data->ResetData();
    SetCurrentLevelId(0);
}

void GlobalObject::ReplayFromDefault()
{
    LevelData* data = GetCurrentLevelData();
    if (!data)
    {
        Engine::Log::Warning("ReplayFromDefault: no level data for the current level id {}", GetCurrentLevelId());
        return;
    }
    // The reset comes before the unlock, so the level ends with status 0 whatever the reset does
    // to it. The data was found through its name in levelNames, so the lookup by name stores the
    // same id again.
    data->ResetData();
    SetCurrentLevel(data->name);
    UnlockLevel(GetCurrentLevelId());
    GoToChapter(GetCurrentLevelId());
}

// Clears pending freezes before the change. Otherwise a freeze added in the old scene would leave
// the new one at time scale 0 if whoever added it is gone. LoadChapter() and GameOver() go to the
// scene manager directly and leave the freeze count as it is.
void GlobalObject::LoadScene(const std::string& scene)
{
    ResetFreeze();
    CurrentWorld()->scenes().LoadScene(scene);
}

void GlobalObject::LoadSceneAsync(const std::string& scene)
{
    ResetFreeze();
    CurrentWorld()->scenes().LoadSceneAsync(scene);
}

// The type is stored before the load is requested, so it is already in place when the chapter
// scene comes up.
void GlobalObject::LoadChapter(ChapterType type)
{
    chapterType = type;
    CurrentWorld()->scenes().LoadScene("GameChapter");
}

void GlobalObject::GameOver()
{
    CurrentWorld()->scenes().LoadScene("GameOver");
}

void GlobalObject::LoadCurrentLevel()
{
    LevelData* data = GetCurrentLevelData();
    if (!data)
    {
        Engine::Log::Warning("LoadCurrentLevel: no level data for the current level id {}", GetCurrentLevelId());
        return;
    }
    LoadScene(ResumeScene(*data));
}

// The id is stored before the data is looked up, so it stays changed even when no level data is
// found and no scene is loaded.
void GlobalObject::LoadLevel(int index)
{
    SetCurrentLevelId(index);
    LoadCurrentLevel();
}

// An unknown name is rejected before the stored id is touched, unlike in SetCurrentLevel().
void GlobalObject::LoadLevel(const std::string& levelName)
{
    int id = GetLevelId(levelName);
    if (id < 0)
    {
        Engine::Log::Error(levelName + " not found");
        return;
    }
    LoadLevel(id);
}

// Ids outside the list lead home and reset the current level to 0. NextChapter() and
// PreviousChapter() rely on this at both ends: with three levels, going on from id 2 asks for 3,
// going back from id 0 asks for -1, and both load "HomeScene".
void GlobalObject::GoToChapter(int levelId)
{
    if (levelId < 0 || levelId >= static_cast<int>(levelNames.size()))
    {
        SetCurrentLevelId(0);
        LoadScene("HomeScene");
        return;
    }
    SetCurrentLevelId(levelId);
    LoadChapter(ChapterType::Begin);
}

void GlobalObject::NextChapter()
{
    GoToChapter(GetCurrentLevelId() + 1);
}

void GlobalObject::PreviousChapter()
{
    GoToChapter(GetCurrentLevelId() - 1);
}

// Levels 0 and 1 continue at their resume scene, loaded asynchronously. From other ids the game
// returns to the home scene with the current level set back to 0.
void GlobalObject::Continue()
{
    int id = GetCurrentLevelId();
    if (id == 0 || id == 1)
    {
        if (LevelData* data = GetCurrentLevelData())
            LoadSceneAsync(ResumeScene(*data));
        else
            Engine::Log::Warning("Continue: no level data for the current level id {}", id);
        return;
    }
    SetCurrentLevelId(0);
    LoadScene("HomeScene");
}

// An empty setter restores the default, so the stored function can be called without a check.
void GlobalObject::SetAnimatorIntegerSetter(AnimatorIntegerSetter setter)
{
    AnimatorSetter() = setter ? std::move(setter) : AnimatorIntegerSetter(&DefaultAnimatorIntegerSetter);
}

// Sets "EventId" on the main camera's object through the replaceable setter. A missing camera or
// animator gives a warning, while a disabled "AnimatorEventTrigger" makes the call do nothing
// without a message. A camera that lacks that component still receives the value.
void GlobalObject::SetEventId(int value)
{
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera)
    {
        Engine::Log::Warning("No main camera for the transition \"EventId\" {}", value);
        return;
    }
    Engine::GameObject& object = camera->gameObject();
    // The camera's transition animation reacts only while its trigger component is enabled.
    if (Engine::Component* trigger = object.GetComponent("AnimatorEventTrigger"))
        if (!trigger->enabled())
            return;
    if (!AnimatorSetter()(object, "EventId", value))
        Engine::Log::Warning("The main camera has no animation player for \"EventId\" {}", value);
}

// Uses up the flag that DreamExit() sets, so event 1 is sent once for an exit and repeated calls
// do nothing. The flag outlives a scene change because this object is kept across loads.
void GlobalObject::DreamEnter()
{
    if (!dreamTrisition)
        return;
    dreamTrisition = false;
    SetEventId(1);
}

// Plays the sound, sets the flag for the next DreamEnter(), sends event 2 and runs the action
// after a delay of 0.1. An empty action is allowed.
void GlobalObject::DreamExit(const std::string& soundName, std::function<void()> action)
{
    PlayEffect(soundName, 1);
    dreamTrisition = true;
    SetEventId(2);
    DelayActionCall(0.1f,
                    [action = std::move(action)]
                    {
                        if (action)
                            action();
                    });
}

// The name goes to DreamExit() and is therefore played as an effect, not as music. The delayed
// action holds a handle because this object may be destroyed before it runs.
void GlobalObject::DreamContinue(const std::string& bgm)
{
    DreamExit(bgm,
              [self = Engine::Ref<GlobalObject>(this)]
              {
                  if (GlobalObject* g = self.Get())
                      g->Continue();
              });
}

// The scale comes from the preferences, not from what was in force before a freeze, so a temporary
// scale set elsewhere is lost here.
void GlobalObject::RestoreTimeScale()
{
    if (Engine::World* world = CurrentWorld())
        world->time().SetTimeScale(Engine::PrefsStore::GetFloat("TimeScale", 1.0f));
}

// Freezes are counted so that several holders can overlap. After two calls, one RemoveFreeze()
// takes the count from 2 to 1 and time stays stopped; the second takes it to 0 and restores the
// scale.
void GlobalObject::AddFreeze()
{
    ++_freezeCount;
    if (_freezeCount > 0)
        CurrentWorld()->time().SetTimeScale(0);
}

void GlobalObject::RemoveFreeze()
{
    int before = _freezeCount;
    _freezeCount = std::max(0, _freezeCount - 1);
    // True when the last freeze goes, and also when there was none: a surplus call leaves the
    // count at 0 and just restores the stored scale.
    if (before - 1 <= 0)
        RestoreTimeScale();
}

void GlobalObject::ResetFreeze()
{
    _freezeCount = 0;
    RestoreTimeScale();
}

// Works beside the freeze count without reading or changing it. A stored scale below 0.001 already
// means stopped time, so the scale is then not written. Music is left alone; just the effect
// player is paused.
void GlobalObject::Pause()
{
    if (Engine::PrefsStore::GetFloat("TimeScale", 1.0f) >= 0.001f)
        CurrentWorld()->time().SetTimeScale(0);
    pauseEffect();
}

void GlobalObject::Resume()
{
    RestoreTimeScale();
    resumeEffect();
}

// The three accessors return null once the source is destroyed, so callers check the result before
// use.
Engine::AudioSource* GlobalObject::audioBGM() const
{
    return _audioBGM.Get();
}
Engine::AudioSource* GlobalObject::audioEffect() const
{
    return _audioEffect.Get();
}
Engine::AudioSource* GlobalObject::voice() const
{
    return _voice.Get();
}

// Switches the music and keeps loaded clips in audioClipDict for later requests. A clip that
// cannot be loaded leaves the current music playing.
void GlobalObject::PlayBGM(const std::string& name, bool loop, bool fadeIn, float duration)
{
    Engine::AudioSource* player = audioBGM();
    if (!player)
        return;
    // "[None]" asks for silence; it needs no clip of that name.
    if (name == "[None]")
    {
        if (!player->clip())
            return;
        // The fade is stopped first because it would otherwise go on writing the volume after it
        // is set below. Clearing the clip lets a later request for the same music start it again,
        // since the comparison by clip name then finds nothing.
        StopRoutine(_bgmFade);
        _bgmFade.Reset();
        player->Stop();
        player->SetVolume(BGMScaler);
        player->SetClip(std::shared_ptr<const Engine::AudioClip>());
        return;
    }
    auto it = audioClipDict.find(name);
    if (it == audioClipDict.end())
    {
        auto clip = LoadSound(name);
        if (!clip)
            return;
        it = audioClipDict.emplace(name, std::move(clip)).first;
    }
    // Asking for the clip already set changes nothing, so scenes that share their music do not
    // restart it. The loop and fade arguments are ignored in that case.
    if (player->clip() && player->clip()->Name() == it->second->Name())
        return;
    player->SetClip(it->second);
    player->SetLoop(loop);
    // The fade routine calls Play() itself, so playback is started here just for the direct case.
    if (!fadeIn)
        player->Play();
    else
        _bgmFade = StartRoutine(coFadeBGM(duration, 1)); // a fade already running goes on beside it
}

void GlobalObject::PlayBGMFallBack()
{
    PlayBGM("YourMorningSmile", true, false, 1);
}

// Stops the remembered fade before starting another, so the two do not write different volumes in
// the same frame. The target is a share of BGMScaler, not an absolute volume.
void GlobalObject::RestartBGMFade(float duration, float v)
{
    StopRoutine(_bgmFade);
    _bgmFade = StartRoutine(coFadeBGM(duration, v));
}

void GlobalObject::FadeBGMVolume(float duration, float v)
{
    if (audioBGM())
        RestartBGMFade(duration, v);
}

void GlobalObject::StopBGM(bool fadeout, float duration)
{
    Engine::AudioSource* player = audioBGM();
    // Without a clip there is nothing to stop, and a fade would call Play() on an empty player.
    if (!player || !player->clip())
        return;
    if (!fadeout)
        player->Stop();
    else
        _bgmFade = StartRoutine(coFadeBGM(duration, 0));
}

// Moves the volume in a straight line from its present value to v times BGMScaler. From 0.2, with
// v 1 and a scaler of 0.8, it passes 0.5 halfway and ends at 0.8. The target is computed once, so
// a scaler changed during the fade does not alter it.
Engine::Routine GlobalObject::coFadeBGM(float duration, float v)
{
    Engine::AudioSource* player = audioBGM();
    if (!player)
        co_return;
    float elapsed = 0;
    float from = player->volume();
    float to = v * BGMScaler;
    player->Play();
    Engine::World* world = CurrentWorld();
    // Each frame advances the fade by the fixed step and not by the real frame time, so its length
    // is a number of frames: a duration of 1 with a step of 0.02 takes about 50 frames at whatever
    // frame rate.
    float step = world ? static_cast<float>(world->time().fixedDeltaTime()) : 0.02f;
    while (elapsed < duration)
    {
        // The player is fetched again in each pass because it may be destroyed while the routine
        // waits.
        if (Engine::AudioSource* p = audioBGM())
            p->SetVolume(from + (to - from) * elapsed / duration);
        elapsed += step;
        co_await Engine::WaitForNextFrame{};
    }
    // The loop stops short of the target, so the exact value is set here. With a duration of 0 the
    // loop is skipped, which avoids the division, and the volume jumps straight to the target.
    if (Engine::AudioSource* p = audioBGM())
        p->SetVolume(to);
}

// The flag also stops the play time counted in Update(), and it changes even when music is
// switched off.
void GlobalObject::pauseBGM()
{
    if (musicOn && audioBGM())
        audioBGM()->Pause();
    _isPlayingGame = false;
}

void GlobalObject::resumeBGM()
{
    if (musicOn && audioBGM())
        audioBGM()->UnPause();
    _isPlayingGame = true;
}

// Here v is a share of the player's scaler: 0.5 with a scaler of 0.8 gives a volume of 0.4.
void GlobalObject::SetBGMVolume(float v)
{
    if (audioBGM())
        audioBGM()->SetVolume(BGMScaler * v);
}

void GlobalObject::SetSFXVolume(float v)
{
    if (audioEffect())
        audioEffect()->SetVolume(SFXScaler * v);
}

// Changes and stores the scaler without touching the volume of the source, which follows at the
// next call that sets it. ApplyBGMScaler() is the form for changes that must be heard at once.
void GlobalObject::SetBGMScaler(float scaler)
{
    BGMScaler = scaler;
    Engine::PrefsStore::SetFloat("BGMScaler", scaler);
}

void GlobalObject::SetSFXScaler(float scaler)
{
    SFXScaler = scaler;
    Engine::PrefsStore::SetFloat("SFXScaler", scaler);
}

void GlobalObject::SetVoiceScaler(float scaler)
{
    VoiceScaler = scaler;
    Engine::PrefsStore::SetFloat("VoiceScaler", scaler);
}

namespace
{
/// A player's present volume carried from the old scaler to the new one: a fade or a designer's level below the
/// scaler keeps its share of it.
void Rescale(Engine::AudioSource* player, float oldScaler, float newScaler)
{
    if (!player)
        return;
    // A volume of 0.4 under a scaler of 0.8 is half, so a new scaler of 0.6 gives 0.3. From an old
    // scaler of 0 no share can be worked out, and the new scaler is taken in full.
    player->SetVolume(oldScaler > 0 ? player->volume() * newScaler / oldScaler : newScaler);
}
} // namespace

void GlobalObject::ApplyBGMScaler(float scaler)
{
    // The old scaler must be read before SetBGMScaler() overwrites it, since Rescale() needs both.
    // The effect and voice versions follow the same order.
    float old = BGMScaler;
    SetBGMScaler(scaler);
    Rescale(audioBGM(), old, BGMScaler);
}

void GlobalObject::ApplySFXScaler(float scaler)
{
    float old = SFXScaler;
    SetSFXScaler(scaler);
    Rescale(audioEffect(), old, SFXScaler);
}

void GlobalObject::ApplyVoiceScaler(float scaler)
{
    float old = VoiceScaler;
    SetVoiceScaler(scaler);
    Rescale(voice(), old, VoiceScaler);
}

// Effects share one player, so a new effect takes the place of the one before. Repeating the same
// name plays the loaded clip again without another load.
void GlobalObject::PlayEffect(const std::string& fileName, float volume)
{
    Engine::AudioSource* player = audioEffect();
    if (!player)
        return;
    if (fileName != curEffectName)
    {
        // The name is remembered even when the load gives null. A repeated request for a missing
        // clip then stays silent and does not search again until another name is played or
        // StopEffect() clears the name.
        player->SetClip(LoadSound(fileName));
        curEffectName = fileName;
    }
    if (player->clip())
        player->Play();
    player->SetVolume(SFXScaler * volume);
}

void GlobalObject::StopEffect()
{
    if (audioEffect())
        audioEffect()->Stop();
    curEffectName.clear();
}

void GlobalObject::pauseEffect()
{
    if (audioEffect())
        audioEffect()->Pause();
}

void GlobalObject::resumeEffect()
{
    if (audioEffect())
        audioEffect()->UnPause();
}

// Cuts off the line being spoken before changing the clip, so voices do not overlap. A null clip
// is accepted and simply leaves the voice silent.
void GlobalObject::PlayVoice(std::shared_ptr<const Engine::AudioClip> clip, float volume)
{
    Engine::AudioSource* player = voice();
    if (!player)
        return;
    if (player->IsPlaying())
        player->Stop();
    player->SetClip(std::move(clip));
    player->SetVolume(VoiceScaler * volume);
    if (player->clip())
        player->Play();
}

void GlobalObject::StopVoice()
{
    if (voice())
        voice()->Stop();
}

// The overlay component is found and called by name, so this code needs no knowledge of its type.
// Name and score travel as one text: "Puzzle" with 120 is sent as "Puzzle:120".
void GlobalObject::NotifySucceed(const std::string& name, int score)
{
    Engine::GameObject* canvas = globalCanvas.Get();
    Engine::Component* component = canvas ? canvas->GetComponent("GlobalCanvas") : nullptr;
    if (!component)
    {
        Engine::Log::Warning("NotifySucceed: no GlobalCanvas component on the global overlay");
        return;
    }
    Engine::Registry::Invoke(*component, "NotifySucceed", Engine::CallArg::Text(name + ":" + std::to_string(score)));
}

void GlobalObject::ShowScore()
{
    Engine::GameObject* canvas = globalCanvas.Get();
    Engine::Component* component = canvas ? canvas->GetComponent("GlobalCanvas") : nullptr;
    if (!component)
    {
        Engine::Log::Warning("ShowScore: no GlobalCanvas component on the global overlay");
        return;
    }
    Engine::Registry::Invoke(*component, "ShowScore");
}

void GlobalObject::ShakeCamera(int times, float duration)
{
    // A second shake during the first would take the displaced camera position as its resting
    // place and leave the camera there, so it is refused.
    if (isShaking)
        return;
    if (!Engine::Camera::main())
    {
        Engine::Log::Warning("ShakeCamera: no main camera");
        return;
    }
    // The flag is set before the routine starts, because the routine clears it itself, also when
    // it ends early.
    isShaking = true;
    StartRoutine(coShakeCamera(times, duration));
}

Engine::Routine GlobalObject::coShakeCamera(int times, float duration)
{
    const float reach = 0.5f * Accessibility::ShakeFactor();
    const Engine::Vector3 offsets[] = {{reach, 0, 0}, {-reach, 0, 0}};
    Engine::Camera* camera = Engine::Camera::main();
    Engine::Ref<Engine::GameObject> cameraObject(camera ? &camera->gameObject() : nullptr);
    if (!cameraObject)
    {
        isShaking = false;
        co_return;
    }
    Engine::Vector3 start = cameraObject->transform().position();
    // With no rounds the loop below does not run; the test just avoids a division by zero.
    float stepTime = times > 0 ? duration / static_cast<float>(times) / 2 : 0;
    for (int round = 0; round < times; ++round)
        for (const Engine::Vector3& offset : offsets)
        {
            // The camera can disappear with its scene while the routine waits. This leaves the
            // inner loop, and the remaining rounds then pass without waiting, so the flag at the
            // end is still cleared.
            if (!cameraObject)
                break;
            // Starting from where the camera is now joins the moves without a jump: the second
            // move runs from about +reach to -reach.
            Engine::Vector3 from = cameraObject->transform().position();
            Engine::Vector3 target = start + offset;
            float elapsed = 0;
            while (elapsed < stepTime && cameraObject)
            {
                float f = std::clamp(elapsed / stepTime, 0.0f, 1.0f);
                cameraObject->transform().SetPosition(from + (target - from) * f);
                elapsed += static_cast<float>(CurrentWorld()->time().deltaTime());
                co_await Engine::WaitForNextFrame{};
            }
        }
    // The last move ends near -reach, so the starting position is set outright.
    if (cameraObject)
        cameraObject->transform().SetPosition(start);
    isShaking = false;
}

// Fractions are cut off, not rounded, and the seconds get no leading zero: 125.7 gives "2:5".
std::string GlobalObject::stringFromSeconds(float seconds)
{
    long minutes = static_cast<long>(seconds / 60);
    long rest = static_cast<long>(seconds - static_cast<float>(minutes) * 60);
    return std::to_string(minutes) + ":" + std::to_string(rest);
}

bool GlobalObject::Object2DHitByTouch(const Engine::GameObject* obj, Engine::Vector2 touchPos)
{
    Engine::Camera* camera = Engine::Camera::main();
    if (!obj || !camera)
        return false;
    Engine::Vector3 world = camera->ScreenToWorldPoint(Engine::Vector3{touchPos.x, touchPos.y, 0});
    // A ray of zero length tests the single point under the touch. Just the one collider reported
    // there is compared, so an object hidden by another collider at that point does not count as
    // hit.
    Engine::RaycastHit2D hit = Engine::Physics2D::Raycast(Engine::Vector2{world.x, world.y}, Engine::Vector2{0, 0});
    Engine::Collider2D* collider = hit.collider.Get();
    return collider && &collider->gameObject() == obj;
}

bool GlobalObject::Object3DHitByTouch(const Engine::GameObject* obj, Engine::Vector2 touchPos)
{
    Engine::Camera* camera = Engine::Camera::main();
    if (!obj || !camera)
        return false;
    // The one hit that the ray reports decides the result; an object is not found if the ray
    // reports a different one.
    Engine::RaycastHit hit = Engine::Physics3D::Raycast(camera->ScreenPointToRay(touchPos));
    return hit && hit.gameObject() == obj;
}

// Scales with distance, from maxScale at the camera to minScale at maxDist and beyond. With the
// object at 5, the camera at -5, maxDist 20 and scales from 0.5 to 1, t is 0.5 and the result
// 0.75. maxDist must be above 0. There is no lower bound on t, so an object behind the camera goes
// past maxScale.
float GlobalObject::p2s(float objZ, float cameraZ, float minScale, float maxScale, float maxDist)
{
    float t = (objZ - cameraZ) / maxDist;
    t = std::min(t, 1.0f);
    return t * minScale + (1 - t) * maxScale;
}

std::shared_ptr<GenericData> GlobalObject::GetEntryData()
{
    return GenericData::Get("EntryData");
}

void GlobalObject::Update()
{
    // Time counts just while the flag is set, which resumeBGM() does and pauseBGM() undoes.
    if (_isPlayingGame)
        _timeElpased += static_cast<float>(time().deltaTime());
}

void GlobalObject::OnApplicationFocus(bool hasFocus)
{
    Engine::AudioSource* player = audioBGM();
    if (!player)
        return;
    if (!hasFocus)
    {
        // Remembers whether music was playing when focus was lost, so that music which was already
        // paused or stopped stays that way when focus returns.
        _isPlaying = player->IsPlaying();
        if (_isPlaying)
            player->Pause();
    }
    else if (_isPlaying)
    {
        player->UnPause();
        _isPlaying = false;
    }
}

void GlobalObject::OnApplicationQuit()
{
    Engine::Destroy(&gameObject());
}

void GlobalObject::OnDestroy()
{
    // Only the held instance takes the callbacks off the bridge. Destroying a duplicate from
    // another scene must not cut off the one in use.
    if (heldInstance.Get() == this)
    {
        heldInstance = {};
        NativeBridge& bridge = NativeBridge::Main();
        for (auto name : NativeCallback::All)
            bridge.Off(name);
    }
    if (localizationManager)
        localizationManager.reset();
}

// This and the other methods with the prefix n pass their call to the native layer of the main
// bridge. nAskForUseCoin() is the one that also changes state here, by adding a freeze.
bool GlobalObject::nIsFeatrueEnable(std::string_view name)
{
    return NativeBridge::Main().Layer().nativeIsFeatrueEnable(name);
}
bool GlobalObject::nIsPlacementReady(std::string_view placement)
{
    return NativeBridge::Main().Layer().nativeIsPlacementReady(placement);
}
void GlobalObject::nShowPolicy()
{
    NativeBridge::Main().Layer().showPolicy("");
}
void GlobalObject::nInitializeSDK()
{
    NativeBridge::Main().Layer().initializeSDK();
}
void GlobalObject::nShowMyBanner()
{
    NativeBridge::Main().Layer().nativeShowMyBanner();
}
void GlobalObject::nShowInterstitial(int type)
{
    NativeBridge::Main().Layer().displayInterstitial(type);
}
void GlobalObject::nAnalyticsLogEvent(std::string_view code)
{
    NativeBridge::Main().Layer().nativeAnalyticsLogEvent(code);
}
void GlobalObject::nMoreClicked()
{
    NativeBridge::Main().Layer().more();
}
void GlobalObject::nShowLeaderboard()
{
    NativeBridge::Main().Layer().nativeShowLeaderboard();
}
void GlobalObject::nShareContent(std::string_view code)
{
    NativeBridge::Main().Layer().nativeShareContent(code);
}
int GlobalObject::nGetUninstallCounts()
{
    return NativeBridge::Main().Layer().nativeGetUninstallCounts();
}
void GlobalObject::nUDSetIntegerForKey(std::string_view key, int value)
{
    NativeBridge::Main().Layer().nativeUDSetIntegerForKey(key, value);
}
int GlobalObject::nUDGetIntegerForKey(std::string_view key)
{
    return NativeBridge::Main().Layer().nativeUDGetIntegerForKey(key);
}
bool GlobalObject::nUDHasKey(std::string_view key)
{
    return NativeBridge::Main().Layer().nativeUDHasKey(key);
}

void GlobalObject::nAskForGetCoin(const std::string& placementId, int count, const std::string& text, int type)
{
    // The four values are packed into one text code because the native call takes a single
    // argument.
    NativeBridge::Main().Layer().nativeAskForGetCoin(CoinRequest{placementId, count, text, type}.Code());
}

void GlobalObject::nAskForUseCoin(const std::string& placementId, int count, const std::string& text, int type)
{
    // Time stops while the question is open. onNativeUseCoinDidClose() removes this freeze, so
    // each request needs its closing callback; without one, time stays stopped until
    // ResetFreeze().
    AddFreeze();
    NativeBridge::Main().Layer().nativeAskForUseCoin(CoinRequest{placementId, count, text, type}.Code());
}

void GlobalObject::onNativeRewardDidOpen(std::string_view)
{
    // Music and effects are switched off by their enabled flag rather than paused, which leaves
    // the pause handling of pauseBGM() and OnApplicationFocus() out of it. The voice player is not
    // touched.
    for (Engine::AudioSource* player : {audioBGM(), audioEffect()})
        if (player)
            player->SetEnabled(false);
}

void GlobalObject::onNativeRewardDidClose(std::string_view)
{
    for (Engine::AudioSource* player : {audioBGM(), audioEffect()})
        if (player)
            player->SetEnabled(true);
}

void GlobalObject::onNativeInterstialDidOpen(std::string_view code)
{
    onNativeRewardDidOpen(code);
}

void GlobalObject::onNativeInterstialDidClose(std::string_view code)
{
    onNativeRewardDidClose(code);
    // The banner is asked for again after an interstitial, provided the native layer reports ads
    // as enabled.
    if (nIsFeatrueEnable(NativeFeature::Ads))
        nShowMyBanner();
}

// Returns a reference so that RegisterScreen() and UnregisterScreen() can assign to the slot. The
// game menu's slot also serves a value outside the listed kinds, so there is a slot to return in
// each case.
Engine::Ref<Engine::Component>& GlobalObject::ScreenSlot(NativeScreen kind)
{
    switch (kind)
    {
    case NativeScreen::StartUp:
        return onNative_Startup;
    case NativeScreen::HomeScene:
        return onNative_HomeScene;
    case NativeScreen::GameOver:
        return onNative_Gameover;
    case NativeScreen::GameMenu:
        break;
    }
    return onNative_GameMenu;
}

// The order of the list is the priority. Slots hold handles, so a destroyed screen reads as absent
// and the next kind is tried.
Engine::Component* GlobalObject::LiveScreen(std::initializer_list<NativeScreen> order)
{
    for (NativeScreen kind : order)
        if (Engine::Component* screen = ScreenSlot(kind).Get())
            return screen;
    return nullptr;
}

// The home screen comes first here, whereas the callback for spent coins prefers the game menu.
// When several screens are alive, just the first one gets the code.
void GlobalObject::onNativeGetCoinDidClose(std::string_view code)
{
    if (Engine::Component* screen =
            LiveScreen({NativeScreen::HomeScene, NativeScreen::GameOver, NativeScreen::GameMenu}))
        Engine::Registry::Invoke(*screen, NativeCallback::GetCoinDidClose, Engine::CallArg::Text(std::string(code)));
    else
        Engine::Log::Warning("onNativeGetCoinDidClose: no screen registered for '{}'", code);
}

void GlobalObject::onNativeUseCoinDidClose(std::string_view code)
{
    // Balances the freeze from nAskForUseCoin(). It comes before the search for a screen so that
    // time resumes even when none is registered.
    RemoveFreeze();
    if (Engine::Component* screen =
            LiveScreen({NativeScreen::GameMenu, NativeScreen::HomeScene, NativeScreen::GameOver}))
        Engine::Registry::Invoke(*screen, NativeCallback::UseCoinDidClose, Engine::CallArg::Text(std::string(code)));
    else
        Engine::Log::Warning("onNativeUseCoinDidClose: no screen registered for '{}'", code);
}

void GlobalObject::onNativePolicyDidAgree(std::string_view)
{
    // The message goes to the screen's object and not to one component, unlike the coin callbacks,
    // which invoke the registered component itself.
    if (Engine::Component* screen = LiveScreen({NativeScreen::StartUp}))
        screen->gameObject().SendMessage(NativeCallback::PolicyDidAgree);
    else
        Engine::Log::Warning("onNativePolicyDidAgree: no start-up screen registered");
}

// A later registration replaces the earlier one of the same kind, and a null screen empties the
// slot.
void GlobalObject::RegisterScreen(NativeScreen kind, Engine::Component* screen)
{
    ScreenSlot(kind) = Engine::Ref<Engine::Component>(screen);
    Engine::Log::Info("Native callbacks of {} go to {}", NameOf(kind), screen ? screen->gameObject().name() : "none");
}

void GlobalObject::UnregisterScreen(NativeScreen kind, const Engine::Component* screen)
{
    Engine::Ref<Engine::Component>& slot = ScreenSlot(kind);
    // Clears the slot just while it still belongs to this screen. If a new screen registers before
    // the old one leaves, the late call from the old one must not remove the new one.
    if (slot.Get() == screen)
        slot = {};
}

} // namespace Oskelle
