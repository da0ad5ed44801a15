#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Delegate.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoFilePlayer.h"

#include <cstdint>
#include <memory>

namespace Engine
{

class Sprite;
class SpriteRenderer;
class Texture;
class Image;

/// Which clock a video plays by.
enum class VideoTimeUpdateMode
{
    DSPTime = 0,         ///< real time, like the audio device's clock
    GameTime = 1,        ///< scaled time: the video stands still while the game's time scale is 0
    UnscaledGameTime = 2 ///< real time
};

/// Plays a video clip on a scene object, "VideoPlayer" in scene files. Its pictures go into one texture, shown
/// once a frame, after the updates, as the sprite of `targetRenderer` and `targetImage` (neither set: this
/// object's SpriteRenderer, else its interface Image); in a world without rendering they are only in `frame()`. A clip
/// that cannot be opened is reported when the component wakes and plays nothing. Disabling the component pauses the
/// video.
class VideoPlayer : public Component
{
public:
    struct TriggerEvent : CallList<VideoPlayer>
    {
    };

    /// By resource path ("Videos/Intro").
    AssetRef<VideoClip> clip;
    /// Play each time the component becomes live.
    bool playOnAwake = true;
    bool isLooping = false;
    /// 1 is normal speed, 0 holds the picture; negative counts as 0.
    float playbackSpeed = 1;
    VideoTimeUpdateMode timeUpdateMode = VideoTimeUpdateMode::DSPTime;
    /// Where the pictures show (see the class comment).
    Ref<SpriteRenderer> targetRenderer;
    Ref<Image> targetImage;
    /// Size of the sprite made of the pictures: this many pixels make one world unit.
    float pixelsPerUnit = 100;
    /// Fired when playback reaches the end of the video: after wrapping to 0 when looping, after stopping
    /// otherwise.
    TriggerEvent OnLoopPointReached;
    /// Code-side subscribers, told after OnLoopPointReached.
    Delegate<VideoPlayer&> delegateOnLoopPointReached;

    static void Bind(TypeBuilder<VideoPlayer>& t);

    VideoPlayer();
    ~VideoPlayer() override;

    /// The decoding player itself, with this component's clip open.
    VideoFilePlayer& player();
    /// Opens another clip (stopping what plays) and shows its first picture.
    void SetClip(AssetRef<VideoClip> next);

    /// Starts or resumes playback from the playhead (from 0 when it stands at the end). Only while live.
    void Play();
    void Pause();
    /// Ends playback and goes back to 0, showing the first picture.
    void Stop();
    /// Seconds; shows the picture there at once.
    void SetTime(double seconds);
    void SetPlaybackSpeed(float speed) { playbackSpeed = speed; }
    void SetLooping(bool looping) { isLooping = looping; }

    bool IsPrepared();
    bool IsPlaying() const { return _player.IsPlaying(); }
    /// The playhead in seconds (Component::time() is the world's clock).
    double time() const { return _player.time(); }
    /// Seconds; 0 when nothing is open.
    double length();
    /// The picture at the playhead (RGBA, rows from the top); empty when nothing is open.
    const Picture& frame() { return player().frame(); }
    /// Changes whenever `frame()` holds another picture.
    std::uint64_t frameVersion() { return player().frameVersion(); }
    /// The texture and sprite the pictures go into; null before the first picture was shown or without rendering.
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    const std::shared_ptr<const Sprite>& sprite() const { return _sprite; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    /// Brings the player up to the fields (which scene files and code may have changed).
    void Sync();
    /// Puts a new picture into the texture and the texture on the renderer.
    void ShowPicture();
    std::string Owner() const;

    VideoFilePlayer _player;
    std::shared_ptr<const VideoClip> _opened;
    std::shared_ptr<Texture> _texture;
    std::shared_ptr<const Sprite> _sprite;
    std::uint64_t _shownVersion = 0;
};

} // namespace Engine
