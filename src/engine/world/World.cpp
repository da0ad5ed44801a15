/*
 * Runs the game frame and takes components through their life. A component gets its order when
 * created, is woken and enabled by Activate, waits in the start queue, and joins the update lists
 * once Start has run; StopBeingLive takes it off again. Frame fixes the sequence of starts,
 * physics, updates, drawing, deferred destruction and scene switches. Callbacks may create or
 * destroy objects at almost any point, so batches hold Ref handles and look them up again before
 * touching a component. The Instantiate overloads make a copy, place it, and activate it last.
 */
#include "engine/world/World.h"

#include "engine/core/Files.h"

#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/QuitSignals.h"
#include "engine/world/SceneFile.h"
#include "engine/world/UpdateList.h"

#include <algorithm>
#include <csignal>
#include <limits>
#include <thread>
#include <unordered_map>

namespace Engine
{

namespace
{
// The world constructed last. Each world remembers the one before it and puts it back when
// destroyed, so worlds can be nested.
World* currentWorld = nullptr;

// Each list's index into a component's _listSlot array. The values must differ, because one
// component can be on all three lists at once.
enum ListSlot
{
    FixedSlot = 0,
    UpdateSlot = 1,
    LateSlot = 2,
};

constexpr std::int64_t PriorityUnit = std::int64_t(1) << 40;
// Bounds the rounds of Start and destruction that one frame runs when notifications keep adding more.
constexpr int MaxRounds = 100;

} // namespace

World::World(WorldOptions options)
    : _options(options), _routines(std::make_unique<RoutineScheduler>(_time)),
      _fixedUpdates(std::make_unique<UpdateList>(FixedSlot)), _updates(std::make_unique<UpdateList>(UpdateSlot)),
      _lateUpdates(std::make_unique<UpdateList>(LateSlot))
{
    _time.SetFixedFrameDelta(options.frameDelta);
    _time.SetFixedDeltaTime(options.fixedDeltaTime);
    _previousCurrent = currentWorld;
    currentWorld = this;
    // Made last, because its constructor already creates the kept scene from this world.
    _scenes = std::make_unique<SceneManager>(*this);
}

World::~World()
{
    // Objects go first, while the subsystems and update lists that their callbacks may use still
    // exist.
    _scenes->UnloadAll();
    FlushDestroyed();
    Files::FlushBackgroundWrites();
    _scenes.reset();
    // Popping one at a time destroys the subsystems in reverse order of adding; the vector's own
    // destruction promises no order.
    while (!_subsystems.empty())
        _subsystems.pop_back();
    if (currentWorld == this)
        currentWorld = _previousCurrent;
}

World* World::Current() { return currentWorld; }

void World::ComponentCreated(Component& c)
{
    int priority = c.type() ? c.type()->priority : 0;
    // Packs priority and creation number into one sortable value. Priority 1 with creation number
    // 5 gives 1099511627781, and any component of priority 0 sorts before it as long as the
    // creation count stays below PriorityUnit. A component without a type counts as priority 0.
    c._order = priority * PriorityUnit + (++_creationCount);
}

void World::SortByOrder(std::vector<Ref<Component>>& components)
{
    // Components already gone sort last, so the order stays a strict weak ordering.
    auto key = [](const Ref<Component>& r) {
        Component* c = r.Get();
        return c ? c->_order : std::numeric_limits<std::int64_t>::max();
    };
    std::stable_sort(components.begin(), components.end(),
                     [&](const Ref<Component>& a, const Ref<Component>& b) { return key(a) < key(b); });
}

// Each component gets Awake and then OnEnable before the next one in order gets its Awake. Code in
// Awake therefore cannot count on later components of the batch being awake.
void World::Activate(std::vector<Ref<Component>>& components)
{
    SortByOrder(components);
    for (const Ref<Component>& ref : components)
    {
        Component* c = ref.Get();
        // Earlier notifications of this batch may have deactivated, disabled or destroyed it.
        if (!c || c->_destroying || !c->_gameObject->_activeInHierarchy)
            continue;
        if (!c->_awoken)
        {
            // Set before the call, so an activation triggered from inside Awake does not wake the
            // component a second time.
            c->_awoken = true;
            c->Awake();
            // Awake may have destroyed the component or switched its object off, so the handle is
            // read again before anything else is touched.
            if (!(c = ref.Get()) || c->_destroying || !c->_gameObject->_activeInHierarchy)
                continue;
        }
        if (c->_enabled && !c->_live)
            BecomeLive(*c);
    }
}

// Works in two passes, so every component is disabled before any owned work ends. The second pass
// checks the object again, because an OnDisable may have switched it back on, and then its work
// goes on.
void World::Deactivate(std::vector<Ref<Component>>& components)
{
    for (const Ref<Component>& ref : components)
        if (Component* c = ref.Get(); c && c->_live)
            StopBeingLive(*c);
    for (const Ref<Component>& ref : components)
        if (Component* c = ref.Get(); c && !c->_gameObject->_activeInHierarchy)
            c->EndOwnedWork();
}

void World::BecomeLive(Component& c)
{
    // Set before OnEnable, so a component that disables itself there is noticed by the check that
    // follows.
    c._live = true;
    Ref<Component> ref(&c);
    c.OnEnable();
    if (!ref || !c._live)
        return;
    // A component that has not started yet joins the update lists only from RunStarts. One that is
    // enabled again skips the queue and rejoins the lists its hooks name.
    if (!c._started)
        QueueStart(c);
    else
    {
        if (c._hooks & Component::HookFixedUpdate)
            _fixedUpdates->Add(c);
        if (c._hooks & Component::HookUpdate)
            _updates->Add(c);
        if (c._hooks & Component::HookLateUpdate)
            _lateUpdates->Add(c);
    }
}

// Leaves the lists before OnDisable runs, so no update reaches the component afterwards. Removing
// it from a list it is not on changes nothing.
void World::StopBeingLive(Component& c)
{
    c._live = false;
    _fixedUpdates->Remove(c);
    _updates->Remove(c);
    _lateUpdates->Remove(c);
    c.OnDisable();
}

void World::QueueStart(Component& c)
{
    // A component switched off and on again before its Start would otherwise be queued twice.
    if (c._startQueued)
        return;
    c._startQueued = true;
    _startQueue.emplace_back(&c);
}

// Works on a swapped-out queue, so components enabled by a Start land in the next round and are
// sorted among themselves. After MaxRounds the rest stay queued for the next call.
void World::RunStarts()
{
    for (int round = 0; round < MaxRounds && !_startQueue.empty(); ++round)
    {
        std::vector<Ref<Component>> queue;
        queue.swap(_startQueue);
        SortByOrder(queue);
        for (const Ref<Component>& ref : queue)
        {
            Component* c = ref.Get();
            if (!c)
                continue;
            // Cleared before the checks, so a component skipped because it is not live can queue
            // again when it is next enabled.
            c->_startQueued = false;
            if (!c->_live || c->_started)
                continue;
            c->_started = true;
            c->Start();
            if (!(c = ref.Get()) || !c->_live)
                continue;
            // If Start turned the component off and on again, BecomeLive has already added it; Add
            // ignores a component that already has a slot.
            if (c->_hooks & Component::HookFixedUpdate)
                _fixedUpdates->Add(*c);
            if (c->_hooks & Component::HookUpdate)
                _updates->Add(*c);
            if (c->_hooks & Component::HookLateUpdate)
                _lateUpdates->Add(*c);
        }
    }
}

// Only records the request; the object stays usable until FlushDestroyed runs.
void World::QueueDestroy(Object& object) { _destroyQueue.emplace_back(&object); }

void World::FlushDestroyed()
{
    for (int round = 0; round < MaxRounds && !_destroyQueue.empty(); ++round)
    {
        std::vector<Ref<Object>> queue;
        queue.swap(_destroyQueue);
        for (const Ref<Object>& ref : queue)
        {
            // The handle is null when the object was freed earlier, for example along with its
            // parent. Both casts then give null and the entry is skipped.
            Object* o = ref.Get();
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyNow(*c);
        }
    }
}

// Each phase finishes for all objects before the next begins, so an OnDestroy can still reach the
// other objects of the batch.
void World::DestroyObjects(const std::vector<GameObject*>& roots)
{
    // Every object goes through disable, then destroy, parents before children, before any memory is freed.
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<GameObject>> owned;
    for (GameObject* root : roots)
    {
        // Skips an object already covered, such as a root listed twice or one whose destruction is
        // under way further up the call stack.
        if (!root || root->_destroying)
            continue;
        owned.emplace_back(root);
        root->VisitSubtree([&](GameObject& o) {
            o._destroying = true;
            o._destroyPending = true;
            objects.emplace_back(&o);
        });
    }
    if (owned.empty())
        return;
    // Gathered as handles up front, because the callbacks below may change the objects' component
    // lists.
    std::vector<Ref<Component>> components;
    for (const Ref<GameObject>& ref : objects)
        if (GameObject* o = ref.Get())
            for (const auto& c : o->_components)
                components.emplace_back(c.get());
    for (const Ref<Component>& ref : components)
        if (Component* c = ref.Get(); c && c->_live)
            StopBeingLive(*c);
    for (const Ref<Component>& ref : components)
        if (Component* c = ref.Get())
        {
            c->_destroying = true;
            c->EndOwnedWork();
        }
    for (const Ref<Component>& ref : components)
        if (Component* c = ref.Get(); c && c->_awoken)
        {
            // Only components that were woken get OnDestroy, and clearing the flag first keeps it
            // to one call.
            c->_awoken = false;
            c->OnDestroy();
        }
    for (const Ref<GameObject>& ref : owned)
        if (GameObject* root = ref.Get())
        {
            // Freeing a root frees its children and components with it, so only the roots are
            // taken from their owners.
            std::unique_ptr<GameObject> doomed = root->TakeFromOwner();
            doomed.reset();
        }
}

void World::DestroyNow(GameObject& object) { DestroyObjects({&object}); }

// Removes a single component in the same order as a whole object: disable, end owned work,
// OnDestroy, free. The Transform is refused, and a component whose object is already being
// destroyed is left to that destruction.
void World::DestroyNow(Component& c)
{
    if (c._destroying || c._gameObject->_destroying)
        return;
    if (dynamic_cast<Transform*>(&c))
    {
        Log::Error("Cannot destroy the Transform of \"{}\"; destroy the object instead", c._gameObject->Path());
        return;
    }
    // OnDisable or OnDestroy may free the component, which would leave the reference c dangling.
    // The handle is therefore tested before c is used again.
    Ref<Component> ref(&c);
    if (c._live)
        StopBeingLive(c);
    if (!ref)
        return;
    c._destroying = true;
    c.EndOwnedWork();
    if (c._awoken)
    {
        c._awoken = false;
        c.OnDestroy();
    }
    if (!ref)
        return;
    auto& list = c._gameObject->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end())
    {
        // Taken out of the list before it is freed, so its destructor never runs in the middle of
        // the erase.
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
    }
}

// Picks the frame's length: the fixed delta when one is set, otherwise the time since the previous
// frame began. The first real-time frame has nothing to measure from and gets 0.
void World::Frame()
{
    double real;
    if (_time.fixedFrameDelta() > 0)
        real = _time.fixedFrameDelta();
    else
    {
        auto now = std::chrono::steady_clock::now();
        real = _clockStarted ? std::chrono::duration<double>(now - _lastFrame).count() : 0.0;
        _lastFrame = now;
        _clockStarted = true;
    }
    Frame(real);
}

void World::PhysicsSteps()
{
    const double step = _time._fixedDeltaTime;
    // A tiny tolerance keeps a frame delta equal to the step from losing a step to rounding.
    for (int steps = 0; _time._physicsAccumulator + 1e-9 >= step; ++steps)
    {
        // Reached only when another step is due beyond the maximum. All the accumulated time is
        // then dropped, so the backlog cannot grow from frame to frame; the warning appears once
        // per world.
        if (steps == _options.maxPhysicsStepsPerFrame)
        {
            if (!_physicsLimitLogged)
                Log::Warning("Physics: a frame needs more than {} steps of {} s at a time scale of {}; the rest is "
                             "dropped, so physics runs slower than the game time",
                             _options.maxPhysicsStepsPerFrame, step, _time._timeScale);
            _physicsLimitLogged = true;
            _time._physicsAccumulator = 0;
            break;
        }
        _time._physicsAccumulator -= step;
        _time._fixedTime += step;
        _time._inPhysicsStep = true;
        _fixedUpdates->Run<&Component::FixedUpdate>();
        // Subsystems are walked by index here and in Frame, so a hook that adds one does not
        // invalidate the loop.
        for (std::size_t i = 0; i < _subsystems.size(); ++i)
            _subsystems[i]->OnPhysicsStep(*this, step);
        for (std::size_t i = 0; i < _subsystems.size(); ++i)
            _subsystems[i]->OnContactReports(*this);
        _routines->ResumePhysicsStep();
        _time._inPhysicsStep = false;
    }
}

void World::Frame(double realSeconds)
{
    if (_inFrame)
    {
        Log::Error("World::Frame called during a frame; ignored");
        return;
    }
    // While this is set, the scene manager defers loads and unloads.
    _inFrame = true;
    _instantiatesThisFrame = 0;
    _instantiateLimitLogged = false;
    _time.BeginFrame(realSeconds);
    for (std::size_t i = 0; i < _subsystems.size(); ++i)
        _subsystems[i]->OnFrameStart(*this);
    // Starts run before physics and again before Update, so a component enabled during a physics
    // step still gets Start before its first Update. One enabled during Update waits for the next
    // frame.
    RunStarts();
    PhysicsSteps();
    RunStarts();
    _updates->Run<&Component::Update>();
    _routines->ResumeFrame();
    _lateUpdates->Run<&Component::LateUpdate>();
    for (std::size_t i = 0; i < _subsystems.size(); ++i)
        _subsystems[i]->OnDraw(*this);
    _routines->ResumeEndOfFrame();
    // Objects queued for destruction go before scenes change. The frame flag is then cleared, so
    // that the scene manager acts at once instead of deferring again.
    FlushDestroyed();
    _inFrame = false;
    _scenes->EndOfFrame();
    for (std::size_t i = 0; i < _subsystems.size(); ++i)
        _subsystems[i]->OnFrameEnd(*this);
    Files::ReportBackgroundWrites();
    // A signal is acted on only here, after the frame's work is complete, and has no effect once
    // quitting has begun.
    if (int signal = QuitSignals::Received(); signal && !_quitRequested)
    {
        Log::Info("Quitting on {}", signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal");
        Quit();
    }
}

void World::RunFrames(int count)
{
    for (int i = 0; i < count && !_quitRequested; ++i)
    {
        auto begin = std::chrono::steady_clock::now();
        Frame();
        // A real-time loop paces itself to the target frame rate; a fixed-delta run goes as fast as it can.
        if (_time.fixedFrameDelta() <= 0 && _time.targetFrameRate() > 0)
        {
            auto frame = std::chrono::duration<double>(1.0 / _time.targetFrameRate());
            auto spent = std::chrono::steady_clock::now() - begin;
            // At a target of 60 a frame has about 16.7 ms, so one that took 10 ms sleeps for 6.7
            // ms. A frame that overran does not sleep, and the lost time is not made up later.
            if (spent < frame)
                std::this_thread::sleep_for(frame - spent);
        }
    }
}

namespace
{
// Takes a snapshot of handles, so callbacks may add or destroy components while the caller goes
// through it. The kept scene is not among the numbered scenes and is collected separately.
std::vector<Ref<Component>> LiveComponents(SceneManager& scenes)
{
    std::vector<Ref<Component>> live;
    auto collect = [&](Scene& scene) {
        scene.VisitObjects([&](GameObject& o) {
            for (std::size_t i = 0; i < o.componentCount(); ++i)
                if (Component* c = o.GetComponentAt(i); c->isActiveAndEnabled())
                    live.emplace_back(c);
        });
    };
    for (std::size_t i = 0; i < scenes.sceneCount(); ++i)
        collect(*scenes.GetSceneAt(i));
    collect(scenes.keptScene());
    return live;
}
} // namespace

void World::Quit()
{
    if (_quitRequested)
        return;
    // Set first, so a Quit called from one of the callbacks below returns at once.
    _quitRequested = true;
    for (const Ref<Component>& ref : LiveComponents(*_scenes))
        if (Component* c = ref.Get())
            c->OnApplicationQuit();
    for (std::size_t i = 0; i < _subsystems.size(); ++i)
        _subsystems[i]->OnQuit(*this);
    // Saved after the callbacks, so preferences they change are included.
    PrefsStore::Save();
    Files::FlushBackgroundWrites();
}

void World::SetApplicationFocus(bool hasFocus)
{
    for (const Ref<Component>& ref : LiveComponents(*_scenes))
        if (Component* c = ref.Get())
            c->OnApplicationFocus(hasFocus);
    if (!hasFocus)
        Files::FlushBackgroundWrites();
}

void World::SetApplicationPause(bool paused)
{
    for (const Ref<Component>& ref : LiveComponents(*_scenes))
        if (Component* c = ref.Get())
            c->OnApplicationPause(paused);
    if (paused)
        Files::FlushBackgroundWrites();
}

namespace
{
// Redirects references during field copying. An object inside the copied tree is answered with its
// copy, and anything outside is returned unchanged, so a reference to the tree's own child follows
// the copy while one to a distant object still points there.
class CloneMap : public FieldCopier
{
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Map(Object* original) override
    {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

// Copies the structure without field values and records each original with its copy. Fields have
// to wait, because a component may refer to an object that comes later in the tree and has no copy
// yet.
GameObject& CloneTree(const GameObject& original, GameObject* parent, Scene& scene, CloneMap& map,
                      std::vector<std::pair<const Component*, Component*>>& pairs)
{
    GameObject& copy = parent ? parent->CreateChild(original.name()) : scene.CreateObject(original.name() + "(Clone)");
    // The root is switched off before it gets components, so nothing in the copy wakes while it is
    // incomplete. Children keep their own flag, which takes effect when the root is activated.
    if (!parent)
        copy.SetActive(false);
    else
        copy.SetActive(original.activeSelf());
    copy.SetTag(original.tag());
    copy.SetLayer(original.layer());
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    map.map[&original] = &copy;
    map.map[&from] = &to;
    // Starts at 1 because the Transform comes first; it already exists on the copy and was filled
    // in above.
    for (std::size_t i = 1; i < original.componentCount(); ++i)
    {
        const Component* c = original.GetComponentAt(i);
        if (!c->type() || !c->type()->create)
        {
            Log::Warning("Instantiate: the {} of \"{}\" is not a registered component type and was not copied",
                         c->typeName(), original.Path());
            continue;
        }
        Component* made = copy.AddComponent(*c->type());
        // A component that could not be made gets no map entry, so references to it keep pointing
        // at the original.
        if (!made)
            continue;
        made->SetEnabled(c->enabled());
        map.map[c] = made;
        pairs.emplace_back(c, made);
    }
    for (std::size_t i = 0; i < original.childCount(); ++i)
        CloneTree(*original.GetChild(i), &copy, scene, map, pairs);
    return copy;
}
} // namespace

// A parent decides the scene, and otherwise the active scene is used. With no active scene an
// "Untitled" one is created, which CreateScene then makes active.
Scene* World::SceneForNewObject(Transform* parent)
{
    if (parent)
        return &parent->gameObject().scene();
    if (Scene* active = _scenes->activeScene())
        return active;
    return &_scenes->CreateScene("Untitled");
}

GameObject* World::ActivateCopy(GameObject* copy, bool active)
{
    Ref<GameObject> ref(copy);
    // SetActive may run Awake and OnEnable, which can instantiate again; the counter is raised
    // around it so that MayInstantiate sees how deep such copies nest.
    ++_instantiateNesting;
    copy->SetActive(active);
    --_instantiateNesting;
    // Null when the copy was destroyed by its own callbacks, so callers of Instantiate must expect
    // null even after a successful copy.
    return ref.Get();
}

// Stops runaway copying in depth and in number. With a nesting limit of 3, an object that copies
// itself in Awake gets copies at depths 0, 1 and 2, and the one at depth 3 is refused. Only
// permitted copies count towards the frame's total, which Frame resets.
bool World::MayInstantiate(std::string_view what)
{
    if (_instantiateNesting >= _options.maxInstantiateNesting)
    {
        Log::Error("Instantiate: copies made while copying nest deeper than {}; {} is not copied",
                   _options.maxInstantiateNesting, what);
        return false;
    }
    if (_instantiatesThisFrame >= _options.maxInstantiatesPerFrame)
    {
        if (!_instantiateLimitLogged)
            Log::Error("Instantiate: more than {} copies in one frame; {} and every later copy of this frame are "
                       "not made",
                       _options.maxInstantiatesPerFrame, what);
        _instantiateLimitLogged = true;
        return false;
    }
    ++_instantiatesThisFrame;
    return true;
}

// Returns an inactive root in the parent's scene, not yet attached to the parent; attaching,
// placing and activating are left to the caller. Fields are copied once the whole tree exists and
// the map is complete.
GameObject& World::Clone(const GameObject& original, Transform* parent)
{
    Scene* scene = SceneForNewObject(parent);
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject& copy = CloneTree(original, nullptr, *scene, map, pairs);
    for (const auto& [from, to] : pairs)
        Registry::CopyFields(*from->type(), SelfOf(to), SelfOf(const_cast<Component*>(from)), map);
    return copy;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays)
{
    if (!MayInstantiate(fmt::format("\"{}\"", original.Path())))
        return nullptr;
    GameObject& copy = Clone(original, parent);
    const Transform& source = original.transform();
    if (parent)
    {
        // Keeps the copied local values under the new parent. With unrotated, unscaled parents, an
        // original at local 1 under a parent at 10, copied to a parent at 5, ends at 6; with
        // worldPositionStays it is put back at 11. Scale stays local in both cases.
        copy.SetParent(&parent->gameObject(), false);
        if (worldPositionStays)
        {
            copy.transform().SetPosition(source.position());
            copy.transform().SetRotation(source.rotation());
        }
    }
    else
    {
        copy.transform().SetPosition(source.position());
        copy.transform().SetRotation(source.rotation());
    }
    // Activated after placement, so Awake and OnEnable already see the final parent and position.
    return ActivateCopy(&copy, original.activeSelf());
}

GameObject* World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent)
{
    if (!MayInstantiate(fmt::format("\"{}\"", original.Path())))
        return nullptr;
    GameObject& copy = Clone(original, parent);
    if (parent)
        copy.SetParent(&parent->gameObject(), false);
    // The given position and rotation are set after parenting, so the parent's own placement does
    // not shift them.
    copy.transform().SetPosition(position);
    copy.transform().SetRotation(rotation);
    return ActivateCopy(&copy, original.activeSelf());
}

// Builds the template in full and returns its first root, or null when the limits refuse it or
// nothing was built. The active flag is written only on success and must be passed on to
// ActivateCopy.
GameObject* World::Build(const ObjectTemplate& source, Transform* parent, bool& active)
{
    if (!MayInstantiate("the template " + source.source()))
        return nullptr;
    Scene* scene = SceneForNewObject(parent);
    auto builder = SceneBuilder::ForTemplate(source.document(), source.source(), *scene);
    builder->Finish();
    if (builder->failed() || builder->roots().empty())
        return nullptr;
    GameObject* root = builder->roots().front();
    root->SetName(root->name() + "(Clone)");
    active = builder->templateActive();
    return root;
}

GameObject* World::Instantiate(const ObjectTemplate& source, Transform* parent, bool worldPositionStays)
{
    bool active = true;
    GameObject* root = Build(source, parent, active);
    if (!root)
        return nullptr;
    // The template has no original in a scene to take a world position from, so worldPositionStays
    // goes straight to SetParent and concerns the position the template itself gives.
    if (parent)
        root->SetParent(&parent->gameObject(), worldPositionStays);
    return ActivateCopy(root, active);
}

GameObject* World::Instantiate(const ObjectTemplate& source, Vector3 position, Quaternion rotation, Transform* parent)
{
    bool active = true;
    GameObject* root = Build(source, parent, active);
    if (!root)
        return nullptr;
    if (parent)
        root->SetParent(&parent->gameObject(), false);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    return ActivateCopy(root, active);
}

void KeepAcrossLoads(GameObject& object) { object.world().scenes().KeepAcrossLoads(object); }

} // namespace Engine
