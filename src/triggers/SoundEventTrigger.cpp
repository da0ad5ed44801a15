/*
 * Lets a scene object start, delay, mute and stop the background music through GlobalObject. Both
 * Play forms, PlayWithDelay and OnEnable end in the parameterless Play, which reads fileName,
 * loop, type and duration at that moment. When GlobalObject::Instance() gives null, no music call
 * is made.
 */
#include "triggers/SoundEventTrigger.h"

#include "services/GlobalObject.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(SoundEventTrigger);

void SoundEventTrigger::Bind(Engine::TypeBuilder<SoundEventTrigger>& t)
{
    using S = SoundEventTrigger;
    Engine::Registry::Enum<Type>("SoundEventTrigger::Type", {{"None", Type::None},
                                                             {"FadeIn", Type::FadeIn},
                                                             {"FadeOut", Type::FadeOut},
                                                             {"FadeInAndFadeOut", Type::FadeInAndFadeOut}});
    t.Field("fileName", &S::fileName)
        .Field("loop", &S::loop)
        .Field("duration", &S::duration)
        .Field("startOnAwake", &S::startOnAwake)
        .Field("type", &S::type)
        .Method("Play", static_cast<void (S::*)()>(&S::Play))
        .Method<std::string>("Play", &S::Play)
        .Method<float>("PlayWithDelay", &S::PlayWithDelay)
        .Method<bool>("Mute", &S::Mute)
        .Method("Stop", &S::Stop)
        .Method("StopOnly", &S::StopOnly);
}

void SoundEventTrigger::Play()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    // A type without a fade-in passes false and a fixed 1, whatever duration holds; FadeIn with
    // duration 3 passes true and 3.
    const bool fadeIn = type == Type::FadeIn || type == Type::FadeInAndFadeOut;
    services->PlayBGM(fileName, loop, fadeIn, fadeIn ? duration : 1);
}

void SoundEventTrigger::Play(const std::string& name)
{
    // The name is stored, so later calls to the parameterless Play use this music too.
    fileName = name;
    Play();
}

void SoundEventTrigger::PlayWithDelay(float d)
{
    if (crPlayWithDelay.IsRunning())
        StopRoutine(crPlayWithDelay);
    crPlayWithDelay = StartRoutine(coPlayWithDelay(d));
}

Engine::Routine SoundEventTrigger::coPlayWithDelay(float d)
{
    // The music is chosen when the wait ends: a change of fileName or type during the delay still
    // counts.
    co_await Engine::WaitForSeconds{d};
    Play();
}

void SoundEventTrigger::Mute(bool yes)
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->SetBGMVolume(yes ? 0 : 1);
}

void SoundEventTrigger::Stop()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    if (type == Type::FadeOut || type == Type::FadeInAndFadeOut)
        services->StopBGM(true, duration);
    else
        services->StopBGM(false, 1);
}

void SoundEventTrigger::StopOnly()
{
    Stop();
}

void SoundEventTrigger::OnEnable()
{
    if (startOnAwake)
        Play();
}

} // namespace Oskelle
