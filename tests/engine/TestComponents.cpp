/*
 * Gives engine tests components whose behaviour can be read back as text. Probes and targets
 * append lines to one process-wide event list, which tests read whole or by prefix. The Bind
 * functions make fields and methods reachable by name, and the registrations at the end make the
 * component types known to the engine. Because the list outlives a single test, it has to be
 * cleared before events are compared.
 */
#include "TestComponents.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

namespace Testing
{

Engine::Object* NameReader::FindObject(std::string_view id) { return scene.Find(id); }

// Returns the first component on the named object that the caller's test accepts, in the order of
// the object's component list, so with two fitting components the earlier one wins.
Engine::Object* NameReader::FindComponent(std::string_view id, const Accepts& accepts)
{
    Engine::GameObject* o = scene.Find(id);
    // The check on `o` in the loop condition covers an unknown name: the loop is skipped and the
    // result is null.
    for (std::size_t i = 0; o && i < o->componentCount(); ++i)
        if (accepts(*o->GetComponentAt(i)))
            return o->GetComponentAt(i);
    return nullptr;
}

std::vector<std::string>& Events()
{
    // A function-local static is built on first use, so recording works even from code that runs
    // during static initialisation.
    static std::vector<std::string> events;
    return events;
}

void ClearEvents() { Events().clear(); }

std::vector<std::string> EventsWith(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& e : Events())
        if (e.rfind(prefix, 0) == 0)
            found.push_back(e);
    return found;
}

void Probe::Bind(Engine::TypeBuilder<Probe>& t) { t.Field("label", &Probe::label).Field("frames", &Probe::frames); }

// Takes over the fields of Probe through the base, so label and frames need no second entry.
void EarlyProbe::Bind(Engine::TypeBuilder<EarlyProbe>& t) { t.Base<Probe>().Priority(-10); }

void Step::Bind(Engine::TypeBuilder<Step>& t)
{
    t.Field("name", &Step::name).Field("duration", &Step::duration).Field("actor", &Step::actor).Field("marks", &Step::marks);
}

// The argument type is spelled out for each method that takes one; it names the plain value type
// even where the method takes a reference, as Say does.
void Target::Bind(Engine::TypeBuilder<Target>& t)
{
    t.Field("label", &Target::label)
        .Field("onFire", &Target::onFire)
        .Field("presetList", &Target::presetList)
        .Method("Count", &Target::Count)
        .Method<int>("Add", &Target::Add)
        .Method<float>("Scale", &Target::Scale)
        .Method<std::string>("Say", &Target::Say)
        .Method<bool>("Toggle", &Target::Toggle)
        .Method<Engine::Color>("Paint", &Target::Paint)
        .Method<Engine::GameObject*>("Point", &Target::Point)
        .Method<Target*>("Take", &Target::Take)
        .Method<Engine::AssetRef<Engine::TextAsset>>("Read", &Target::Read)
        .Method("Fire", &Target::Fire)
        .Method<int>("FireAt", &Target::FireAt)
        .Method("DestroySelf", &Target::DestroySelf)
        .Method("DestroyObjectNow", &Target::DestroyObjectNow);
}

void Target::Count()
{
    ++count;
    Events().push_back(label + ":Count");
}
void Target::Add(int n)
{
    count += n;
    Events().push_back(label + ":Add " + std::to_string(n));
}
// std::to_string writes six decimals, so 0.5 is recorded as "Scale 0.500000"; expected strings
// must match that.
void Target::Scale(float f) { Events().push_back(label + ":Scale " + std::to_string(f)); }
void Target::Say(const std::string& text) { Events().push_back(label + ":Say " + text); }
void Target::Toggle(bool on) { Events().push_back(label + ":Toggle " + (on ? "on" : "off")); }
void Target::Paint(Engine::Color c)
{
    // fmt writes the shortest form instead, so a component of 0.5 appears as "0.5" and 1 as "1".
    Events().push_back(fmt::format("{}:Paint {} {} {} {}", label, c.r, c.g, c.b, c.a));
}
void Target::Point(Engine::GameObject* object)
{
    Events().push_back(label + ":Point " + (object ? object->name() : "none"));
}
void Target::Take(Target* other) { Events().push_back(label + ":Take " + (other ? other->label : "none")); }
void Target::Read(Engine::AssetRef<Engine::TextAsset> text)
{
    Events().push_back(label + ":Read " + (text ? text->text : "none"));
}
void Target::Fire() { onFire.Invoke(this); }
void Target::FireAt(int i)
{
    // An index outside the list is ignored without an event. The sign is tested before the cast,
    // which would turn -1 into a huge index.
    if (i >= 0 && i < static_cast<int>(presetList.size()))
        presetList[static_cast<std::size_t>(i)].Invoke(this);
}
// Asks for the deferred kind of destruction, while DestroyObjectNow removes the object during the
// call, even in the middle of a running call list.
void Target::DestroySelf() { Engine::Destroy(&gameObject()); }
void Target::DestroyObjectNow() { Engine::DestroyImmediate(&gameObject()); }

void Everything::Bind(Engine::TypeBuilder<Everything>& t)
{
    // The names are registered before the field that uses them. Fast has the value 5, so names and
    // values cannot be mixed up with positions in the list.
    Engine::Registry::Enum<Mode>("Mode", {{"Off", Mode::Off}, {"Slow", Mode::Slow}, {"Fast", Mode::Fast}});
    t.Field("flag", &Everything::flag)
        .Field("number", &Everything::number)
        .Field("small", &Everything::small)
        .Field("amount", &Everything::amount)
        .Field("precise", &Everything::precise)
        .Field("text", &Everything::text)
        .Field("mode", &Everything::mode)
        .Field("v2", &Everything::v2)
        .Field("v3", &Everything::v3)
        .Field("v4", &Everything::v4)
        .Field("color", &Everything::color)
        .Field("rotation", &Everything::rotation)
        .Field("other", &Everything::other)
        .Field("target", &Everything::target)
        .Field("note", &Everything::note)
        .Field("prefab", &Everything::prefab)
        .Field("onEvent", &Everything::onEvent)
        .Field("step", &Everything::step)
        .Field("steps", &Everything::steps)
        .Field("switches", &Everything::switches)
        .Field("objects", &Everything::objects)
        .Field("lists", &Everything::lists);
}

ENGINE_REGISTER_TYPE(Probe);
ENGINE_REGISTER_TYPE(EarlyProbe);
ENGINE_REGISTER_TYPE(Target);
ENGINE_REGISTER_TYPE(Everything);

} // namespace Testing
