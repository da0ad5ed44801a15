/*
 * Three small components that show timed routines and call lists at work. The beacon's routine
 * counts beats, and on each one places a spark and fires onBeat. The lamp has methods for such
 * lists to call, and writes the beat it hears into a label. Each spark runs its own routine and
 * removes its object at the end.
 */
#include "DemoComponents.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <fmt/format.h>

#include <cmath>

namespace Oskelle
{

using Engine::Log;

void DemoBeacon::Bind(Engine::TypeBuilder<DemoBeacon>& t)
{
    t.Field("period", &DemoBeacon::period)
        .Field("beats", &DemoBeacon::beats)
        .Field("spark", &DemoBeacon::spark)
        .Field("onBeat", &DemoBeacon::onBeat)
        .Method<float>("SetPeriod", &DemoBeacon::SetPeriod);
}

bool DemoBeacon::IsValidPeriod(float seconds, std::string_view otherwise) const
{
    // NaN fails the comparison and infinity fails isfinite, so both are refused along with 0 and
    // negative periods.
    if (seconds > 0 && std::isfinite(seconds))
        return true;
    Log::Warning("DemoBeacon of \"{}\": a period of {} s is not above 0; {}", gameObject().Path(), seconds,
                 otherwise);
    return false;
}

void DemoBeacon::Start()
{
    if (IsValidPeriod(period, "the beacon does not beat"))
        _beating = StartRoutine(coBeat());
}

void DemoBeacon::SetPeriod(float seconds)
{
    // Checked before anything changes, so a refused period leaves the running routine alone.
    if (!IsValidPeriod(seconds, fmt::format("the beacon keeps its period of {} s", period)))
        return;
    period = seconds;
    // Without this stop two routines would raise the same beat. The time already waited is lost,
    // and the next beat comes a full new period from now. The count goes on: with beats 5 and beat
    // 3, two more follow.
    StopRoutine(_beating);
    _beating = StartRoutine(coBeat());
    Log::Info("Beacon period set to {:.2f} s at {:.2f} s", seconds, time().time());
}

Engine::Routine DemoBeacon::coBeat()
{
    while (beats <= 0 || beat < beats)
    {
        co_await Engine::WaitForSeconds{period};
        // Raised first, so the log, the spark and the listeners agree on the number. Beat 1 puts
        // its spark 1 unit to the right of the beacon, beat 2 puts it 2 units away.
        ++beat;
        Log::Info("Beat {} at {:.2f} s", beat, time().time());
        if (spark)
            world().Instantiate(*spark.asset, transform().position() + Engine::Vector3{float(beat), 0, 0},
                                Engine::Quaternion::Identity());
        onBeat.Invoke(this);
    }
}

void DemoLamp::Bind(Engine::TypeBuilder<DemoLamp>& t)
{
    t.Field("lit", &DemoLamp::lit).Method("Toggle", &DemoLamp::Toggle).Method<DemoBeacon*>("Hear", &DemoLamp::Hear);
}

void DemoLamp::Toggle()
{
    lit = !lit;
    if (auto* sprite = GetComponent<Engine::SpriteRenderer>())
        sprite->color = lit ? Engine::Color{1, 0.85f, 0.2f, 1} : Engine::Color{0.45f, 0.45f, 0.45f, 1};
    Log::Info("Lamp {} at {:.2f} s", lit ? "on" : "off", time().time());
}

void DemoLamp::Hear(DemoBeacon* beacon)
{
    if (!beacon)
        return;
    Log::Info("Lamp heard beat {} of \"{}\"", beacon->beat, beacon->gameObject().name());
    // The label is optional: without an object named Beat that has a TextMesh, the beat is only
    // logged.
    if (auto* label = world().Find("Beat"))
        if (auto* text = label->GetComponent<Engine::TextMesh>())
            text->SetText(fmt::format("beat {}", beacon->beat));
}

void DemoSpark::Bind(Engine::TypeBuilder<DemoSpark>& t) { t.Field("life", &DemoSpark::life); }

void DemoSpark::Start() { StartRoutine(coFade()); }

Engine::Routine DemoSpark::coFade()
{
    Log::Info("Spark at x {:.0f} appears at {:.2f} s", transform().position().x, time().time());
    co_await Engine::WaitForSeconds{life};
    Log::Info("Spark at x {:.0f} fades at {:.2f} s", transform().position().x, time().time());
    // Comes last, because it removes the object this routine belongs to.
    Engine::Destroy(&gameObject());
}

ENGINE_REGISTER_TYPE(DemoBeacon);
ENGINE_REGISTER_TYPE(DemoLamp);
ENGINE_REGISTER_TYPE(DemoSpark);

} // namespace Oskelle
