#pragma once

#include <string_view>

namespace Oskelle
{

/// The reader's settings, kept with the other stored preferences and applied at once when changed:
/// - "TextScale": factor of every text's size (decimal, default 1, 0.75 to 1.5);
/// - "DialogueSpeed": factor of the typing speed of dialogues (default 1, 0.5 to 2; above 1 types faster);
/// - "Subtitles": "yes" (default) shows the text of voiced lines, "false" hides it;
/// - "ReducedShake": "yes" shakes the camera and shaken objects a fifth as far (default "false");
/// - "ReducedFlashes": "yes" keeps full-screen flashes at a quarter of their strength (default "false").
/// Values outside their range read as the nearest bound; a stored value that is not a number reads as the default.
/// Main thread only.
class Accessibility
{
public:
    static constexpr std::string_view TextScaleKey = "TextScale";
    static constexpr std::string_view DialogueSpeedKey = "DialogueSpeed";
    static constexpr std::string_view SubtitlesKey = "Subtitles";
    static constexpr std::string_view ReducedShakeKey = "ReducedShake";
    static constexpr std::string_view ReducedFlashesKey = "ReducedFlashes";

    static constexpr float MinTextScale = 0.75f, MaxTextScale = 1.5f;
    static constexpr float MinDialogueSpeed = 0.5f, MaxDialogueSpeed = 2.0f;
    /// How far a reduced shake moves, as a part of the full one.
    static constexpr float ReducedShakeFactor = 0.2f;
    /// How strong a reduced flash is, as a part of the full one.
    static constexpr float ReducedFlashFactor = 0.25f;

    static float TextScale();
    static float DialogueSpeed();
    static bool Subtitles();
    static bool ReducedShake();
    static bool ReducedFlashes();
    /// ReducedShakeFactor with reduced shake, else 1.
    static float ShakeFactor();
    /// ReducedFlashFactor with reduced flashes, else 1.
    static float FlashFactor();

    /// Store the setting (clamped to its range) and apply it.
    static void SetTextScale(float scale);
    static void SetDialogueSpeed(float speed);
    static void SetSubtitles(bool on);
    static void SetReducedShake(bool on);
    static void SetReducedFlashes(bool on);

    /// Applies the stored text size to every text; the game-wide services call it at start-up.
    static void Apply();
};

} // namespace Oskelle
