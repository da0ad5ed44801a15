#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"
#include "engine/ui/Image.h"
#include "services/PlayingCount.h"

namespace Oskelle
{

class GameMenu;

/// The level's interface, one per level scene. It owns the level's playing count for its lifetime: while the
/// count is above 0 the level is in its non-interactive playing state, shown by the overlay `playing` (a full-
/// screen raycast target, so no press reaches the widgets or the scene below it) with the cut-scene bars, and
/// the pause-menu and hint buttons are stepped away. Components on the floors below reach the count through
/// PlayingCount::Instance(), which this interface registers while it lives.
class Canvas : public PausableBehaviour, private PlayingCount::View
{
public:
    /// Told with the level's playing count after a raise and after a lowering to 0 (the count is what the
    /// listeners below the interface know of it).
    using DelegateOnAddPlaying = PlayingCount::DelegateOnAddPlaying;

    /// Shown while the playing count is above 0.
    Engine::Ref<Engine::GameObject> playing;
    /// The two cut-scene bars; each grows from a y scale of 0 to 1.5 when playing starts.
    Engine::Ref<Engine::Image> playingTop, playingBottom;
    /// A skip mark that fades in after the bars.
    Engine::Ref<Engine::Image> playingSkip;
    /// The pause menu whose buttons step away while the level plays.
    Engine::Ref<GameMenu> gameMenu;

    DelegateOnAddPlaying& delegateOnAddPlaying;
    DelegateOnAddPlaying& delegateOnRemovePlaying;

    static void Bind(Engine::TypeBuilder<Canvas>& t);

    Canvas();
    ~Canvas() override;

    /// The level's interface registered when it was created; null when there is none (outside level scenes).
    /// The pointer is good for the current call only.
    static Canvas* GetInstance();

    /// The playing count: see PlayingCount::AddPlaying, RemovePlaying and RemoveAllPlaying.
    void AddPlaying();
    void RemovePlaying();
    void RemoveAllPlaying();
    int playingCount() const { return _playingCount.playingCount(); }
    PlayingCount& count() { return _playingCount; }
    /// Whether the cut-scene bars are growing.
    bool isPlayingBarsRunning() const { return _playingBarsRunning; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowPlaying(bool show) override;
    void StepButtons(bool back) override;
    void OnRaised() override;
    /// The cut-scene bars grow over 1 s of real time, then the skip mark fades in over 1 s of game time.
    Engine::Routine coPlayingBars();
    void Unregister();

    PlayingCount _playingCount;
    bool _playingBarsRunning = false;
    Engine::RoutineRef _playingBars;
};

} // namespace Oskelle
