/*
 * Drives the GlobalObject singleton through a small world made of temporary assets, stored
 * preferences and empty scenes. The instance reads its stored data and level files when it is
 * first asked for, so a test writes PrefsStore and edits the asset folder before it calls
 * Global(). Frames() then moves the timed work forward: background scene loads, fades, camera
 * shakes and delayed actions. Much of the state is static (asset folder, platform, animator
 * setter, native bridge), so the fixture or the test itself puts it back for the next one.
 */
#include "services/GlobalObject.h"

#include "../engine/audio/AudioTestSupport.h"
#include "../engine/media/MediaTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/PrefsStore.h"
#include "engine/media/Device.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsSubsystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneManager.h"
#include "native/NativeBridge.h"
#include "native/RecordingNativeLayer.h"
#include "services/Accessibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using Engine::PrefsStore;
using Oskelle::GlobalObject;

/// A screen that takes native answers: records what reached it as "<label>:<callback> <text>".
class TestNativeScreen : public Engine::Component
{
public:
    std::string label;
    // The list belongs to all screens together and lives as long as the process, so a test clears
    // it before it counts on the content. The order of entries is the order in which the callbacks
    // arrived.
    static std::vector<std::string>& Heard()
    {
        static std::vector<std::string> heard;
        return heard;
    }
    // Callbacks are found by these names, so they must match the strings given to Deliver(). The
    // policy callback takes no text, which is why its entry is the label and ":policy" alone.
    static void Bind(Engine::TypeBuilder<TestNativeScreen>& t)
    {
        t.Function<std::string>("onNativeGetCoinDidClose", [](TestNativeScreen& s, const std::string& code)
                                { Heard().push_back(s.label + ":get " + code); })
            .Function<std::string>("onNativeUseCoinDidClose", [](TestNativeScreen& s, const std::string& code)
                                   { Heard().push_back(s.label + ":use " + code); })
            .Function("onNativePolicyDidAgree", [](TestNativeScreen& s) { Heard().push_back(s.label + ":policy"); });
    }
};
ENGINE_REGISTER_TYPE(TestNativeScreen);

namespace
{

/// An assets folder of the shipped resources and a few empty scenes the scene flow goes to.
class GlobalObjectTest : public Testing::MediaWorldTest
{
protected:
    // The screen is 160 by 120, and other numbers depend on it: the stored Quality "160x120" and
    // the touch point {80, 60}, which is the centre.
    GlobalObjectTest() : MediaWorldTest(160, 120, true)
    {
        namespace fs = std::filesystem;
        // The copy below makes its target folder but not the parents, so the assets folder has to
        // exist first.
        fs::create_directories(assets);
        // A private copy lets a test delete a level file without touching the shipped resources.
        fs::copy(fs::path(OSKELLE_ASSETS_DIR) / "Resources", assets / "Resources", fs::copy_options::recursive);
        // Each scene gets one camera tagged MainCamera, ten units in front of the origin. The
        // shake, dream and touch tests rely on that tag and position.
        fs::create_directories(assets / "Scenes");
        for (const char* name : {"HomeScene", "GameChapter", "GameOver", "intro_1", "demo_1", "Level2"})
            std::ofstream(assets / "Scenes" / (std::string(name) + ".scene.json"))
                << R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],)"
                << R"("components": [{"type": "Camera"}]}]})";
        Engine::Assets::SetFolder(assets);
        Oskelle::LevelData::platform = {.inPlay = true, .activeSceneName = {}};
    }
    // The instance outlives scene loads, so it is destroyed here by hand. HasInstance() is asked
    // first because Instance() would make a new object during teardown.
    ~GlobalObjectTest() override
    {
        if (GlobalObject* g = GlobalObject::HasInstance() ? GlobalObject::Instance() : nullptr)
            Engine::DestroyImmediate(&g->gameObject());
        // A test's setter captures its local variables by reference, so it must not outlast the
        // test.
        GlobalObject::SetAnimatorIntegerSetter({});
        Oskelle::LevelData::platform = {};
        // The asset folder is a static setting that still points into this test's data, so it goes
        // back to the shipped folder before the next fixture starts.
        Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR);
        Engine::Assets::Clear();
    }

    /// Stored data as a previous run of this version left it.
    static void StoreCurrentVersion()
    {
        // Must run before the first Global(). A stored version other than the current one, such as
        // 1.0.0, makes start-up reset the preferences, and whatever a test had stored would be
        // lost.
        PrefsStore::SetString("Version", "1.0.1");
        PrefsStore::SetString("FirstLaunch", "no");
        PrefsStore::SetFloat("TimeScale", 1.0f);
        PrefsStore::SetString("Quality", "160x120");
    }

    // The first call in a test creates the instance, and with it loads the stored data and levels.
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
    GlobalObject& Global()
    {
        GlobalObject* g = GlobalObject::Instance();
        EXPECT_NE(g, nullptr);
        return *g;
    }
    std::string Active() { return world.scenes().activeScene()->name(); }
    // False both when there is no audio subsystem and when its device did not open; the sound
    // tests skip themselves then.
    bool HasAudio() const { return media.audio && media.audio->isOpen(); }

    std::filesystem::path assets = data.Path() / "assets";
};

TEST_F(GlobalObjectTest, AnOlderStoredVersionResetsEveryKeyAndAllLevelData)
{
    // Set before the instance exists, because the reset derives the Language key from the system
    // locale: zh-TW becomes "TraditionalChinese" in the store, while the log names it
    // "ChineseTraditional".
    Engine::Device::SetSystemLocale("zh-TW");
    PrefsStore::SetString("Version", "1.0.0");
    PrefsStore::SetString("kEmailData", "mail");
    PrefsStore::SetInt(GlobalObject::kCurrentLevelId, 2);
    PrefsStore::SetFloat("SFXScaler", 0.2f);

    GlobalObject& g = Global();

    // This key is not among the defaults written afterwards, so its absence shows that the store
    // was emptied and not just overwritten.
    EXPECT_FALSE(PrefsStore::HasKey("kEmailData"));
    EXPECT_EQ(PrefsStore::GetString("Version"), "1.0.1");
    EXPECT_EQ(PrefsStore::GetString("FirstLaunch"), "yes");
    // The fallback of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(PrefsStore::GetInt(GlobalObject::kCurrentLevelId, -1), 0);
    for (auto [key, value] : {std::pair{"Conversation", "yes"},
                              {"DisplayUI", "yes"},
                              {"EnableUmeng", "yes"},
                              {"EnableTestUI", "false"},
                              {"kTutorialStartShonw", "no"},
                              {"Difficulty Lock X", "false"},
                              {"Difficulty Lock K", "false"},
                              {"Display", "FullScreen"},
                              {"CurrentLeveTask", "DemoTask"},
                              {"Language", "TraditionalChinese"}})
        EXPECT_EQ(PrefsStore::GetString(key), value) << key;
    EXPECT_TRUE(PrefsStore::HasKey("PreviousSceneName"));
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("TimeScale"), 1.0f);
    // The old 0.2 must be gone from the store and from the live member alike, since playing an
    // effect uses the scaler.
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("SFXScaler"), 0.75f);
    EXPECT_FLOAT_EQ(g.SFXScaler, 0.75f);
    // After a reset, Quality comes from the size of the display and not from the 160 by 120 screen
    // of the fixture.
    Engine::PixelSize display = Engine::Screen::displaySize();
    EXPECT_EQ(PrefsStore::GetString("Quality"), std::to_string(display.width) + "x" + std::to_string(display.height));

    EXPECT_TRUE(g.tutorialOn);
    ASSERT_EQ(g.GetLevelCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        Oskelle::LevelData* level = g.GetLevelDataByIndex(i);
        ASSERT_NE(level, nullptr);
        // A reset level has status -1, which differs from the 0 that UnlockLevel() writes.
        EXPECT_EQ(level->status, -1);
        EXPECT_EQ(level->currentHistory.name, "INIT");
    }
    EXPECT_TRUE(log.Has(Engine::Log::Level::Info, "Loaded 3 LevelData assets."));
    EXPECT_TRUE(log.Has(Engine::Log::Level::Info, "Set Current System Language: ChineseTraditional"));
    // The locale is set through a static call and would otherwise carry over into later tests.
    Engine::Device::SetSystemLocale("");
}

TEST_F(GlobalObjectTest, MissingLevelAssetsAreSkippedAndTheOthersKeepTheirIds)
{
    StoreCurrentVersion();
    // Removed before Global(), because the level files are read while the instance is being made.
    std::filesystem::remove(assets / "Resources" / "SceneData" / "demo_task.json");
    GlobalObject& g = Global();
    EXPECT_TRUE(
        log.Has(Engine::Log::Level::Warning, "LevelData with name 'demo_task' not found in Resources/SceneData."));
    EXPECT_EQ(g.GetLevelCount(), 2);
    // Two levels are loaded, so 2 would be past the end as a list position. It still finds
    // spacecraft_task, and id 1, the missing demo_task, gives null instead of its neighbour.
    g.SetCurrentLevelId(2);
    ASSERT_NE(g.GetCurrentLevelData(), nullptr);
    EXPECT_EQ(g.GetCurrentLevelData()->name, "spacecraft_task");
    g.SetCurrentLevelId(1);
    EXPECT_EQ(g.GetCurrentLevelData(), nullptr);
}

TEST_F(GlobalObjectTest, ChapterFlowGoesHomeOutOfRangeAndToTheChapterScreenInRange)
{
    StoreCurrentVersion();
    GlobalObject& g = Global();
    // One row: the level id to start from, the call, then the expected scene and id. With three
    // levels the valid ids are 0 to 2, so NextChapter() from 2 asks for 3, which leads to
    // HomeScene and sets the id to 0. PreviousChapter() from 2 stays in range and opens
    // GameChapter with id 1.
    struct Case
    {
        int from;
        std::function<void(GlobalObject&)> call;
        std::string scene;
        int id;
    };
    const Case cases[] = {
        {1, [](GlobalObject& o) { o.GoToChapter(3); }, "HomeScene", 0},
        {1, [](GlobalObject& o) { o.GoToChapter(-1); }, "HomeScene", 0},
        {2, [](GlobalObject& o) { o.NextChapter(); }, "HomeScene", 0},
        {0, [](GlobalObject& o) { o.NextChapter(); }, "GameChapter", 1},
        {2, [](GlobalObject& o) { o.PreviousChapter(); }, "GameChapter", 1},
        {2, [](GlobalObject& o) { o.Continue(); }, "HomeScene", 0},
    };
    for (const Case& c : cases)
    {
        // Starting from Level2 each time keeps the scene left by the previous row from passing as
        // this row's result.
        world.scenes().LoadScene("Level2");
        g.SetCurrentLevelId(c.from);
        c.call(g);
        EXPECT_EQ(Active(), c.scene) << c.from << " -> " << c.scene;
        EXPECT_EQ(g.GetCurrentLevelId(), c.id);
    }
    EXPECT_EQ(g.chapterType, GlobalObject::ChapterType::Begin);

    // Levels 0 and 1 go on in the background where they were left.
    g.SetCurrentLevelId(0);
    // The freeze is added so that the next check can show Continue() clearing the counter. Without
    // that, the loaded level would start with time stopped.
    g.AddFreeze();
    g.Continue();
    EXPECT_EQ(g.freezeCount(), 0);
    // This load runs in the background, so it needs some frames before the active scene changes,
    // unlike the cases in the table.
    Frames(5);
    EXPECT_EQ(Active(), "intro_1");

    // An unknown name is logged as an error and leaves the current level id as it was.
    g.LoadLevel("no_such_level");
    EXPECT_TRUE(log.Has(Engine::Log::Level::Error, "no_such_level not found"));
    EXPECT_EQ(g.GetCurrentLevelId(), 0);
}

TEST_F(GlobalObjectTest, FreezeCounterRestoresTheStoredTimeScaleWhenTheLastFreezeEnds)
{
    StoreCurrentVersion();
    // Written after StoreCurrentVersion(), which stores 1.0. A value other than 1 shows that the
    // scale comes from the store and not from a constant.
    PrefsStore::SetFloat("TimeScale", 0.5f);
    GlobalObject& g = Global();
    auto scale = [&] { return world.time().timeScale(); };
    // Freezes are counted: two added and one removed leaves one, so time stays at 0. Removing the
    // second brings the count to 0 and the scale back to 0.5.
    g.AddFreeze();
    g.AddFreeze();
    g.RemoveFreeze();
    EXPECT_EQ(scale(), 0);
    g.RemoveFreeze();
    EXPECT_EQ(scale(), 0.5);
    // With no freeze left, another RemoveFreeze() keeps the counter at 0 instead of going
    // negative, and still restores the stored scale.
    world.time().SetTimeScale(0);
    g.RemoveFreeze();
    EXPECT_EQ(g.freezeCount(), 0);
    EXPECT_EQ(scale(), 0.5);

    // Pause() followed by Resume() leaves the count at 1, yet the scale is back at 0.5, so
    // Resume() does not wait for the counter to reach zero.
    g.AddFreeze();
    g.Pause();
    g.Resume();
    EXPECT_EQ(g.freezeCount(), 1);
    EXPECT_EQ(scale(), 0.5);
    // Opening a chapter screen keeps the freeze, while LoadScene() clears it.
    g.LoadChapter(GlobalObject::ChapterType::Failed);
    EXPECT_EQ(g.freezeCount(), 1);
    g.LoadScene("HomeScene");
    EXPECT_EQ(g.freezeCount(), 0);
}

TEST_F(GlobalObjectTest, MusicKeepsThePlayingClipStopsOnNoneAndFadesRestartTheClip)
{
    if (!HasAudio())
        GTEST_SKIP() << "no audio device";
    StoreCurrentVersion();
    GlobalObject& g = Global();
    Engine::AudioSource& music = *g.audioBGM();

    g.PlayBGM("YourMorningSmile", true, false, 1);
    ASSERT_TRUE(music.IsPlaying());
    // Waits until the clip is clearly past its start, so that a restart would show as a smaller
    // time.
    ASSERT_TRUE(Testing::WaitFor([&] { return music.time() > 0.2f; }));
    float playedFor = music.time();
    // Asking for the clip that is already playing must not rewind it, whichever value the third
    // argument has.
    g.PlayBGM("YourMorningSmile", true, false, 1);
    g.PlayBGM("YourMorningSmile", true, true, 1);
    EXPECT_GE(music.time(), playedFor);

    // A name that matches no clip leaves the current music in place.
    g.PlayBGM("NoSuchClip", true, false, 1);
    EXPECT_EQ(music.clip()->Name(), "YourMorningSmile");

    // The scaler applies from the next play, fade or volume change.
    g.SetBGMScaler(0.5f);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("BGMScaler"), 0.5f);

    Frames(10);
    // The fade starts the clip again from the beginning, hence a time below the one noted earlier.
    // It ends at the asked volume times the scaler: 1 x 0.5 = 0.5.
    g.FadeBGMVolume(0.1f, 1);
    EXPECT_LT(music.time(), playedFor);
    Frames(10);
    EXPECT_FLOAT_EQ(music.volume(), 0.5f);

    // Stopping this way fades the volume to 0 but leaves the source playing. It takes the name
    // "[None]" below to stop the source and drop its clip.
    g.StopBGM(true, 0.1f);
    Frames(10);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.volume(), 0.0f);

    g.PlayBGM("[None]", true, false, 1);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.clip());
    EXPECT_FLOAT_EQ(music.volume(), 0.5f);
}

TEST_F(GlobalObjectTest, EffectsAndFocus)
{
    if (!HasAudio())
        GTEST_SKIP() << "no audio device";
    StoreCurrentVersion();
    GlobalObject& g = Global();
    g.PlayEffect("LevelEnd", 0.5f);
    EXPECT_TRUE(g.audioEffect()->IsPlaying());
    // The asked volume times the effect scaler, which is 0.75 here: 0.5 x 0.75 = 0.375.
    EXPECT_FLOAT_EQ(g.audioEffect()->volume(), 0.375f);
    // Unlike music, an unknown effect name clears the clip and silences the source.
    g.PlayEffect("NoSuchEffect", 1);
    EXPECT_FALSE(g.audioEffect()->clip());
    EXPECT_FALSE(g.audioEffect()->IsPlaying());

    // Some music has to be running first, since the focus change pauses and resumes whatever the
    // source plays.
    g.PlayBGMFallBack();
    world.SetApplicationFocus(false);
    EXPECT_TRUE(g.audioBGM()->IsPaused());
    world.SetApplicationFocus(true);
    EXPECT_TRUE(g.audioBGM()->IsPlaying());
}

TEST_F(GlobalObjectTest, ASecondShakeWhileOneRunsIsIgnoredAndTheCameraGoesBack)
{
    StoreCurrentVersion();
    // The scene is loaded first because the shake needs its main camera, and the reference taken
    // below must belong to that scene.
    world.scenes().LoadScene("HomeScene");
    Frames(1);
    GlobalObject& g = Global();
    Engine::Transform& camera = Engine::Camera::main()->transform();
    g.ShakeCamera(2, 0.4f);
    EXPECT_TRUE(g.isShaking);
    Frames(3);
    // Copied in the middle of the shake to prove that the camera did move; otherwise the final
    // check would also pass with no shake at all.
    Engine::Vector3 during = camera.position();
    // Far larger and longer than the first. Had it been accepted, the shake would still be running
    // after the 30 frames.
    g.ShakeCamera(10, 10);
    Frames(30);
    EXPECT_FALSE(g.isShaking);
    EXPECT_NE(during.x, 0);
    EXPECT_EQ(camera.position().x, 0);
    EXPECT_EQ(camera.position().z, -10);
}

// A reduced shake keeps its rhythm over a fifth of the distance.
TEST_F(GlobalObjectTest, AReducedShakeMovesTheCameraAFifthAsFar)
{
    StoreCurrentVersion();
    world.scenes().LoadScene("HomeScene");
    Frames(1);
    GlobalObject& g = Global();
    Engine::Transform& camera = Engine::Camera::main()->transform();
    for (bool reduced : {false, true})
    {
        Oskelle::Accessibility::SetReducedShake(reduced);
        float widest = 0;
        g.ShakeCamera(1, 0.4f);
        // Samples the position before each frame and keeps the largest offset. The 30 frames also
        // let the full shake end, because a second one is ignored while the first still runs.
        for (int i = 0; i < 30; ++i, Frames(1))
            widest = std::max(widest, std::abs(camera.position().x));
        // A strength of 1 reaches 0.5 units to the side, and a reduced one 0.5 / 5 = 0.1. The
        // tolerance allows for frames that miss the exact peak.
        EXPECT_NEAR(widest, reduced ? 0.1f : 0.5f, 0.02f) << (reduced ? "reduced" : "full");
    }
}

// The language a player chose is kept on the next launch, whatever the system's; the display mode too.
TEST_F(GlobalObjectTest, AStoredLanguageAndDisplayModeAreKeptAtStartUp)
{
    StoreCurrentVersion();
    // The system language differs from the stored one on purpose, so the checks can tell which of
    // the two won.
    Engine::Device::SetSystemLocale("en-US");
    PrefsStore::SetString("Language", "TraditionalChinese");
    PrefsStore::SetString("Display", "Window");
    GlobalObject& g = Global();
    EXPECT_EQ(g.localizationManager->currentLanguage(), Oskelle::LocalizationManager::TraditionalChinese);
    // Looks up a real text as well, so the language's table must have been loaded and not just its
    // name set.
    EXPECT_EQ(g.localizationManager->GetLocalText("kGameTitle"), "月光小徑");
    EXPECT_FALSE(Engine::Screen::fullScreen());
    EXPECT_EQ(Engine::Screen::width(), 160);
    Engine::Device::SetSystemLocale("");
}

TEST_F(GlobalObjectTest, DreamTransitionsSetEventIdAndCallTheActionLater)
{
    StoreCurrentVersion();
    world.scenes().LoadScene("HomeScene");
    Frames(1);
    GlobalObject& g = Global();
    std::vector<int> ids;
    // Stands in for the camera's animator and notes each value it is given. It captures locals by
    // reference; the fixture's destructor clears it.
    GlobalObject::SetAnimatorIntegerSetter(
        [&](Engine::GameObject& o, std::string_view name, int v)
        {
            EXPECT_EQ(o.tag(), "MainCamera");
            EXPECT_EQ(name, "EventId");
            ids.push_back(v);
            return true;
        });
    g.DreamEnter();
    bool called = false;
    g.DreamExit("LevelEnd", [&] { called = true; });
    EXPECT_TRUE(g.dreamTrisition);
    // The action is held back: not yet run after two frames, but done within five more.
    Frames(2);
    EXPECT_FALSE(called);
    Frames(5);
    EXPECT_TRUE(called);
    g.DreamEnter();
    g.DreamEnter();
    // Four transition calls reach the setter just twice, with 2 and then 1, so repeated calls do
    // not set the parameter again.
    EXPECT_EQ(ids, (std::vector<int>{2, 1}));
}

TEST_F(GlobalObjectTest, UnlockingSetsStatusZeroWhateverItWas)
{
    StoreCurrentVersion();
    GlobalObject& g = Global();
    Oskelle::LevelData* level = g.GetLevelDataByIndex(1);
    ASSERT_NE(level, nullptr);
    // Starts from 2, so the 0 must come from UnlockLevel(). The new status is also written to the
    // level's file at once.
    level->status = 2;
    g.UnlockLevel(1);
    EXPECT_EQ(level->status, 0);
    EXPECT_NE(Testing::ReadFile(level->FilePath()).find("\"status\":0"), std::string::npos);
    // Both indexes lie outside 0 to 2. They must be harmless, with the list size logged.
    g.UnlockLevel(3);
    g.UnlockLevel(-1);
    EXPECT_TRUE(log.Has(Engine::Log::Level::Info, "_levelDataList.Count = 3"));
}

TEST_F(GlobalObjectTest, MadeOnceAndKeptAcrossSceneLoads)
{
    StoreCurrentVersion();
    world.scenes().LoadScene("HomeScene");
    GlobalObject* first = GlobalObject::Instance();
    ASSERT_NE(first, nullptr);
    // Comparing raw pointers alone could not show that the object was destroyed in between, so a
    // handle that knows whether its target is alive is held too.
    Engine::Ref<GlobalObject> held(first);
    first->LoadScene("GameChapter");
    Frames(2);
    first->LoadScene("HomeScene");
    Frames(2);
    EXPECT_TRUE(held.IsAlive());
    EXPECT_EQ(GlobalObject::Instance(), first);
    EXPECT_TRUE(first->globalCanvas.IsAlive());
    int made = 0;
    auto count = [&](Engine::GameObject& o) { made += o.GetComponent<GlobalObject>() != nullptr; };
    for (std::size_t i = 0; i < world.scenes().sceneCount(); ++i)
        world.scenes().GetSceneAt(i)->VisitObjects(count);
    // Kept objects live in a scene outside the numbered ones, so it is visited separately; without
    // it the count would miss the instance.
    world.scenes().keptScene().VisitObjects(count);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning), 0u)
        << ::testing::PrintToString(log.Texts(Engine::Log::Level::Warning));
}

TEST_F(GlobalObjectTest, NativeAnswersGoToTheFirstLiveRegisteredScreen)
{
    StoreCurrentVersion();
    // Installed before the instance is made, so that native calls land in the recorder.
    auto& layer = Oskelle::NativeBridge::Main().Install<Oskelle::RecordingNativeLayer>();
    GlobalObject& g = Global();
    TestNativeScreen::Heard().clear();
    auto screen = [&](const char* label)
    {
        auto& s = scene.CreateObject(label).AddComponent<TestNativeScreen>();
        s.label = label;
        return &s;
    };
    TestNativeScreen* home = screen("home");
    TestNativeScreen* menu = screen("menu");
    // Each callback has its own order of screens: a use-coin answer goes to the menu though home
    // is registered too, a get-coin answer goes to home first, and the policy answer goes to
    // start-up.
    g.RegisterScreen(Oskelle::NativeScreen::HomeScene, home);
    g.RegisterScreen(Oskelle::NativeScreen::GameMenu, menu);
    g.RegisterScreen(Oskelle::NativeScreen::StartUp, screen("startup"));

    // Asking freezes the game until the answer comes. The separator inside "a;b" passes through as
    // it is, so the recorded call reads as five parts.
    g.nAskForUseCoin("kRewardHint", 1, "a;b", 2);
    EXPECT_EQ(layer.CallTexts().back(), "nativeAskForUseCoin(kRewardHint;1;a;b;2)");
    EXPECT_EQ(g.freezeCount(), 1);
    EXPECT_EQ(world.time().timeScale(), 0);
    Oskelle::NativeBridge::Main().Deliver("onNativeUseCoinDidClose", "kRewardHint;yes");
    EXPECT_EQ(g.freezeCount(), 0);
    EXPECT_EQ(world.time().timeScale(), 1);
    Oskelle::NativeBridge::Main().Deliver("onNativeGetCoinDidClose", "kRewardSkip;no");
    // Destroyed at once, so the next get-coin answer has to pass over the dead screen and reach
    // the menu.
    Engine::DestroyImmediate(&home->gameObject());
    Oskelle::NativeBridge::Main().Deliver("onNativeGetCoinDidClose", "kRewardVideo;yes");
    Oskelle::NativeBridge::Main().Deliver("onNativePolicyDidAgree", "");
    EXPECT_EQ(TestNativeScreen::Heard(),
              (std::vector<std::string>{"menu:use kRewardHint;yes", "home:get kRewardSkip;no",
                                        "menu:get kRewardVideo;yes", "startup:policy"}));

    // An interstitial switches the music source off while it is open. Closing it switches the
    // source on again and, with the ads feature on, asks for the banner.
    layer.features["ads"] = true;
    Oskelle::NativeBridge::Main().Deliver("onNativeInterstialDidOpen", "");
    EXPECT_FALSE(g.audioBGM()->enabled());
    Oskelle::NativeBridge::Main().Deliver("onNativeInterstialDidClose", "");
    EXPECT_TRUE(g.audioBGM()->enabled());
    EXPECT_EQ(layer.CallTexts().back(), "nativeShowMyBanner()");
    // The bridge is shared by the whole process, so the recording layer must not stay for later
    // tests.
    Oskelle::NativeBridge::Main().Reset();
}

TEST_F(GlobalObjectTest, TouchHitTestsFindTheObjectUnderTheScreenPoint)
{
    StoreCurrentVersion();
    // Called for its effect on the world; the result is not needed.
    Engine::PhysicsSubsystem::Of(world);
    world.scenes().LoadScene("HomeScene");
    Frames(1);
    Engine::Scene& home = *world.scenes().activeScene();
    Engine::GameObject& box = home.CreateObject("Box");
    box.AddComponent<Engine::BoxCollider2D>().SetSize({1, 1});
    // Has no collider and stands three units to the side, so a touch at the screen centre, which
    // looks at the origin, must not report it.
    Engine::GameObject& other = home.CreateObject("Other");
    other.transform().SetPosition({3, 0, 0});
    Frames(1);
    EXPECT_TRUE(GlobalObject::Object2DHitByTouch(&box, {80, 60}));
    EXPECT_FALSE(GlobalObject::Object2DHitByTouch(&other, {80, 60}));
    EXPECT_FALSE(GlobalObject::Object3DHitByTouch(&box, {80, 60})) << "the camera's ray finds 3D colliders only";
    // The 3D ray now has something to meet at the centre, while {5, 5}, near a corner, still
    // passes beside the box.
    box.AddComponent<Engine::BoxCollider>();
    EXPECT_TRUE(GlobalObject::Object3DHitByTouch(&box, {80, 60}));
    EXPECT_FALSE(GlobalObject::Object3DHitByTouch(&box, {5, 5}));
}

// Uses no fixture, so there is no running world and Instance() gives null instead of creating an
// object.
TEST(GlobalObjectHelpers, SecondsScalesAndNoInstanceOutsidePlay)
{
    // Minutes and seconds are whole numbers without padding: 65 is 1 x 60 + 5, so "1:5". Fractions
    // are cut off, not rounded, so 59.9 stays "0:59".
    EXPECT_EQ(GlobalObject::stringFromSeconds(65), "1:5");
    EXPECT_EQ(GlobalObject::stringFromSeconds(59.9f), "0:59");
    EXPECT_EQ(GlobalObject::stringFromSeconds(600), "10:0");
    // The result falls in a line from 1.5 at 0 to 0.5 at 10, so 5 gives 1.0. It is held at the
    // lower bound, as 50 gives 0.5, but not at the upper one: -10 gives 1.5 + 1 = 2.5.
    EXPECT_FLOAT_EQ(GlobalObject::p2s(5, 0, 0.5f, 1.5f, 10), 1.0f);
    EXPECT_FLOAT_EQ(GlobalObject::p2s(50, 0, 0.5f, 1.5f, 10), 0.5f);
    EXPECT_FLOAT_EQ(GlobalObject::p2s(-10, 0, 0.5f, 1.5f, 10), 2.5f);
    EXPECT_EQ(GlobalObject::Instance(), nullptr);
    EXPECT_FALSE(GlobalObject::Object2DHitByTouch(nullptr, {0, 0}));
}

} // namespace
