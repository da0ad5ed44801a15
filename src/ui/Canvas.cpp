/*
 * Runs the level's heads-up display: counted overlays, the progress bar, a fading text line and
 * the cut-scene bars. Awake registers the instance and its playing count, Start wires the buttons
 * and applies the "DisplayUI" preference, and Unregister takes both registrations back. The
 * playing count calls back through its View interface, which shows the overlay, steps the menu
 * buttons and starts the bars. Animations are routines that redraw once a frame, and a new
 * progress or text request first stops the routine of the one before. Widgets are looked up
 * through handles at the moment of use, so an absent one is skipped.
 */
#include "ui/Canvas.h"

#include "base/Priorities.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/PrefsStore.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"
#include "engine/core/Log.h"
#include "level/LevelTask.h"
#include "services/GlobalObject.h"
#include "ui/GameMenu.h"
#include "ui/InventoryUI.h"
#include "ui/ProgressBar.h"
#include "values/GameObjectValue.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Canvas);

namespace
{
/// The level's interface; a handle, so a destroyed one reads as absent.
Engine::Ref<Canvas> self;

/// The y scale of the cut-scene bars once grown.
constexpr float BarsScale = 1.5f;

// Resolves the handle on every call, so a routine can go on calling this after the bar's image is
// gone.
void SetBarsScale(const Engine::Ref<Engine::Image>& bar, float y)
{
    if (Engine::Image* image = bar.Get())
        image->gameObject().transform().SetLocalScale({1, y, 1});
}

void SetAlpha(const Engine::Ref<Engine::Image>& image, float alpha)
{
    if (Engine::Image* i = image.Get())
        i->color.a = alpha;
}

void Show(const Engine::Ref<Engine::GameObject>& object, bool shown)
{
    if (Engine::GameObject* o = object.Get())
        o->SetActive(shown);
}

// Switches the button's whole object, unlike OnGameOver, which turns off just the image component.
void ShowButton(const Engine::Ref<Engine::Button>& button, bool shown)
{
    if (Engine::Button* b = button.Get())
        b->gameObject().SetActive(shown);
}

// Null when the object is absent or has no Image; callers must test the result.
Engine::Image* ImageOf(const Engine::Ref<Engine::GameObject>& object)
{
    Engine::GameObject* o = object.Get();
    return o ? o->GetComponent<Engine::Image>() : nullptr;
}

/// A count of an overlay that is shown while it is above 0: up shows it, down (never below 0) hides it when it
/// was 1 or less.
void StepOverlay(int& count, const Engine::Ref<Engine::GameObject>& overlay, int step)
{
    // Two raises and one lowering leave the overlay shown at 1; a second lowering hides it at 0,
    // and a third leaves it hidden at 0.
    if (step > 0)
    {
        ++count;
        Show(overlay, true);
        return;
    }
    // The test reads the count before it is lowered, so 1 means that the last holder is letting
    // go.
    if (count <= 1)
        Show(overlay, false);
    count = std::max(count - 1, 0);
}

/// The progress bar's colour: light grey, see-through, invisible without "DisplayUI".
constexpr float ProgressGrey = 0.7f;
/// The progress image's alpha when the interface is shown.
constexpr float ProgressAlpha = 175.0f / 255.0f;
} // namespace

// Registers fields and methods under string names. ResetProgress and UpdateProgress each have two
// overloads under one name, so the parameter type, or a cast for the version without parameters,
// picks the one meant.
void Canvas::Bind(Engine::TypeBuilder<Canvas>& t)
{
    t.Base<PausableBehaviour>()
        .Field("playing", &Canvas::playing)
        .Field("playingTop", &Canvas::playingTop)
        .Field("playingBottom", &Canvas::playingBottom)
        .Field("playingSkip", &Canvas::playingSkip)
        .Field("gameMenu", &Canvas::gameMenu)
        .Field("HintButton", &Canvas::HintButton)
        .Field("PauseButton", &Canvas::PauseButton)
        .Field("ResumeButton", &Canvas::ResumeButton)
        .Field("HomeButton", &Canvas::HomeButton)
        .Field("progress", &Canvas::progress)
        .Field("textCenter", &Canvas::textCenter)
        .Field("whiteScreen", &Canvas::whiteScreen)
        .Field("focus", &Canvas::focus)
        .Field("hintEffect", &Canvas::hintEffect)
        .Field("pointEffect", &Canvas::pointEffect)
        .Field("scoreBar", &Canvas::scoreBar)
        .Field("inventoryUI", &Canvas::inventoryUI)
        .Field("gameover", &Canvas::gameover)
        .Field("onProgressStart", &Canvas::onProgressStart)
        .Method("AddPlaying", &Canvas::AddPlaying)
        .Method("RemovePlaying", &Canvas::RemovePlaying)
        .Method("RemoveAllPlaying", &Canvas::RemoveAllPlaying)
        .Method<int>("ResetProgress", &Canvas::ResetProgress)
        .Method("ResetProgress", static_cast<void (Canvas::*)()>(&Canvas::ResetProgress))
        .Method<int>("UpdateProgress", &Canvas::UpdateProgress)
        .Method<GameObjectValue*>("UpdateProgress", &Canvas::UpdateProgress)
        .Method<int>("AddProgress", &Canvas::AddProgress)
        .Method<std::string>("UpdateTextCenterFadeInOut", &Canvas::UpdateTextCenterFadeInOut)
        .Method("OnGameResumed", &Canvas::OnGameResumed)
        .Method("OnGameOver", &Canvas::OnGameOver)
        .Method("gotoHome", &Canvas::gotoHome)
        .Method("OnHome", &Canvas::OnHome)
        .Method<int>("OnReplay", &Canvas::OnReplay)
        .Method("OnCatalog", &Canvas::OnCatalog)
        .Method("ShowScore", &Canvas::ShowScore)
        .Method("Gameover", &Canvas::Gameover)
        .Method("AddFocus", &Canvas::AddFocus)
        .Method("RemoveFocus", &Canvas::RemoveFocus)
        .Method<float>("ShowFocus", &Canvas::ShowFocus)
        .Method("AddHintEffect", &Canvas::AddHintEffect)
        .Method("RemoveHintEffect", &Canvas::RemoveHintEffect)
        .Method<bool>("EnableHint", &Canvas::EnableHint)
        .Priority(Priorities::Canvas);
}

Canvas::Canvas()
    : delegateOnAddPlaying(_playingCount.delegateOnAddPlaying),
      delegateOnRemovePlaying(_playingCount.delegateOnRemovePlaying)
{
    // From here on the count reports to this object through ShowPlaying, StepButtons and OnRaised,
    // which are private because the count is their intended caller.
    _playingCount.SetView(this);
}

Canvas::~Canvas()
{
    Unregister();
}

Canvas* Canvas::GetInstance()
{
    return self.Get();
}

void Canvas::AddPlaying()
{
    _playingCount.AddPlaying();
}

void Canvas::RemovePlaying()
{
    _playingCount.RemovePlaying();
}

void Canvas::RemoveAllPlaying()
{
    _playingCount.RemoveAllPlaying();
}

// Registers this interface and its count, so GetInstance and PlayingCount::Instance lead here from
// now on; a later Canvas that awakes takes both places over. The stored time scale is applied too,
// with 1 as the default.
void Canvas::Awake()
{
    self = Engine::Ref<Canvas>(this);
    PlayingCount::SetInstance(&_playingCount);
    world().time().SetTimeScale(Engine::PrefsStore::GetFloat("TimeScale", 1.0f));
}

// Reads the preference afresh on each call; any value but exactly "yes" counts as hidden.
bool Canvas::DisplayUI() const
{
    return Engine::PrefsStore::GetString("DisplayUI") == "yes";
}

void Canvas::Start()
{
    if (GlobalObject* services = GlobalObject::Instance())
        if (const Engine::Scene* active = world().scenes().activeScene())
            services->currentLevelScene = active->name();
    // The click handlers capture a handle rather than `this`, so a click that comes after the
    // interface is destroyed does nothing.
    if (Engine::Button* resume = ResumeButton.Get())
        resume->delegateOnClick.Add(this, [self = Engine::Ref<Canvas>(this)](Engine::Button&)
                                    { if (Canvas* c = self.Get()) c->OnGameResumed(); });
    if (Engine::Button* home = HomeButton.Get())
        home->delegateOnClick.Add(this, [self = Engine::Ref<Canvas>(this)](Engine::Button&)
                                  { if (Canvas* c = self.Get()) c->gotoHome(); });
    // An x scale of 0 keeps the bar empty until the first progress update paints it.
    if (Engine::GameObject* bar = progress.Get())
        bar->transform().SetLocalScale({0, 1, 1});
    // Without "DisplayUI" the bars, the progress and the skip mark play invisibly.
    const bool display = DisplayUI();
    // The alpha set here lasts, because coPlayingBars changes the scale of these two images and
    // leaves their colour alone.
    SetAlpha(playingTop, display ? 1.0f : 0.0f);
    SetAlpha(playingBottom, display ? 1.0f : 0.0f);
    if (Engine::Image* bar = ImageOf(progress))
        bar->color.a = display ? ProgressAlpha : 0.0f;
    Show(pointEffect, display);
    // The skip mark is hidden by disabling its component: coPlayingBars rewrites its colour, so an
    // alpha of 0 set here would be lost.
    if (Engine::Image* skip = playingSkip.Get())
        skip->SetEnabled(display);
}

void Canvas::ResetProgress(int max)
{
    _maxProgress = max;
    ResetProgress();
}

// The block is lifted before UpdateProgress(0), which would otherwise return at once.
// onProgressStart comes last, so its listeners already find the value at 0.
void Canvas::ResetProgress()
{
    Show(progress, true);
    _progressFinished = false;
    _progressValue = 0;
    UpdateProgress(0);
    onProgressStart.Invoke(this);
}

void Canvas::UpdateProgress(int value)
{
    if (_progressFinished)
        return;
    // The value is stored even when no animation can start, so progressValue() and AddProgress
    // stay right while the interface is inactive.
    _progressValue = std::max(value, 0);
    // Two progress routines at once would fight over the same scale and colour, so the running one
    // is stopped first.
    StopRoutine(_progressRoutine);
    if (gameObject().activeInHierarchy())
        _progressRoutine = StartRoutine(coProgress(_progressValue));
}

void Canvas::UpdateProgress(GameObjectValue* gon)
{
    if (gon && gon->type == GameObjectValue::Type::Integer)
        UpdateProgress(gon->IntVar);
}

// Counts from the stored value, not from what the bar shows in mid-animation. At 3, adding -5
// gives -2, which UpdateProgress raises to 0.
void Canvas::AddProgress(int v)
{
    UpdateProgress(_progressValue + v);
}

Engine::Routine Canvas::coProgress(int value)
{
    // DisplayUI is read once, when the routine begins. Without it the base alpha is 0, so the
    // whole animation plays unseen with the same timing.
    const Engine::Color base{ProgressGrey, ProgressGrey, ProgressGrey, DisplayUI() ? ProgressGrey : 0.0f};
    // A maximum of 0 shows a full bar rather than dividing by zero.
    const float max = _maxProgress != 0 ? static_cast<float>(_maxProgress) : 1.0f;
    // With a maximum of 4 and a value of 3 the bar grows from 0.5 to 0.75. The start is always one
    // step below the new value, whatever value was shown before.
    const float from = static_cast<float>(value - 1) / max, to = static_cast<float>(value) / max;
    auto paint = [this](float x, Engine::Color color)
    {
        if (Engine::GameObject* bar = progress.Get())
            bar->transform().SetLocalScale({x, 1, 1});
        if (Engine::Image* image = ImageOf(progress))
            image->color = color;
    };
    double elapsed = 0;
    while (elapsed < 1 - timeTolerance)
    {
        const float f = static_cast<float>(std::clamp(elapsed, 0.0, 1.0));
        // Growing and fading in share one factor: halfway through, the bar from 0.5 to 0.75 stands
        // at 0.625 with alpha 0.35.
        paint(from + (to - from) * f, Engine::Color{base.r, base.g, base.b, f * base.a});
        elapsed += time().deltaTime();
        co_await Engine::WaitForNextFrame{};
    }
    // The loop draws before it adds the frame's time, so its last frame falls short of the end;
    // this sets the exact final width and colour.
    paint(to, base);
    co_await New_WaitForSeconds(1);
    constexpr double fade = 2;
    elapsed = 0;
    while (elapsed < fade - timeTolerance)
    {
        const float f = static_cast<float>(std::clamp(elapsed / fade, 0.0, 1.0));
        // The width stays as it is and the alpha falls: after 0.5 s of the 2 s, three quarters of
        // the base alpha is left.
        if (Engine::Image* image = ImageOf(progress))
            image->color = Engine::Color{base.r, base.g, base.b, (1 - f) * base.a};
        elapsed += time().deltaTime();
        co_await Engine::WaitForNextFrame{};
    }
}

void Canvas::UpdateTextCenterFadeInOut(const std::string& str)
{
    Engine::GameObject* line = textCenter.Get();
    Engine::Text* text = line ? line->GetComponent<Engine::Text>() : nullptr;
    if (!text)
    {
        Engine::Log::Warning("Canvas on \"{}\": no centred text to show \"{}\"", gameObject().Path(), str);
        return;
    }
    text->SetText(str);
    // An older routine must stop before the line is shown, since it ends by hiding the same object
    // and would cut the new text short.
    StopRoutine(_textCenterRoutine);
    line->SetActive(true);
    // Starts fully transparent, so the new text does not flash up before the routine's first
    // frame.
    text->color = Engine::Color{0, 0, 0, 0};
    if (gameObject().activeInHierarchy())
        _textCenterRoutine = StartRoutine(coTextCenter());
}

// Both fades share one loop: `rising` is 1 for the way in and 0 for the way out. At 0.1 s of the
// 0.25 s the alpha is 0.4 on the way in and 0.6 on the way out.
Engine::Routine Canvas::coTextCenter()
{
    constexpr double half = 0.25;
    auto alpha = [this](float a)
    {
        Engine::GameObject* line = textCenter.Get();
        if (Engine::Text* text = line ? line->GetComponent<Engine::Text>() : nullptr)
            text->color = Engine::Color{0, 0, 0, a};
    };
    for (int rising = 1; rising >= 0; --rising)
    {
        double elapsed = 0;
        while (elapsed < half - timeTolerance)
        {
            const float f = static_cast<float>(std::clamp(elapsed / half, 0.0, 1.0));
            alpha(rising ? f : 1 - f);
            elapsed += time().deltaTime();
            co_await Engine::WaitForNextFrame{};
        }
    }
    alpha(0);
    Show(textCenter, false);
}

void Canvas::OnGameResumed()
{
    if (GlobalObject* services = GlobalObject::Instance())
    {
        services->isPaused = false;
        services->resumeBGM();
        services->resumeEffect();
    }
    // Reads the same preference as Awake, so a time scale of 0 left by Gameover gives way to the
    // stored one.
    world().time().SetTimeScale(Engine::PrefsStore::GetFloat("TimeScale", 1.0f));
    if (Engine::Camera* camera = Engine::Camera::main())
        if (auto* listener = camera->gameObject().GetComponent<Engine::AudioListener>())
            listener->SetEnabled(true);
    ShowButton(ResumeButton, false);
    ShowButton(PauseButton, true);
    ShowButton(HomeButton, true);
}

void Canvas::OnGameOver()
{
    if (Engine::Button* pause = PauseButton.Get())
        if (auto* image = pause->gameObject().GetComponent<Engine::Image>())
            image->SetEnabled(false);
}

void Canvas::gotoHome()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadScene("HomeScene");
}

void Canvas::OnHome()
{
    gotoHome();
}

void Canvas::OnReplay(int i)
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    if (i == 1)
        services->ReplayFromDefault();
    else
        services->Continue();
}

void Canvas::OnCatalog()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadScene("Catalog");
}

// The bar is handed null when there are no services or no current level task.
void Canvas::ShowScore()
{
    if (ProgressBar* bar = scoreBar.Get())
    {
        GlobalObject* services = GlobalObject::Instance();
        LevelTask* level = services ? services->levelTask.Get() : nullptr;
        bar->Show(level ? level->data.get() : nullptr);
    }
}

void Canvas::Gameover()
{
    // Routines that add up deltaTime stand still from here; the growth of the cut-scene bars uses
    // unscaled time and goes on.
    world().time().SetTimeScale(0);
    Show(gameover, true);
}

void Canvas::AddFocus()
{
    StepOverlay(_focusCount, focus, 1);
}

void Canvas::RemoveFocus()
{
    StepOverlay(_focusCount, focus, -1);
}

// Calls may overlap: each adds one to the count and takes one back, so the overlay stays until the
// last delay has run out.
void Canvas::ShowFocus(float t)
{
    AddFocus();
    DelayActionCall(t,
                    [self = Engine::Ref<Canvas>(this)]
                    {
                        if (Canvas* c = self.Get())
                            c->RemoveFocus();
                    });
}

void Canvas::AddHintEffect()
{
    StepOverlay(_hintEffectCount, hintEffect, 1);
}

void Canvas::RemoveHintEffect()
{
    StepOverlay(_hintEffectCount, hintEffect, -1);
}

void Canvas::EnableHint(bool yes)
{
    ShowButton(HintButton, yes);
}

void Canvas::OnDestroy()
{
    Unregister();
}

// Runs from both OnDestroy and the destructor, so it must bear being called twice. Each
// registration is cleared only if it still points here; otherwise an old interface going away
// would wipe out the one that replaced it.
void Canvas::Unregister()
{
    if (PlayingCount::Instance() == &_playingCount)
        PlayingCount::SetInstance(nullptr);
    if (self.Get() == this)
        self.Reset();
}

void Canvas::ShowPlaying(bool show)
{
    if (Engine::GameObject* overlay = playing.Get())
        overlay->SetActive(show);
}

void Canvas::StepButtons(bool back)
{
    GameMenu* menu = gameMenu.Get();
    if (!menu)
        return;
    if (back)
    {
        menu->AddHint();
        menu->AddMenu();
    }
    else
    {
        menu->RemoveHint();
        menu->RemoveMenu();
    }
}

// A raise while the bars are still growing is ignored, so they do not jump back to 0.
void Canvas::OnRaised()
{
    // A deactivated interface ended the routine without marking the bars ended.
    if ((_playingBarsRunning && _playingBars.IsRunning()) || !gameObject().activeInHierarchy())
        return;
    _playingBarsRunning = true;
    _playingBars = StartRoutine(coPlayingBars());
}

Engine::Routine Canvas::coPlayingBars()
{
    if (Engine::Image* skip = playingSkip.Get())
        skip->color = Engine::Color{0, 0, 0, 0};
    constexpr double duration = 1;
    double elapsed = 0;
    while (elapsed < duration)
    {
        // Half a second in, the bars have a y scale of 0.75, half of BarsScale.
        const float y = static_cast<float>(BarsScale * elapsed / duration);
        SetBarsScale(playingTop, y);
        SetBarsScale(playingBottom, y);
        elapsed += time().unscaledDeltaTime();
        co_await Engine::WaitForNextFrame{};
    }
    // The loop ends before drawing the full size, so it is set here.
    SetBarsScale(playingTop, BarsScale);
    SetBarsScale(playingBottom, BarsScale);
    // The flag covers the growth alone, so isPlayingBarsRunning() is already false while the skip
    // mark fades in.
    _playingBarsRunning = false;
    elapsed = 0;
    while (elapsed < duration)
    {
        // All four channels rise together, taking the mark from transparent black to opaque white.
        const float f = static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
        if (Engine::Image* skip = playingSkip.Get())
            skip->color = Engine::Color{f, f, f, f};
        elapsed += time().deltaTime();
        co_await Engine::WaitForNextFrame{};
    }
    if (Engine::Image* skip = playingSkip.Get())
        skip->color = Engine::Color{1, 1, 1, 1};
}

} // namespace Oskelle
