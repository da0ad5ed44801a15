#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"
#include "engine/world/Behaviour.h"
#include "engine/world/SceneFile.h"

#include <string_view>

namespace Oskelle
{

/// The demo scene's clock: every `period` seconds of game time it logs a beat, places a spark from its
/// template and fires `onBeat`. `beats` above 0 stops it after that many. A period of 0 or less is refused
/// with a warning: loaded, the beacon does not beat; set while beating, it keeps its period.
class DemoBeacon : public Engine::Behaviour
{
public:
    struct TriggerEvent : Engine::CallList<DemoBeacon>
    {
    };

    float period = 1;
    int beats = 0;
    Engine::AssetRef<Engine::ObjectTemplate> spark;
    TriggerEvent onBeat;
    int beat = 0;

    static void Bind(Engine::TypeBuilder<DemoBeacon>& t);
    void Start() override;
    /// Restarts the beat with a new period in seconds; a period of 0 or less is refused (logged) and the beat
    /// goes on as it was.
    void SetPeriod(float seconds);

private:
    bool IsValidPeriod(float seconds, std::string_view otherwise) const;
    Engine::Routine coBeat();
    Engine::RoutineRef _beating;
};

/// Switches on and off when told, and logs it.
class DemoLamp : public Engine::Component
{
public:
    bool lit = false;
    static void Bind(Engine::TypeBuilder<DemoLamp>& t);
    void Toggle();
    /// Logs which beat of which beacon it heard.
    void Hear(DemoBeacon* beacon);
};

/// Lives for `life` seconds after it appears, then destroys its object.
class DemoSpark : public Engine::Behaviour
{
public:
    float life = 0.5f;
    static void Bind(Engine::TypeBuilder<DemoSpark>& t);
    void Start() override;

private:
    Engine::Routine coFade();
};

} // namespace Oskelle
