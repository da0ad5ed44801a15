/*
 * Checks the clock's settings, keeping the old value when a new one is out of range, and advances
 * real and scaled time once per frame.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

void Time::SetFixedDeltaTime(double seconds)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(seconds >= 0.0001) || !std::isfinite(seconds))
    {
        Log::Warning("Time: fixed step {} refused, it must be at least 0.0001 s", seconds);
        return;
    }
    _fixedDeltaTime = seconds;
}

void Time::SetTimeScale(double scale)
{
    if (!(scale >= 0) || !std::isfinite(scale))
    {
        Log::Warning("Time: time scale {} refused, it must be 0 or more", scale);
        return;
    }
    _timeScale = scale;
}

void Time::SetMaximumDeltaTime(double seconds)
{
    if (seconds > 0 && std::isfinite(seconds))
        _maximumDeltaTime = seconds;
}

void Time::BeginFrame(double realSeconds)
{
    if (!(realSeconds >= 0) || !std::isfinite(realSeconds))
        realSeconds = 0;
    ++_frameCount;
    _unscaledDeltaTime = realSeconds;
    _unscaledTime += realSeconds;
    // The cap applies to real time, before scaling: with a cap of 0.25, a 1 s stall at scale 2
    // advances scaled time by 0.5 s, while unscaled time still gains the full second.
    _deltaTime = std::min(realSeconds, _maximumDeltaTime) * _timeScale;
    _time += _deltaTime;
    // The average starts from the first frame that moves; frames standing still do not pull it down.
    if (_deltaTime > 0)
        _smoothDeltaTime = _smoothDeltaTime > 0 ? _smoothDeltaTime + (_deltaTime - _smoothDeltaTime) * 0.2 : _deltaTime;
    _physicsAccumulator += _deltaTime;
}

} // namespace Engine
