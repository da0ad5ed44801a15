#pragma once

#include "engine/video/VideoDecoder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace Engine
{

/// Plays a video file: a playhead in seconds advanced by Update times the playback speed, and the decoded
/// picture for it in `frame()`, which the component layer uploads to the texture of a sprite or an interface
/// image whenever `frameVersion()` changes. Works headless (no window or audio device). A file that cannot be
/// opened is reported once by Open; the player then plays nothing. Main thread only.
class VideoFilePlayer
{
public:
    /// Called when playback reaches the end: after wrapping to 0 when looping, after stopping otherwise.
    std::function<void()> delegateOnLoopPointReached;

    /// Opens a file and shows its first picture; false (logged) when it cannot be played. Playback is stopped.
    bool Open(const std::filesystem::path& file);
    void Close();
    /// Whether a file is open and can play.
    bool IsPrepared() const { return _decoder.IsOpen(); }
    const std::filesystem::path& url() const { return _url; }

    double length() const { return _decoder.length(); } ///< seconds; 0 when nothing is open
    double frameRate() const { return _decoder.frameRate(); }
    int width() const { return _decoder.width(); }
    int height() const { return _decoder.height(); }

    /// The playhead in seconds. Setting it shows the picture there at once; clamped to [0, length].
    double time() const { return _time; }
    void SetTime(double seconds);
    /// 1 is normal speed, 0 holds the picture; negative values count as 0.
    float playbackSpeed() const { return _speed; }
    void SetPlaybackSpeed(float speed) { _speed = speed > 0 ? speed : 0; }
    bool IsLooping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }

    /// Starts or resumes playback from the playhead (from 0 when it stands at the end). A warning and nothing
    /// else when no file is open.
    void Play();
    void Pause() { _playing = false; }
    /// Ends playback and puts the playhead back to 0, showing the first picture.
    void Stop();
    bool IsPlaying() const { return _playing; }

    /// Advances a playing video by `deltaTime` seconds times the playback speed and shows the picture there.
    void Update(double deltaTime);

    /// The picture at the playhead (RGBA, rows from the top); empty before a file is open.
    const Picture& frame() const { return _frame; }
    /// The time in the video at which `frame()` starts to show, in seconds.
    double frameTime() const { return _frameTime; }
    /// Changes whenever `frame()` holds another picture.
    std::uint64_t frameVersion() const { return _frameVersion; }
    /// Decodes the picture shown at any time without moving the playhead; none when nothing can be decoded.
    std::optional<Picture> FrameAt(double seconds);

private:
    void ShowTime();

    VideoDecoder _decoder;
    std::filesystem::path _url;
    Picture _frame;
    double _frameTime = 0;
    std::uint64_t _frameVersion = 0;
    std::uint64_t _shownSerial = 0;
    double _time = 0;
    float _speed = 1;
    bool _looping = false;
    bool _playing = false;
};

} // namespace Engine
