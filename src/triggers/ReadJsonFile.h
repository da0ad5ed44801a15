#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/world/Behaviour.h"
#include "triggers/PeaksData.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine
{
class RendererComponent;
}

namespace Oskelle
{

/// Pulses a scene in time with its music: fires call lists as each measured peak of the music arrives and
/// passes. Also hides the visible sprites of the loaded scenes and reveals them one by one, farthest first.
/// Driven by call lists only.
class ReadJsonFile : public Engine::Behaviour
{
public:
    enum class eEdit : std::int32_t
    {
        None = 0,
        Replace = 1,
    };
    struct TriggerEvent : Engine::CallList<ReadJsonFile>
    {
    };

    /// Editor setting; nothing reads it.
    eEdit edit = eEdit::None;
    /// The peaks file (a PeaksData record).
    Engine::AssetRef<Engine::TextAsset> jsonFile;
    /// Seconds added to every peak time; read afresh each frame of a run.
    float offset = 0;
    TriggerEvent OnEntirePeakEventBegin;
    /// A peak's moment arrived.
    TriggerEvent OnPeakEventTriggerBegin;
    /// A peak is over: at the next peak's moment (before its begin), or one frame after the last one began.
    TriggerEvent OnPeakEventTriggerEnd;
    TriggerEvent OnEntirePeakEventEnd;

    static void Bind(Engine::TypeBuilder<ReadJsonFile>& t);

    void Start() override;

    /// Starts a run over the peaks, timed by the physics clock (it stands still at time scale 0). Runs started
    /// while one is under way go on independently.
    void PeaksStart();
    /// Switches off every live sprite and sprite-shape renderer of the loaded scenes and lists them, farthest
    /// (highest z) first, for Trigger. The reveal cursor is not reset.
    void Test();
    /// Switches on the next listed renderer.
    void Trigger();

    /// The parsed peaks file; none when it is missing or broken.
    const std::optional<PeaksData>& peaksData() const { return _peaksData; }

private:
    /// Parses the peaks file, once.
    void Load();
    Engine::Routine coPeaks();

    float _elapsedTime = 0;
    std::optional<PeaksData> _peaksData;
    std::vector<Engine::Ref<Engine::RendererComponent>> _renderers;
    std::int32_t _currentIndex = 0;
    bool _loaded = false;
};

} // namespace Oskelle
