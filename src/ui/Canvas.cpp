#include "ui/Canvas.h"

#include "base/Priorities.h"
#include "engine/core/PrefsStore.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"
#include "services/GlobalObject.h"
#include "ui/GameMenu.h"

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
} // namespace

void Canvas::Bind(Engine::TypeBuilder<Canvas>& t)
{
    t.Base<PausableBehaviour>()
        .Field("playing", &Canvas::playing)
        .Field("playingTop", &Canvas::playingTop)
        .Field("playingBottom", &Canvas::playingBottom)
        .Field("playingSkip", &Canvas::playingSkip)
        .Field("gameMenu", &Canvas::gameMenu)
        .Method("AddPlaying", &Canvas::AddPlaying)
        .Method("RemovePlaying", &Canvas::RemovePlaying)
        .Method("RemoveAllPlaying", &Canvas::RemoveAllPlaying)
        .Priority(Priorities::Canvas);
}

Canvas::Canvas()
    : delegateOnAddPlaying(_playingCount.delegateOnAddPlaying),
      delegateOnRemovePlaying(_playingCount.delegateOnRemovePlaying)
{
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

void Canvas::Awake()
{
    self = Engine::Ref<Canvas>(this);
    PlayingCount::SetInstance(&_playingCount);
    world().time().SetTimeScale(Engine::PrefsStore::GetFloat("TimeScale", 1.0f));
}

void Canvas::Start()
{
    if (GlobalObject* services = GlobalObject::Instance())
        if (const Engine::Scene* active = world().scenes().activeScene())
            services->currentLevelScene = active->name();
    // Without "DisplayUI" the bars and the skip mark play invisibly.
    const bool display = Engine::PrefsStore::GetString("DisplayUI") == "yes";
    SetAlpha(playingTop, display ? 1.0f : 0.0f);
    SetAlpha(playingBottom, display ? 1.0f : 0.0f);
    if (Engine::Image* skip = playingSkip.Get())
        skip->SetEnabled(display);
}

void Canvas::OnDestroy()
{
    Unregister();
}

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
        const float y = static_cast<float>(BarsScale * elapsed / duration);
        SetBarsScale(playingTop, y);
        SetBarsScale(playingBottom, y);
        elapsed += time().unscaledDeltaTime();
        co_await Engine::WaitForNextFrame{};
    }
    SetBarsScale(playingTop, BarsScale);
    SetBarsScale(playingBottom, BarsScale);
    _playingBarsRunning = false;
    elapsed = 0;
    while (elapsed < duration)
    {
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
