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

    /// Count + 1, then delegateOnAddPlaying is told and the result is true. When the count is not above 0
    /// afterwards, or cannot rise any more, the error "Canvas.PlayingCount is not correct!" is logged instead,
    /// nobody is told and the result is false.
    bool AddPlaying();
    /// Count - 1, never below 0. True, and delegateOnRemovePlaying told, when the count is 0 afterwards.
    bool RemovePlaying();
    /// Count 0, telling nobody.
    void RemoveAllPlaying();

    /// The count of the running level's interface; null while there is none. Good for the current call only.
    static PlayingCount* Instance();
    /// Registers the running level's count; null for none. The count must outlive its registration.
    static void SetInstance(PlayingCount* count);

private:
    int _playingCount;
};

} // namespace Oskelle
