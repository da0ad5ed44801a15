/*
 * Counts the running activities that hold the level in its playing state, and passes each raise or
 * lowering to the view and the listeners. The static helpers forward to the registered count, so
 * callers need not check whether a level runs.
 */
#include "services/PlayingCount.h"

#include "engine/core/Log.h"

#include <limits>

namespace Oskelle
{

namespace
{
PlayingCount* registered = nullptr;

void Incorrect()
{
    Engine::Log::Error("Canvas.PlayingCount is not correct!");
}
} // namespace

PlayingCount::~PlayingCount()
{
    if (registered == this)
        registered = nullptr;
}

bool PlayingCount::AddPlaying()
{
    // A failed raise of a count below 0 still moves it: from -2, two raises log the error at -1
    // and 0, and the third succeeds at 1.
    bool raised = false;
    // At the largest count a raise would wrap around, so the count stays there.
    if (_playingCount == std::numeric_limits<int>::max() || ++_playingCount <= 0)
        Incorrect();
    else
    {
        raised = true;
        if (_view)
        {
            _view->ShowPlaying(true);
            _view->StepButtons(false);
        }
        delegateOnAddPlaying.Invoke(*this);
    }
    if (_view)
        _view->OnRaised();
    return raised;
}

bool PlayingCount::RemovePlaying()
{
    _playingCount = _playingCount > 0 ? _playingCount - 1 : 0;
    if (_view)
        _view->StepButtons(true);
    // With two activities running, the first lowering stops here at 1 and the second goes on to
    // hide the overlay.
    if (_playingCount > 0)
        return false;
    if (_view)
        _view->ShowPlaying(false);
    delegateOnRemovePlaying.Invoke(*this);
    return true;
}

void PlayingCount::RemoveAllPlaying()
{
    _playingCount = 0;
    if (_view)
        _view->ShowPlaying(false);
}

PlayingCount* PlayingCount::Instance()
{
    return registered;
}

void PlayingCount::AddToRunning()
{
    if (PlayingCount* count = Instance())
        count->AddPlaying();
}

void PlayingCount::RemoveFromRunning()
{
    if (PlayingCount* count = Instance())
        count->RemovePlaying();
}

void PlayingCount::SetInstance(PlayingCount* count)
{
    registered = count;
}

} // namespace Oskelle
