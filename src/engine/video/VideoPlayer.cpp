/*
 * Puts a playing video on a scene object. The public fields are the settings, and Sync carries
 * them into _player, so a change made by code or a scene file takes effect at the next Update at
 * the latest while the component is updated. Update advances the playhead; LateUpdate then hands a
 * new picture to one texture, wrapped in a sprite that is set on the chosen renderer or image.
 * Version numbers keep an unchanged picture from being uploaded again.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(VideoPlayer);

void RegisterVideoAssetKinds()
{
    // The flag makes repeated calls do nothing, so the kind is registered once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Assets::RegisterKind<const VideoClip>(
        "video clip", {".mp4", ".webm", ".mkv", ".mov", ".m4v", ".avi", ".ogv"},
        [](const std::filesystem::path& file, std::string&)
        {
            // Loading a clip only records its file and a name, "Intro" for "Intro.mp4". Nothing is
            // decoded until a player opens the file.
            std::string name = file.stem().string();
            return std::make_shared<const VideoClip>(VideoClip{file, std::move(name)});
        });
}

void VideoPlayer::Bind(TypeBuilder<VideoPlayer>& t)
{
    RegisterVideoAssetKinds();
    Registry::Enum<VideoTimeUpdateMode>("VideoTimeUpdateMode",
                                        {{"DSPTime", VideoTimeUpdateMode::DSPTime},
                                         {"GameTime", VideoTimeUpdateMode::GameTime},
                                         {"UnscaledGameTime", VideoTimeUpdateMode::UnscaledGameTime}});
    t.Field("clip", &VideoPlayer::clip)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("playbackSpeed", &VideoPlayer::playbackSpeed)
        .Field("timeUpdateMode", &VideoPlayer::timeUpdateMode)
        .Field("targetRenderer", &VideoPlayer::targetRenderer)
        .Field("targetImage", &VideoPlayer::targetImage)
        .Field("pixelsPerUnit", &VideoPlayer::pixelsPerUnit)
        .Field("OnLoopPointReached", &VideoPlayer::OnLoopPointReached)
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop)
        .Method<double>("SetTime", &VideoPlayer::SetTime)
        .Method<float>("SetPlaybackSpeed", &VideoPlayer::SetPlaybackSpeed)
        .Method<bool>("SetLooping", &VideoPlayer::SetLooping)
        .Method<AssetRef<VideoClip>>("SetClip", &VideoPlayer::SetClip);
}

VideoPlayer::VideoPlayer()
{
    // The callback holds a plain this. That is sound because _player is a member and ends with the
    // component; the player must not be handed to another object with this callback still in it.
    _player.delegateOnLoopPointReached = [this]
    {
        OnLoopPointReached.Invoke(this);
        delegateOnLoopPointReached.Invoke(*this);
    };
}

VideoPlayer::~VideoPlayer() = default;

std::string VideoPlayer::Owner() const
{
    return fmt::format("VideoPlayer on \"{}\"", gameObject().Path());
}

void VideoPlayer::Sync()
{
    // Compares asset pointers, not paths. _opened is set even when Open fails, so a bad file is
    // tried and reported once instead of on every Update.
    if (clip.asset != _opened)
    {
        _opened = clip.asset;
        if (_opened)
            _player.Open(_opened->file);
        else
            _player.Close();
    }
    _player.SetLooping(isLooping);
    _player.SetPlaybackSpeed(playbackSpeed);
}

VideoFilePlayer& VideoPlayer::player()
{
    Sync();
    return _player;
}

void VideoPlayer::SetClip(AssetRef<VideoClip> next)
{
    clip = std::move(next);
    Sync();
}

bool VideoPlayer::IsPrepared()
{
    return player().IsPrepared();
}

double VideoPlayer::length()
{
    return player().length();
}

void VideoPlayer::Play()
{
    if (!isActiveAndEnabled())
        return;
    Sync();
    // Tested here although the player tests it too, because this warning can name the object.
    if (!_player.IsPrepared())
    {
        Log::Warning("{}: no video to play", Owner());
        return;
    }
    _player.Play();
}

void VideoPlayer::Pause()
{
    _player.Pause();
}

void VideoPlayer::Stop()
{
    Sync();
    _player.Stop();
}

void VideoPlayer::SetTime(double seconds)
{
    // The clip must be opened first, since the player clamps the time to the length of the file it
    // has open.
    Sync();
    _player.SetTime(seconds);
}

void VideoPlayer::Awake()
{
    Sync();
}

void VideoPlayer::OnEnable()
{
    Sync();
    // A clip that could not be opened has been reported already.
    if (playOnAwake && _player.IsPrepared())
        _player.Play();
}

void VideoPlayer::OnDisable()
{
    _player.Pause();
}

void VideoPlayer::Update()
{
    Sync();
    const Time& clock = Component::time();
    // Only GameTime takes the scaled delta. DSPTime and UnscaledGameTime both use the unscaled
    // one, so they play on while the time scale is 0.
    _player.Update(timeUpdateMode == VideoTimeUpdateMode::GameTime ? clock.deltaTime() : clock.unscaledDeltaTime());
}

void VideoPlayer::LateUpdate()
{
    ShowPicture();
}

void VideoPlayer::ShowPicture()
{
    const Picture& picture = _player.frame();
    if (_player.frameVersion() == _shownVersion || picture.IsEmpty())
        return;
    auto* render = world().GetSubsystem<RenderSubsystem>();
    if (!render)
        return;
    // Noted before the upload, so a picture whose texture cannot be created is not tried again;
    // the next version is.
    _shownVersion = _player.frameVersion();
    Renderer& renderer = render->renderer();
    bool fits =
        _texture && _texture->IsValid() && _texture->Width() == picture.width && _texture->Height() == picture.height;
    // A picture of the same size is written into the existing texture, and whoever holds the
    // texture or sprite sees it without being told. Another size or a failed update makes a new
    // texture, and clearing _sprite forces a new sprite around it.
    if (!fits || !renderer.Backend().UpdateTexture(*_texture, picture))
    {
        std::string name = _opened ? _opened->name : std::string("video");
        _texture = renderer.CreateTexture(picture, TextureFilter::Linear, name);
        _sprite = nullptr;
        if (!_texture)
            return;
    }
    // Zero and negative values count as 100, at which a picture 1920 pixels wide makes a sprite
    // 19.2 units wide.
    float unit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    if (!_sprite || _sprite->PixelsPerUnit() != unit)
        _sprite = std::make_shared<const Sprite>(
            _texture, Rect{0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)},
            Vector2{0.5f, 0.5f}, unit, _texture->Name());
    SpriteRenderer* spriteRenderer = targetRenderer.Get();
    Image* image = targetImage.Get();
    // The object's own components are looked up only when neither reference is set. IsSet is
    // asked, not the pointers, so a reference that is set but finds nothing does not fall back to
    // them. The Image is tried only when there is no SpriteRenderer.
    if (!targetRenderer.IsSet() && !targetImage.IsSet() && !(spriteRenderer = GetComponent<SpriteRenderer>()))
        image = GetComponent<Image>();
    // As the texture is updated in place, the sprite is set only when it is another one, not for
    // each picture.
    if (spriteRenderer && spriteRenderer->sprite.asset != _sprite)
        spriteRenderer->SetSprite(_sprite);
    if (image && image->sprite.asset != _sprite)
        image->SetSprite(AssetRef<Sprite>{std::string(), _sprite});
}

} // namespace Engine
