#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"
#include "engine/world/Behaviour.h"
#include "engine/world/SceneFile.h"

#include <string>
#include <vector>

namespace Testing
{

/// Reads fields as scene files do, with the ids of the fields resolved to the objects of `scene` by name and to
/// the components on them.
struct NameReader : Engine::SceneFileReader
{
    Engine::Scene& scene;
    NameReader(Engine::Scene& s, std::string source) : SceneFileReader(std::move(source)), scene(s) {}
    Engine::Object* FindObject(std::string_view id) override;
    Engine::Object* FindComponent(std::string_view id, const Accepts& accepts) override;
};

/// What the test components did, in order ("a:Awake", "t:Add 3").
std::vector<std::string>& Events();
void ClearEvents();
/// The events that start with `prefix`.
std::vector<std::string> EventsWith(const std::string& prefix);

/// Records its notifications as "<label>:<notification>"; per-frame ones only with `frames`.
class Probe : public Engine::Behaviour
{
public:
    std::string label = "probe";
    bool frames = false;

    static void Bind(Engine::TypeBuilder<Probe>& t);
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { RecordFrame("FixedUpdate"); }
    void Update() override { RecordFrame("Update"); }
    void LateUpdate() override { RecordFrame("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationQuit() override { Record("OnApplicationQuit"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }

protected:
    void Record(const std::string& what) { Events().push_back(label + ":" + what); }
    void RecordFrame(const std::string& what)
    {
        if (frames)
            Record(what);
    }
};

/// A Probe created before every other component (a lower priority).
class EarlyProbe : public Probe
{
public:
    static void Bind(Engine::TypeBuilder<EarlyProbe>& t);
};

enum class Mode
{
    Off = 0,
    Slow = 1,
    Fast = 5,
};

/// A plain record with its own fields.
struct Step
{
    std::string name;
    float duration = 0;
    Engine::Ref<Engine::GameObject> actor;
    std::vector<int> marks;
    static void Bind(Engine::TypeBuilder<Step>& t);
};

/// Operations for call lists; records every call as "<label>:<call> <argument>".
class Target : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<Target>
    {
    };

    std::string label = "target";
    int count = 0;
    TriggerEvent onFire;
    std::vector<TriggerEvent> presetList;

    static void Bind(Engine::TypeBuilder<Target>& t);
    void Count();
    void Add(int n);
    void Scale(float f);
    void Say(const std::string& text);
    void Toggle(bool on);
    void Paint(Engine::Color color);
    void Point(Engine::GameObject* object);
    void Take(Target* other);
    void Read(Engine::AssetRef<Engine::TextAsset> text);
    /// Fires onFire with this component.
    void Fire();
    /// Fires presetList[i].
    void FireAt(int i);
    void DestroySelf();
    void DestroyObjectNow();
};

/// A field of every kind.
class Everything : public Engine::Component
{
public:
    bool flag = false;
    int number = 0;
    unsigned char small = 0;
    float amount = 0;
    double precise = 0;
    std::string text;
    Mode mode = Mode::Off;
    Engine::Vector2 v2;
    Engine::Vector3 v3;
    Engine::Vector4 v4;
    Engine::Color color;
    Engine::Quaternion rotation;
    Engine::Ref<Engine::GameObject> other;
    Engine::Ref<Target> target;
    Engine::AssetRef<Engine::TextAsset> note;
    Engine::AssetRef<Engine::ObjectTemplate> prefab;
    Target::TriggerEvent onEvent;
    Step step;
    std::vector<Step> steps;
    std::vector<bool> switches;
    std::vector<Engine::Ref<Engine::GameObject>> objects;
    std::vector<Target::TriggerEvent> lists;

    static void Bind(Engine::TypeBuilder<Everything>& t);
};

} // namespace Testing
