#pragma once

#include "engine/core/Delegate.h"

namespace Oskelle
{

/// The level's playing count. While it is above 0 the level is in its non-interactive playing state: a cut-scene
/// or a player helper action runs, touches are released, keys end and the player stops. Raises and lowerings
/// come in pairs (the start and end of a timeline range or of a helper action).
///
/// The level's interface owns one count for its lifetime, so each level scene starts at 0, shows it, and
/// registers it as the Instance while it lives; triggers, player motion and commands reach it through Instance
/// without knowing the interface. Main thread only.
class PlayingCount
{
public:
    /// Told with the count after it rose, or after it fell to 0.
    using DelegateOnAddPlaying = Engine::Delegate<PlayingCount&>;

    /// How the level's interface shows the count: its owner sets one, and each change goes through it in a fixed
    /// order around the listeners (see AddPlaying and RemovePlaying).
    class View
    {
    public:
        virtual ~View() = default;
        /// The overlay of the playing state is shown or hidden.
        virtual void ShowPlaying(bool show) = 0;
        /// One step away from (`back` false) or back to the pause-menu and hint buttons.
        virtual void StepButtons(bool back) = 0;
        /// After every raise, also one that failed: the cut-scene bars start unless they run.
        virtual void OnRaised() = 0;
    };

    /// Told after every raise that leaves the count above 0.
    DelegateOnAddPlaying delegateOnAddPlaying;
    /// Told after every lowering that leaves the count at 0, also one at 0 already.
    DelegateOnAddPlaying delegateOnRemovePlaying;

    /// 0 for a level's interface.
    explicit PlayingCount(int playingCount = 0) : _playingCount(playingCount) {}
    /// A count registered as the Instance is unregistered.
    ~PlayingCount();
    PlayingCount(const PlayingCount&) = delete;
    PlayingCount& operator=(const PlayingCount&) = delete;

    int playingCount() const { return _playingCount; }
    bool IsPlaying() const { return _playingCount > 0; }

    /// Count + 1; then the view shows the overlay and steps away from the buttons, delegateOnAddPlaying is told and
    /// the result is true. When the count is not above 0 afterwards, or cannot rise any more, the error
    /// "Canvas.PlayingCount is not correct!" is logged instead, nobody is told and the result is false. Either way
    /// the view hears of the raise last.
    bool AddPlaying();
    /// Count - 1, never below 0, and the view steps back to the buttons, also at 0. True when the count is 0
    /// afterwards: then the view hides the overlay and delegateOnRemovePlaying is told.
    bool RemovePlaying();
    /// Count 0 and the overlay hidden, telling nobody and stepping no buttons.
    void RemoveAllPlaying();

    /// The interface that shows this count; null for none. It must outlive its setting.
    void SetView(View* view) { _view = view; }

    /// The count of the running level's interface; null while there is none. Good for the current call only.
    static PlayingCount* Instance();
    /// Registers the running level's count; null for none. The count must outlive its registration.
    static void SetInstance(PlayingCount* count);
    /// AddPlaying on the running level's count; nothing while there is none.
    static void AddToRunning();
    /// RemovePlaying on the running level's count; nothing while there is none.
    static void RemoveFromRunning();

private:
    int _playingCount;
    View* _view = nullptr;
};

} // namespace Oskelle
