/*
 * Turns the stored preferences into checked values and back. Getters read the preference store
 * anew at each call, so no setting is cached here, and both readers and writers bound the numbers.
 * Only the text size has to be pushed into the engine, which Apply does.
 */
#include "services/Accessibility.h"

#include "engine/core/PrefsStore.h"
#include "engine/text/Font.h"

#include <algorithm>
#include <cmath>

namespace Oskelle
{

namespace
{

float StoredFactor(std::string_view key, float low, float high)
{
    // The finite test comes first because clamp would pass a NaN through. An infinite value also
    // reads as 1 and not as the nearer bound.
    float value = Engine::PrefsStore::GetFloat(key, 1.0f);
    return std::isfinite(value) ? std::clamp(value, low, high) : 1.0f;
}

bool StoredYes(std::string_view key, bool byDefault)
{
    if (!Engine::PrefsStore::HasKey(key))
        return byDefault;
    // Text other than "yes" counts as off, so the "false" written by StoreYes is just one of many
    // values that do.
    return Engine::PrefsStore::GetString(key) == "yes";
}

void StoreYes(std::string_view key, bool on)
{
    Engine::PrefsStore::SetString(key, on ? "yes" : "false");
}

} // namespace

float Accessibility::TextScale()
{
    return StoredFactor(TextScaleKey, MinTextScale, MaxTextScale);
}

float Accessibility::DialogueSpeed()
{
    return StoredFactor(DialogueSpeedKey, MinDialogueSpeed, MaxDialogueSpeed);
}

bool Accessibility::Subtitles()
{
    return StoredYes(SubtitlesKey, true);
}

bool Accessibility::ReducedShake()
{
    return StoredYes(ReducedShakeKey, false);
}

bool Accessibility::ReducedFlashes()
{
    return StoredYes(ReducedFlashesKey, false);
}

float Accessibility::ShakeFactor()
{
    return ReducedShake() ? ReducedShakeFactor : 1.0f;
}

float Accessibility::FlashFactor()
{
    return ReducedFlashes() ? ReducedFlashFactor : 1.0f;
}

void Accessibility::SetTextScale(float scale)
{
    Engine::PrefsStore::SetFloat(TextScaleKey,
                                 std::isfinite(scale) ? std::clamp(scale, MinTextScale, MaxTextScale) : 1.0f);
    // Fonts hold their own scale, so the new size must be handed over after it is stored. Dialogue
    // speed, by contrast, is simply read again by its getter.
    Apply();
}

void Accessibility::SetDialogueSpeed(float speed)
{
    Engine::PrefsStore::SetFloat(DialogueSpeedKey,
                                 std::isfinite(speed) ? std::clamp(speed, MinDialogueSpeed, MaxDialogueSpeed) : 1.0f);
}

void Accessibility::SetSubtitles(bool on)
{
    StoreYes(SubtitlesKey, on);
}

void Accessibility::SetReducedShake(bool on)
{
    StoreYes(ReducedShakeKey, on);
}

void Accessibility::SetReducedFlashes(bool on)
{
    StoreYes(ReducedFlashesKey, on);
}

void Accessibility::Apply()
{
    Engine::Fonts::SetSizeScale(TextScale());
}

} // namespace Oskelle
