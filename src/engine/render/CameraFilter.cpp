/*
 * Turns the filter's settings and a timed disturbance into one ScreenPass per call.
 * StartDisturbance sets a burst's length, Update advances its clock and ends it, and
 * DisturbanceLevel converts the elapsed time into a strength from 0 to 1. Pass blends tint,
 * flicker and noise by that strength and changes no state, so equal settings, burst time, height
 * and frame number give an equal pass.
 */
#include "engine/render/CameraFilter.h"

#include "engine/core/Time.h"
#include "engine/render/RenderAssets.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(CameraFilter);

namespace
{

/// A fixed hash of a frame number and a salt, 0..2^32-1, so runs with the same frames show the same grain.
std::uint32_t FrameHash(std::int64_t frame, std::uint32_t salt)
{
    // Unsigned arithmetic wraps, so large and negative frame numbers are fine. Pass gives each use
    // its own salt, so flicker and the two noise offsets differ within a frame.
    std::uint64_t h = std::uint64_t(frame) * 0x9e3779b97f4a7c15ull + salt * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 29;
    return std::uint32_t(h);
}

/// A colour's r, g, b moved toward white by 1 - a: how a colour "with this much" multiplies.
Color Strength(Color c)
{
    // Alpha 0 gives white, which leaves a product unchanged, and alpha 1 gives the colour itself;
    // a channel of 0.2 at alpha 0.5 becomes 0.6.
    float a = Clamp01(c.a);
    return {1 + (Clamp01(c.r) - 1) * a, 1 + (Clamp01(c.g) - 1) * a, 1 + (Clamp01(c.b) - 1) * a, 1};
}

} // namespace

void CameraFilter::Bind(TypeBuilder<CameraFilter>& t)
{
    RegisterRenderAssetKinds();
    using F = CameraFilter;
    // StartDisturbance is registered twice under one name, and the casts select the overloads; a
    // call then reaches one by whether it carries a number.
    t.Field("multiplyTexture", &F::multiplyTexture)
        .Field("multiplyAmount", &F::multiplyAmount)
        .Field("color", &F::color)
        .Field("darkTint", &F::darkTint)
        .Field("brightTint", &F::brightTint)
        .Field("overlayTexture", &F::overlayTexture)
        .Field("overlayAmount", &F::overlayAmount)
        .Field("noiseScale", &F::noiseScale)
        .Field("noiseSize", &F::noiseSize)
        .Field("animateNoise", &F::animateNoise)
        .Field("disturbanceDuration", &F::disturbanceDuration)
        .Field("disturbanceRamp", &F::disturbanceRamp)
        .Field("disturbanceNoise", &F::disturbanceNoise)
        .Field("disturbanceColor", &F::disturbanceColor)
        .Field("disturbanceFlicker", &F::disturbanceFlicker)
        .Field("disturbance", &F::disturbance)
        .Field("useUnscaledTime", &F::useUnscaledTime)
        .Field("OnDisturbanceEnd", &F::OnDisturbanceEnd)
        .Method("StartDisturbance", static_cast<void (F::*)()>(&F::StartDisturbance))
        .Method<float>("StartDisturbance", static_cast<void (F::*)(float)>(&F::StartDisturbance))
        .Method("StopDisturbance", &F::StopDisturbance)
        .Method<Color>("SetColor", &F::SetColor)
        .Method<Color>("SetDarkTint", &F::SetDarkTint)
        .Method<Color>("SetBrightTint", &F::SetBrightTint)
        .Method<float>("SetNoiseScale", &F::SetNoiseScale)
        .Method<float>("SetDisturbance", &F::SetDisturbance)
        .Method<float>("SetMultiplyAmount", &F::SetMultiplyAmount)
        .Method<float>("SetOverlayAmount", &F::SetOverlayAmount)
        .Method<AssetRef<Picture>>("SetMultiplyTexture", &F::SetMultiplyTexture)
        .Method<AssetRef<Picture>>("SetOverlayTexture", &F::SetOverlayTexture);
}

void CameraFilter::StartDisturbance()
{
    StartDisturbance(disturbanceDuration);
}

void CameraFilter::StartDisturbance(float seconds)
{
    // Written as a negation so that NaN is refused too; a burst already running then carries on.
    if (!(seconds > 0))
        return;
    // Starting during a burst replaces it and ramps up again from zero.
    _burstLength = seconds;
    _burstTime = 0;
}

void CameraFilter::StopDisturbance()
{
    // Zero length means that no burst is running. The steady `disturbance` setting is untouched,
    // and OnDisturbanceEnd is not raised here.
    _burstLength = 0;
    _burstTime = 0;
}

float CameraFilter::DisturbanceLevel() const
{
    float level = 0;
    if (_burstLength > 0)
    {
        // At most half the burst, so that the rise and fall cannot overlap: a ramp of 0.8 in a
        // burst of 1 second becomes 0.5.
        float ramp = std::clamp(disturbanceRamp, 0.0f, _burstLength / 2);
        float t = std::clamp(_burstTime, 0.0f, _burstLength);
        // Time to the nearer end, which makes the fall mirror the rise. With length 2 and ramp
        // 0.5, t = 0.125 gives x = 0.25 and a level of about 0.16.
        float edge = std::min(t, _burstLength - t);
        float x = ramp > 0 ? std::min(edge / ramp, 1.0f) : 1.0f;
        level = x * x * (3 - 2 * x); // eases in and out of each ramp
    }
    // The stronger of the two wins; they are not added, so a burst never lowers the steady level.
    return std::max(level, Clamp01(disturbance));
}

void CameraFilter::Update()
{
    if (_burstLength <= 0)
        return;
    _burstTime += float(useUnscaledTime ? time().unscaledDeltaTime() : time().deltaTime());
    // A burst of whole frames ends on its last frame, whatever the rounding of the sum of their times.
    if (_burstTime < _burstLength - 1e-4f)
        return;
    // Cleared before the event is raised, so a listener that starts a new disturbance does not
    // have it wiped out.
    StopDisturbance();
    OnDisturbanceEnd.Invoke(this);
}

void CameraFilter::OnDisable()
{
    // A burst cut short by disabling does not resume later and raises no end event.
    StopDisturbance();
}

ScreenPass CameraFilter::Pass(int pixelHeight, std::int64_t frame) const
{
    float d = DisturbanceLevel();
    Color base = Strength(color);
    Color flash = Strength(disturbanceColor);
    Color tint = Color::Lerp(base, flash, d);
    // The top 24 bits of the hash give a fraction from 0 up to but not including 1. With d = 0.5
    // and a flicker setting of 0.4, the factor lies between 0.8 and 1.
    float flicker = 1 - d * Clamp01(disturbanceFlicker) * float(FrameHash(frame, 1) >> 8) / float(1u << 24);

    Color dark{Clamp01(darkTint.r), Clamp01(darkTint.g), Clamp01(darkTint.b), 1};
    // Kept from falling below the dark tint, so the differences used for the scale are never
    // negative. Dark 0.3 with bright 0.2 gives 0.3 and a scale of 0.
    Color bright{std::max(Clamp01(brightTint.r), dark.r), std::max(Clamp01(brightTint.g), dark.g),
                 std::max(Clamp01(brightTint.b), dark.b), 1};

    ScreenPass pass;
    pass.multiply = multiplyTexture.asset;
    pass.multiplyAmount = Clamp01(multiplyAmount);
    pass.scale = {(bright.r - dark.r) * tint.r * flicker, (bright.g - dark.g) * tint.g * flicker,
                  (bright.b - dark.b) * tint.b * flicker, 1};
    pass.lift = {dark.r, dark.g, dark.b, 1}; // the flicker dims the picture above its blacks
    pass.overlay = overlayTexture.asset;
    pass.overlayAmount = Clamp01(overlayAmount);
    pass.noiseAmount = Clamp01(Clamp01(noiseScale) + d * Clamp01(disturbanceNoise));
    // NaN would pass through the clamp and has no usable rounding, so non-finite sizes, infinity
    // included, become 1.
    float size = std::isfinite(noiseSize) ? std::clamp(noiseSize, 0.0f, 64.0f) : 1;
    // Grain size is relative to a height of 720, so it covers the same share of the picture at
    // other heights: size 2 at 1080 gives 3 pixels.
    pass.noiseGrain = std::max(1, int(std::lround(size * float(pixelHeight) / 720.0f)));
    // Otherwise the offsets keep ScreenPass's defaults and do not depend on the frame.
    if (animateNoise)
    {
        pass.noiseOffsetX = int(FrameHash(frame, 2) % ScreenPass::NoiseSize);
        pass.noiseOffsetY = int(FrameHash(frame, 3) % ScreenPass::NoiseSize);
    }
    return pass;
}

} // namespace Engine
