#pragma once

#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Lifecycle.h"
#include "engine/world/Routine.h"
#include "engine/world/SceneManager.h"
#include "engine/world/Subsystem.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine
{

class Component;
class GameObject;
class Object;
class ObjectTemplate;
class Scene;
class Transform;
class UpdateList;

struct WorldOptions
{
    /// Real seconds every frame takes; 0 uses the real clock. Headless and test runs set it, so the same
    /// inputs give the same run.
    double frameDelta = 0;
    /// The physics step in seconds.
    double fixedDeltaTime = 0.02;
    /// A frame runs at most this many physics steps; time beyond them is dropped (a time scale far above 1
    /// otherwise asks for more steps than a frame can ever run).
    int maxPhysicsStepsPerFrame = 50;
    /// A frame makes at most this many copies (Instantiate); later ones fail until the next frame, so a
    /// template that copies itself grows at a bounded rate.
    int maxInstantiatesPerFrame = 5000;
    /// Copies made while a copy is made (by the Awake or OnEnable of a copied component) nest at most this deep.
    int maxInstantiateNesting = 32;
};

/// The running game: scenes, the clock, routines, subsystems and the frame loop.
///
/// One frame (Frame) runs, in this order:
///  1. the clock advances; subsystems' OnFrameStart (input); Start of components that became live;
///  2. physics steps at the fixed step, as many as the elapsed scaled time needs (none while the time scale
///     is 0), each: FixedUpdate, the subsystems' OnPhysicsStep, their OnContactReports, then the routines
///     waiting for the physics step;
///  3. Start of components that became live since; Update;
///  4. the routines waiting for the next frame, for seconds (scaled or unscaled) or for a condition;
///  5. LateUpdate;
///  6. drawing (subsystems' OnDraw);
///  7. the routines waiting for the end of the frame;
///  8. deferred destruction (Destroy), then scene unloads and switches, then the subsystems' OnFrameEnd;
///     then Quit when a quit signal arrived (QuitSignals).
/// Within each step components run by type priority, then in creation order; routines in the order they
/// began to wait. Components added during a step join from the next step on.
///
/// Main thread only. World::Current() is the world most recently made and not yet destroyed.
class World : public Lifecycle
{
public:
    explicit World(WorldOptions options = {});
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    Time& time() { return _time; }
    const Time& time() const override { return _time; }
    SceneManager& scenes() { return *_scenes; }
    RoutineScheduler& routines() { return *_routines; }

    /// Runs one frame, taking the configured frame delta or the real time since the last frame.
    void Frame();
    /// Runs one frame that took `realSeconds` of real time.
    void Frame(double realSeconds);
    /// Runs `count` frames (stops early when Quit was called).
    void RunFrames(int count);
    /// Whether a frame is running (loads and unloads then wait for its end).
    bool isInFrame() const { return _inFrame; }

    /// Asks the game to quit: components' OnApplicationQuit, subsystems' OnQuit and the stored preferences
    /// are saved at once; the loop that drives the world stops when it sees quitRequested.
    void Quit();
    bool quitRequested() const { return _quitRequested; }
    /// From the platform: the window gained or lost focus, the app was paused or resumed.
    void SetApplicationFocus(bool hasFocus);
    void SetApplicationPause(bool paused);

    /// A copy of an object with its components, field values and children. References inside the copied
    /// hierarchy point to the copies. Placed under `parent` (world values kept with `worldPositionStays`)
    /// or, without one, as a root of the active scene at the original's world position and rotation.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    /// A new object built from an object template file. Every Instantiate gives null (logged) beyond the
    /// bounds of WorldOptions.
    GameObject* Instantiate(const ObjectTemplate& source, Transform* parent = nullptr, bool worldPositionStays = false);
    GameObject* Instantiate(const ObjectTemplate& source, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

    /// An active object in any loaded scene by name or path; see SceneManager::Find.
    GameObject* Find(std::string_view path) const { return _scenes->Find(path); }

    /// Adds a subsystem; the world owns it.
    template <typename T, typename... Args> T& AddSubsystem(Args&&... args)
    {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        _subsystems.push_back(std::move(s));
        return ref;
    }
    template <typename T> T* GetSubsystem() const
    {
        for (const auto& s : _subsystems)
            if (auto* t = dynamic_cast<T*>(s.get()))
                return t;
        return nullptr;
    }

    /// Calls `hook` on every subsystem in order (scene manager and tests use it).
    template <typename F> void ForEachSubsystem(F&& hook)
    {
        for (std::size_t i = 0; i < _subsystems.size(); ++i)
            hook(*_subsystems[i]);
    }

private:
    friend class SceneManager;
    friend class SceneBuilder;

    // Component life, called by objects (through Lifecycle) and scene loading.
    /// By type priority, then creation order.
    static void SortByOrder(std::vector<Ref<Component>>& components);
    void ComponentCreated(Component& c) override;
    void Activate(std::vector<Ref<Component>>& components) override;
    void Deactivate(std::vector<Ref<Component>>& components) override;
    void BecomeLive(Component& c) override;
    void StopBeingLive(Component& c) override;
    void QueueStart(Component& c);
    void RunStarts();
    void QueueDestroy(Object& object) override;
    void FlushDestroyed();
    void DestroyNow(GameObject& object) override;
    void DestroyNow(Component& component) override;
    /// Destroys whole hierarchies: OnDisable on every live component, then OnDestroy, then the memory.
    void DestroyObjects(const std::vector<GameObject*>& roots);
    void PhysicsSteps();
    Scene* SceneForNewObject(Transform* parent);
    /// An inactive copy of `original` with its field values, as a root of the scene new objects go to.
    GameObject& Clone(const GameObject& original, Transform* parent);
    GameObject* Build(const ObjectTemplate& source, Transform* parent, bool& active);
    GameObject* ActivateCopy(GameObject* copy, bool active);
    /// Whether another copy may be made now (counts it); logs why not.
    bool MayInstantiate(std::string_view what);

    WorldOptions _options;
    Time _time;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<UpdateList> _fixedUpdates, _updates, _lateUpdates;
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<std::unique_ptr<Subsystem>> _subsystems;
    std::unique_ptr<SceneManager> _scenes;
    std::chrono::steady_clock::time_point _lastFrame;
    std::int64_t _creationCount = 0;
    int _instantiatesThisFrame = 0;
    int _instantiateNesting = 0;
    bool _instantiateLimitLogged = false;
    bool _physicsLimitLogged = false;
    World* _previousCurrent = nullptr;
    bool _inFrame = false;
    bool _quitRequested = false;
    bool _clockStarted = false;
};

/// Moves a root object (or the root of the object's hierarchy) into the kept scene of its world.
void KeepAcrossLoads(GameObject& object);

} // namespace Engine
