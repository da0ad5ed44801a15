#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/PlayingCount.h"

#include <cstdint>
#include <string>

namespace Oskelle
{

class GameMenu;
class GameObjectValue;
class InventoryUI;
class ProgressBar;

/// The level's interface, one per level scene: the buttons for resuming and going home, a thin progress bar for
/// designer-driven progress, a centred text line, the focus and hint-effect overlays, and the references other
/// components reach through it (the pause menu, the inventory, the score bar). It owns the level's playing count for its lifetime: while the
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
    struct TriggerEvent : Engine::CallList<Canvas>
    {
    };

    /// The HUD's buttons: the resume button's clicks resume play and the home button's go home (set up when the
    /// interface starts); the pause button's clicks are the pause menu's to wire.
    Engine::Ref<Engine::Button> HintButton, PauseButton, ResumeButton, HomeButton;
    /// The designer-driven progress bar: an image whose x scale is the share shown.
    Engine::Ref<Engine::GameObject> progress;
    /// The centred text line (a Text widget); also the text of conversations and dialogues.
    Engine::Ref<Engine::GameObject> textCenter;
    /// The backdrop of conversations and dialogues.
    Engine::Ref<Engine::GameObject> whiteScreen;
    /// Shown while the focus count is above 0.
    Engine::Ref<Engine::GameObject> focus;
    /// Shown while the hint-effect count is above 0.
    Engine::Ref<Engine::GameObject> hintEffect;
    /// Hidden when "DisplayUI" is not "yes".
    Engine::Ref<Engine::GameObject> pointEffect;
    /// The level's score percentage.
    Engine::Ref<ProgressBar> scoreBar;
    /// The level's inventory component.
    Engine::Ref<InventoryUI> inventoryUI;
    /// Shown by Gameover.
    Engine::Ref<Engine::GameObject> gameover;
    /// Fired when the progress is reset.
    TriggerEvent onProgressStart;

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

    /// The maximum becomes `max`, then ResetProgress().
    void ResetProgress(int max);
    /// Shows the progress bar at value 0 (animated from one step below) and fires onProgressStart.
    void ResetProgress();
    /// Unless blocked: the value becomes max(value, 0) and the bar animates from one step below it to it, over
    /// 1 s, holds 1 s and fades over 2 s (scaled time).
    void UpdateProgress(int value);
    /// UpdateProgress with the typed value's integer; nothing for a value of another type.
    void UpdateProgress(GameObjectValue* gon);
    void AddProgress(int v);
    int progressValue() const { return _progressValue; }
    int maxProgress() const { return _maxProgress; }
    /// Shows `str` in the centred text, fading in black over 0.25 s and out over 0.25 s (scaled time).
    void UpdateTextCenterFadeInOut(const std::string& str);
    /// Play goes on: the pause flag cleared, music and effect resumed, the stored time scale, the camera's
    /// listener enabled; the resume button hidden, the pause and home buttons shown.
    void OnGameResumed();
    /// Hides the pause button's image.
    void OnGameOver();
    void gotoHome();
    void OnHome();
    /// 1: replay the level from its default state; anything else: continue it.
    void OnReplay(int i);
    void OnCatalog();
    /// The score bar with the running level's data.
    void ShowScore();
    /// Time stands still and `gameover` is shown.
    void Gameover();
    /// The focus count up (shown) or down (never below 0; hidden at 1 or less before).
    void AddFocus();
    void RemoveFocus();
    /// AddFocus, and RemoveFocus after `t` seconds of scaled time.
    void ShowFocus(float t);
    void AddHintEffect();
    void RemoveHintEffect();
    int focusCount() const { return _focusCount; }
    int hintEffectCount() const { return _hintEffectCount; }
    /// Shows or hides the hint button's object.
    void EnableHint(bool yes);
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
    Engine::Routine coProgress(int value);
    Engine::Routine coTextCenter();
    void Unregister();
    bool DisplayUI() const;

    PlayingCount _playingCount;
    bool _playingBarsRunning = false;
    Engine::RoutineRef _playingBars;
    Engine::RoutineRef _progressRoutine;
    Engine::RoutineRef _textCenterRoutine;
    int _progressValue = 0;
    int _maxProgress = 100;
    /// Blocks progress updates; cleared by a reset, set by nothing.
    bool _progressFinished = false;
    int _focusCount = 0;
    int _hintEffectCount = 0;
};

} // namespace Oskelle
