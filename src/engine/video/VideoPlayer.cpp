#include "engine/video/VideoPlayerComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/World.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIImage.h"

namespace Engine
{

ENGINE_REGISTER_TYPE_AS(VideoPlayerComponent, "VideoPlayer");

void RegisterVideoAssetKinds()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Assets::RegisterKind<const VideoClip>(
        "video clip", {".mp4", ".webm", ".mkv", ".mov", ".m4v", ".avi", ".ogv"},
        [](const std::filesystem::path& file, std::string&)
        {
            std::string name = file.stem().string();
            return std::make_shared<const VideoClip>(VideoClip{file, std::move(name)});
        });
}

void VideoPlayerComponent::Bind(TypeBuilder<VideoPlayerComponent>& t)
{
    RegisterVideoAssetKinds();
    Registry::Enum<VideoTimeUpdateMode>("VideoTimeUpdateMode",
                                        {{"DSPTime", VideoTimeUpdateMode::DSPTime},
                                         {"GameTime", VideoTimeUpdateMode::GameTime},
                                         {"UnscaledGameTime", VideoTimeUpdateMode::UnscaledGameTime}});
    t.Field("clip", &VideoPlayerComponent::clip)
        .Field("playOnAwake", &VideoPlayerComponent::playOnAwake)
        .Field("isLooping", &VideoPlayerComponent::isLooping)
        .Field("playbackSpeed", &VideoPlayerComponent::playbackSpeed)
        .Field("timeUpdateMode", &VideoPlayerComponent::timeUpdateMode)
        .Field("targetRenderer", &VideoPlayerComponent::targetRenderer)
        .Field("targetImage", &VideoPlayerComponent::targetImage)
        .Field("pixelsPerUnit", &VideoPlayerComponent::pixelsPerUnit)
        .Field("OnLoopPointReached", &VideoPlayerComponent::OnLoopPointReached)
        .Method("Play", &VideoPlayerComponent::Play)
        .Method("Pause", &VideoPlayerComponent::Pause)
        .Method("Stop", &VideoPlayerComponent::Stop)
        .Method<double>("SetTime", &VideoPlayerComponent::SetTime)
        .Method<float>("SetPlaybackSpeed", &VideoPlayerComponent::SetPlaybackSpeed)
        .Method<bool>("SetLooping", &VideoPlayerComponent::SetLooping)
        .Method<AssetRef<VideoClip>>("SetClip", &VideoPlayerComponent::SetClip);
}

VideoPlayerComponent::VideoPlayerComponent()
{
    _player.delegateOnLoopPointReached = [this]
    {
        OnLoopPointReached.Invoke(this);
        delegateOnLoopPointReached.Invoke(*this);
    };
}

VideoPlayerComponent::~VideoPlayerComponent() = default;

std::string VideoPlayerComponent::Owner() const
{
    return fmt::format("VideoPlayer on \"{}\"", gameObject().Path());
}

void VideoPlayerComponent::Sync()
{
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

VideoPlayer& VideoPlayerComponent::player()
{
    Sync();
    return _player;
}

void VideoPlayerComponent::SetClip(AssetRef<VideoClip> next)
{
    clip = std::move(next);
    Sync();
}

bool VideoPlayerComponent::isPrepared()
{
    return player().isPrepared();
}

double VideoPlayerComponent::length()
{
    return player().length();
}

void VideoPlayerComponent::Play()
{
    if (!isActiveAndEnabled())
        return;
    Sync();
    if (!_player.isPrepared())
    {
        Log::Warning("{}: no video to play", Owner());
        return;
    }
    _player.Play();
}

void VideoPlayerComponent::Pause()
{
    _player.Pause();
}

void VideoPlayerComponent::Stop()
{
    Sync();
    _player.Stop();
}

void VideoPlayerComponent::SetTime(double seconds)
{
    Sync();
    _player.SetTime(seconds);
}

void VideoPlayerComponent::Awake()
{
    Sync();
}

void VideoPlayerComponent::OnEnable()
{
    Sync();
    // A clip that could not be opened has been reported already.
    if (playOnAwake && _player.isPrepared())
        _player.Play();
}

void VideoPlayerComponent::OnDisable()
{
    _player.Pause();
}

void VideoPlayerComponent::Update()
{
    Sync();
    const Time& clock = Component::time();
    _player.Update(timeUpdateMode == VideoTimeUpdateMode::GameTime ? clock.deltaTime() : clock.unscaledDeltaTime());
}

void VideoPlayerComponent::LateUpdate()
{
    ShowPicture();
}

void VideoPlayerComponent::ShowPicture()
{
    const Image& picture = _player.frame();
    if (_player.frameVersion() == _shownVersion || picture.IsEmpty())
        return;
    auto* render = world().GetSubsystem<RenderSubsystem>();
    if (!render)
        return;
    _shownVersion = _player.frameVersion();
    Renderer& renderer = render->renderer();
    bool fits =
        _texture && _texture->IsValid() && _texture->Width() == picture.width && _texture->Height() == picture.height;
    if (!fits || !renderer.Backend().UpdateTexture(*_texture, picture))
    {
        std::string name = _opened ? _opened->name : std::string("video");
        _texture = renderer.CreateTexture(picture, TextureFilter::Linear, name);
        _sprite = nullptr;
        if (!_texture)
            return;
    }
    float unit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    if (!_sprite || _sprite->PixelsPerUnit() != unit)
        _sprite = std::make_shared<const Sprite>(
            _texture, Rect{0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)},
            Vector2{0.5f, 0.5f}, unit, _texture->Name());
    SpriteRenderer* spriteRenderer = targetRenderer.Get();
    UIImage* image = targetImage.Get();
    if (!targetRenderer.IsSet() && !targetImage.IsSet() && !(spriteRenderer = GetComponent<SpriteRenderer>()))
        image = GetComponent<UIImage>();
    if (spriteRenderer && spriteRenderer->sprite.asset != _sprite)
        spriteRenderer->SetSprite(_sprite);
    if (image && image->sprite.asset != _sprite)
        image->SetSprite(AssetRef<Sprite>{std::string(), _sprite});
}

} // namespace Engine
