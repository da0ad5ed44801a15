/*
 * Keeps a playhead and the decoded picture that belongs to it. Opening, seeking and advancing set
 * _time and then go through ShowTime, which asks the decoder for that moment and copies the
 * picture only when its serial differs from the one last copied. Each copy raises _frameVersion,
 * by which a caller sees that the frame changed.
 */
#include "engine/video/VideoFilePlayer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

bool VideoFilePlayer::Open(const std::filesystem::path& file)
{
    Close();
    _url = file;
    if (!_decoder.Open(file))
        return false;
    ShowTime();
    return true;
}

void VideoFilePlayer::Close()
{
    _decoder.Close();
    _url.clear();
    _frame = Picture{};
    _frameTime = 0;
    // Raised, not reset, so that a caller who remembers the old version notices that the picture
    // is gone.
    ++_frameVersion;
    _shownSerial = 0;
    _time = 0;
    _playing = false;
}

void VideoFilePlayer::SetTime(double seconds)
{
    _time = std::clamp(seconds, 0.0, length());
    ShowTime();
}

void VideoFilePlayer::Play()
{
    if (!IsPrepared())
    {
        Log::Warning("VideoPlayer: no video to play");
        return;
    }
    if (_time >= length())
        SetTime(0);
    _playing = true;
}

void VideoFilePlayer::Stop()
{
    _playing = false;
    if (IsPrepared())
        SetTime(0);
}

void VideoFilePlayer::Update(double deltaTime)
{
    if (!_playing)
        return;
    double len = length();
    _time += deltaTime * _speed;
    bool reachedEnd = _time >= len;
    if (reachedEnd)
    {
        // fmod keeps the overshoot: with a length of 10, a playhead of 10.3 goes on at 0.3. The
        // test of len avoids a zero divisor, which would give NaN.
        if (_looping && len > 0)
            _time = std::fmod(_time, len);
        else
        {
            _time = len;
            _playing = false;
        }
    }
    ShowTime();
    // Called last, so the callback sees the wrapped or stopped playhead and can seek or play again
    // without being overwritten here.
    if (reachedEnd && delegateOnLoopPointReached)
        delegateOnLoopPointReached();
}

void VideoFilePlayer::ShowTime()
{
    if (!_decoder.Show(_time))
    {
        // The decoder reported why; a video that cannot show a picture does not go on playing.
        _playing = false;
        return;
    }
    // The serial is stored only after a successful copy, so a failed one is tried again on the
    // next call.
    if (_decoder.pictureSerial() != _shownSerial && _decoder.CopyPicture(_frame))
    {
        _shownSerial = _decoder.pictureSerial();
        _frameTime = _decoder.pictureTime();
        ++_frameVersion;
    }
}

std::optional<Picture> VideoFilePlayer::FrameAt(double seconds)
{
    if (!IsPrepared())
        return std::nullopt;
    Picture picture;
    if (!_decoder.Show(seconds) || !_decoder.CopyPicture(picture))
        return std::nullopt;
    // The decoder now stands elsewhere; the next ShowTime seeks back to the playhead.
    return picture;
}

} // namespace Engine
