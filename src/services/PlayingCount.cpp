#include "services/PlayingCount.h"

#include "engine/core/Log.h"

#include <limits>

namespace Oskelle
{

namespace
{
PlayingCount* registered = nullptr;

bool Incorrect()
{
    Engine::Log::Error("Canvas.PlayingCount is not correct!");
    return false;
}
} // namespace

PlayingCount::~PlayingCount()
{
    if (registered == this)
        registered = nullptr;
}

bool PlayingCount::AddPlaying()
{
    // At the largest count a raise would wrap around, so the count stays there.
    if (_playingCount == std::numeric_limits<int>::max() || ++_playingCount <= 0)
        return Incorrect();
    delegateOnAddPlaying.Invoke(*this);
    return true;
}

bool PlayingCount::RemovePlaying()
{
    _playingCount = _playingCount > 0 ? _playingCount - 1 : 0;
    if (_playingCount > 0)
        return false;
    delegateOnRemovePlaying.Invoke(*this);
    return true;
}

void PlayingCount::RemoveAllPlaying()
{
    _playingCount = 0;
}

PlayingCount* PlayingCount::Instance()
{
    return registered;
}

void PlayingCount::SetInstance(PlayingCount* count)
{
    registered = count;
}

} // namespace Oskelle
