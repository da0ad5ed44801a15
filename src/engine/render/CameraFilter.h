#pragma once

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/render/Picture.h"
#include "engine/render/ScreenPass.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace Engine
{

/// The mood of what a camera shows, "CameraFilter" in scene files: on the object of a Camera, it goes over
/// the camera's whole picture each frame, after the camera drew and before the interface: a multiply
/// picture, the colour and the dark and bright tints, an overlay picture and grain (ScreenPass gives the
/// order and the arithmetic). A disturbance is a short burst of stronger grain, a colour flash and flicker
/// that ramps in and out. Every field may be set by scene files, call lists and animation curves; the filter
/// reads them when the camera draws.
class CameraFilter : public Component
{
public:
    struct TriggerEvent : CallList<CameraFilter>
    {
    };

    /// Stretched over the picture and multiplied with it ("Textures/..." by resource path); none: left out.
    AssetRef<Picture> multiplyTexture;
    /// 0..1: how much of the multiply picture shows.
    float multiplyAmount = 1;
    /// Multiplied with the whole picture (its alpha: how much).
    Color color = Color::White();
    /// What black becomes.
    Color darkTint = Color::Black();
    /// What white becomes; a channel below the dark tint's counts as equal to it.
    Color brightTint = Color::White();
    /// Stretched over the picture and laid over it by its alpha; none: left out.
    AssetRef<Picture> overlayTexture;
    /// 0..1: the overlay's alpha is multiplied by it.
    float overlayAmount = 1;
    /// 0..1: how far grain darkens the picture (0: no grain).
    float noiseScale = 0;
    /// Size of a grain in pixels of a 720-pixel-high picture (scaled with the picture's height), at least 1 pixel.
    float noiseSize = 2;
    /// Grain moves every frame; false holds it still.
    bool animateNoise = true;

    /// Seconds a disturbance lasts, its ramps included.
    float disturbanceDuration = 0.6f;
    /// Seconds it takes to ramp in, and again to ramp out (at most half the duration).
    float disturbanceRamp = 0.15f;
    /// Grain added at the peak of a disturbance (on top of noiseScale, the sum at most 1).
    float disturbanceNoise = 0.35f;
    /// The colour the picture is multiplied with at the peak, instead of `color` (its alpha: how much).
    Color disturbanceColor{1, 1, 1, 0};
    /// 0..1: how much the picture flickers darker, frame by frame, at the peak.
    float disturbanceFlicker = 0.25f;
    /// 0..1: a disturbance held at this strength for as long as it is set (animation curves drive it); a
    /// running burst shows where it is stronger.
    float disturbance = 0;
    /// Bursts count real time, so they go on while the game is frozen.
    bool useUnscaledTime = false;
    /// Fired when a burst has ramped out (not when it is stopped).
    TriggerEvent OnDisturbanceEnd;

    static void Bind(TypeBuilder<CameraFilter>& t);

    /// Starts a burst of `disturbanceDuration` seconds, from its beginning even when one is running.
    void StartDisturbance();
    /// The same lasting `seconds` (0 or less: nothing happens).
    void StartDisturbance(float seconds);
    /// Ends a running burst at once, without OnDisturbanceEnd.
    void StopDisturbance();
    bool IsDisturbing() const { return _burstLength > 0; }
    /// 0..1: the strength of the disturbance now (the burst's envelope or `disturbance`, the larger).
    float DisturbanceLevel() const;
    /// Seconds since the running burst began; 0 without one.
    float DisturbanceTime() const { return _burstLength > 0 ? _burstTime : 0; }

    void SetColor(Color c) { color = c; }
    void SetDarkTint(Color c) { darkTint = c; }
    void SetBrightTint(Color c) { brightTint = c; }
    void SetNoiseScale(float v) { noiseScale = v; }
    void SetDisturbance(float v) { disturbance = v; }
    void SetMultiplyAmount(float v) { multiplyAmount = v; }
    void SetOverlayAmount(float v) { overlayAmount = v; }
    void SetMultiplyTexture(AssetRef<Picture> texture) { multiplyTexture = std::move(texture); }
    void SetOverlayTexture(AssetRef<Picture> texture) { overlayTexture = std::move(texture); }

    /// The pass for a picture of `pixelHeight` pixels in frame `frame` (which moves the grain and the
    /// flicker, the same frame giving the same pass).
    ScreenPass Pass(int pixelHeight, std::int64_t frame) const;

    void Update() override;
    void OnDisable() override;

private:
    float _burstTime = 0;
    float _burstLength = 0; ///< 0: no burst
};

} // namespace Engine
