/*
 * Turns scene files into live scenes and decides when they enter and leave the world. Direct and
 * background loads both go through Read, which yields a scene that is not yet in _scenes, plus the
 * builder that fills it; SwitchIn later adds the finished scene, wakes its components and tells
 * the subsystems. Deferring is the gate: during a frame or another switch, direct loads wait in
 * _pending and unloads are only flagged, and EndOfFrame carries both out. _scenes owns the loaded
 * scenes, _active points into it, and _kept lives beside it, so unloading the list never touches
 * kept objects.
 */
#include "engine/world/SceneManager.h"

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/SceneFile.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Engine
{

namespace
{
constexpr const char* sceneExtension = ".scene.json";

// Strips the full double extension, since stem() alone would leave "Level1.scene" for
// "Level1.scene.json". With 17 characters and an 11-character extension, the first 6 remain:
// "Level1". Other files, such as "Level1.json", fall back to the stem.
std::string NameFromFile(const std::filesystem::path& file)
{
    std::string name = file.filename().string();
    std::string ext = sceneExtension;
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        return name.substr(0, name.size() - ext.size());
    return file.stem().string();
}

// Accepts a single plain file name: "Menu" passes, while "Levels/Menu", "..", an empty name or one
// with an embedded NUL does not.
bool IsValidSceneName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name != "." && name != ".." && name.find('\0') == std::string_view::npos;
}
} // namespace

SceneManager::SceneManager(World& world) : _world(world), _kept(new Scene(world, world, "KeptAcrossLoads"))
{
    // The kept scene never passes through CreateScene or SwitchIn, which set this flag for other
    // scenes, so it is set here.
    _kept->_loaded = true;
    _kept->_kept = true;
}

SceneManager::~SceneManager() { UnloadAll(); }

std::filesystem::path SceneManager::ScenePath(std::string_view name)
{
    return Assets::Folder() / "Scenes" / (std::string(name) + sceneExtension);
}

bool SceneManager::HasScene(std::string_view name)
{
    // The error_code overload makes a file system failure count as "no such scene" instead of
    // throwing.
    std::error_code ec;
    return IsValidSceneName(name) && std::filesystem::is_regular_file(ScenePath(name), ec);
}

Scene& SceneManager::CreateScene(std::string name)
{
    std::unique_ptr<Scene> scene(new Scene(_world, _world, std::move(name)));
    Scene& s = *scene;
    s._loaded = true;
    _scenes.push_back(std::move(scene));
    if (!_active)
        _active = &s;
    // Subsystems hear of the scene while it is still empty; objects added later get no further
    // scene notification.
    _world.ForEachSubsystem([&](Subsystem& sub) { sub.OnSceneLoaded(_world, s); });
    return s;
}

// True while scenes must not be swapped directly: component code may be running, or SwitchIn may
// be halfway through changing _scenes.
bool SceneManager::Deferring() const { return _world.isInFrame() || _switching; }

// On success the scene has its builder attached but its objects are still to be built with Finish
// or Step. Callers must test the returned scene before they use the builder.
std::unique_ptr<Scene> SceneManager::Read(const std::filesystem::path& file, std::string name,
                                          std::unique_ptr<SceneBuilder>* builder)
{
    std::string source = SourceName(file);
    auto text = Files::ReadText(file);
    if (!text)
    {
        Log::Error("Scene \"{}\" not loaded: {} cannot be read", name, source);
        return nullptr;
    }
    std::string error;
    auto document = Json::Parse(*text, &error);
    if (!document)
    {
        Log::Error("Scene \"{}\" not loaded: {} is not a valid JSON document: {}", name, source, error);
        return nullptr;
    }
    // The name is moved away here, so the message below asks the scene for it.
    std::unique_ptr<Scene> scene(new Scene(_world, _world, std::move(name), file));
    *builder = SceneBuilder::ForScene(*document, source, *scene);
    if ((*builder)->failed())
    {
        Log::Error("Scene \"{}\" not loaded: {} is not a scene file", scene->name(), source);
        return nullptr;
    }
    return scene;
}

bool SceneManager::LoadScene(std::string_view name, LoadMode mode)
{
    if (!IsValidSceneName(name))
    {
        Log::Error("Scene \"{}\" not loaded: not a valid scene name", name);
        return false;
    }
    return LoadSceneFile(ScenePath(name), mode);
}

bool SceneManager::LoadSceneFile(const std::filesystem::path& file, LoadMode mode)
{
    std::unique_ptr<SceneBuilder> builder;
    std::unique_ptr<Scene> scene = Read(file, NameFromFile(file), &builder);
    if (!scene)
        return false;
    // Builds the whole scene in this call. Errors in single entries are counted and reported but
    // do not stop the load; only a null result from Read does.
    builder->Finish();
    if (builder->errorCount())
        Log::Warning("Scene \"{}\" loaded with {} error(s) in {}", scene->name(), builder->errorCount(),
                     SourceName(file));
    builder.reset();
    // The file is fully read and built either way; only the switch waits. After a deferred load
    // the caller gets true while the old scenes are still the loaded ones.
    if (Deferring())
        _pending.push_back({std::move(scene), mode});
    else
        SwitchIn(std::move(scene), mode);
    return true;
}

// Only queues the request. The file is first opened by StepLoad at the end of a frame, so a
// missing file shows up later as a load that is done but not succeeded. An invalid name is
// answered at once with such a load, which never enters _loads.
std::shared_ptr<const SceneLoad> SceneManager::LoadSceneAsync(std::string_view name, LoadMode mode)
{
    auto load = std::make_shared<SceneLoad>();
    load->_name = std::string(name);
    load->_mode = mode;
    if (!IsValidSceneName(name))
    {
        Log::Error("Scene \"{}\" not loaded: not a valid scene name", name);
        load->_done = true;
        return load;
    }
    load->_file = ScenePath(name);
    _loads.push_back(load);
    return load;
}

void SceneManager::StepLoad(SceneLoad& load)
{
    if (!load._scene)
    {
        load._scene = Read(load._file, load._name, &load._builder);
        if (!load._scene)
        {
            load._done = true;
            return;
        }
        load._progress = 0.05f;
        return;
    }
    load._builder->Step(objectsPerFrame);
    load._progress = 0.05f + 0.9f * load._builder->progress();
    if (!load._builder->done())
        return;
    if (load._builder->errorCount())
        Log::Warning("Scene \"{}\" loaded with {} error(s) in {}", load._name, load._builder->errorCount(),
                     SourceName(load._file));
    load._builder.reset();
    SwitchIn(std::move(load._scene), load._mode);
    // Set after SwitchIn, so components that wake during the switch still see this load as
    // running.
    load._progress = 1;
    load._succeeded = true;
    load._done = true;
}

void SceneManager::UnloadScene(Scene& scene)
{
    if (&scene == _kept.get())
    {
        Log::Error("The scene of objects kept across loads cannot be unloaded");
        return;
    }
    // EndOfFrame collects flagged scenes, so asking twice in one frame unloads the scene once.
    if (Deferring())
        scene._unloadQueued = true;
    else
        Unload(scene);
}

void SceneManager::SwitchIn(std::unique_ptr<Scene> scene, LoadMode mode)
{
    // What the old scenes saved is on disk before the new one reads anything.
    Files::FlushBackgroundWrites();
    // Only the call that set the flag clears it, so a nested switch does not end deferral for the
    // one around it.
    bool outer = !_switching;
    _switching = true;
    if (mode == LoadMode::Single)
    {
        // Unload erases from _scenes, so the loop walks a copy of the pointers.
        std::vector<Scene*> old;
        for (const auto& s : _scenes)
            old.push_back(s.get());
        for (Scene* s : old)
            Unload(*s);
    }
    Scene& s = *scene;
    _scenes.push_back(std::move(scene));
    s._loaded = true;
    if (mode == LoadMode::Single || !_active)
        _active = &s;
    // The whole scene wakes in creation order: type priority first, then file order.
    std::vector<Ref<Component>> components;
    // Roots that are switched off are passed over; their components are not woken by this switch.
    for (const auto& root : s._roots)
        if (root->_activeSelf)
            root->CollectActivation(components);
    _world.Activate(components);
    _world.ForEachSubsystem([&](Subsystem& sub) { sub.OnSceneLoaded(_world, s); });
    if (outer)
        _switching = false;
}

void SceneManager::Unload(Scene& scene)
{
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it == _scenes.end())
        return;
    // Told first, while the scene's objects can still be inspected.
    _world.ForEachSubsystem([&](Subsystem& sub) { sub.OnSceneUnloading(_world, scene); });
    // Callbacks run by the destruction may add new roots to this scene, so it is emptied again,
    // for at most 100 rounds.
    for (int round = 0; round < 100 && !scene._roots.empty(); ++round)
        _world.DestroyObjects(scene.rootObjects());
    scene._loaded = false;
    // The list may have changed while the objects were told.
    it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& p) { return p.get() == &scene; });
    // Holding the scene until the function returns means it has left _scenes and is no longer
    // active when its destructor runs.
    std::unique_ptr<Scene> doomed = std::move(*it);
    _scenes.erase(it);
    if (_active == &scene)
        _active = _scenes.empty() ? nullptr : _scenes.front().get();
}

// Compares by identity with the loaded scenes, so the kept scene and a scene still waiting in
// _pending are refused.
bool SceneManager::SetActiveScene(Scene& scene)
{
    for (const auto& s : _scenes)
        if (s.get() == &scene)
        {
            _active = &scene;
            return true;
        }
    Log::Error("Scene \"{}\" cannot become the active scene: it is not loaded", scene.name());
    return false;
}

Scene* SceneManager::GetSceneAt(std::size_t index) const
{
    return index < _scenes.size() ? _scenes[index].get() : nullptr;
}

// When several loaded scenes share a name, the one earliest in the list wins. The kept scene is
// not searched.
Scene* SceneManager::GetSceneByName(std::string_view name) const
{
    for (const auto& s : _scenes)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

void SceneManager::KeepAcrossLoads(GameObject& object)
{
    GameObject& root = object.root();
    if (&root.scene() == _kept.get())
        return;
    if (&root != &object)
        Log::Warning("\"{}\" is not a root object: its whole hierarchy \"{}\" is kept across loads", object.Path(),
                     root.name());
    // Ownership moves without moving the object itself, so the root reference stays valid for
    // updating the scene of the whole subtree.
    std::unique_ptr<GameObject> moved = root.TakeFromOwner();
    _kept->_roots.PushBack(std::move(moved));
    root.SetSceneOfSubtree(*_kept);
}

// Leading slashes are dropped first, so "/Door/Handle" equals "Door/Handle". A slash that remains
// selects a path lookup; otherwise the name is compared at any depth. Inactive objects do not
// count, and the search then moves on to the next scene, with the kept scene last.
GameObject* SceneManager::Find(std::string_view path) const
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;
    bool byPath = path.find('/') != std::string_view::npos;
    auto search = [&](const Scene& scene) -> GameObject* {
        if (byPath)
        {
            GameObject* o = scene.Find(path);
            return o && o->activeInHierarchy() ? o : nullptr;
        }
        GameObject* found = nullptr;
        scene.VisitObjects([&](GameObject& o) {
            if (!found && o.activeInHierarchy() && o.name() == path)
                found = &o;
        });
        return found;
    };
    for (const auto& s : _scenes)
        if (GameObject* o = search(*s))
            return o;
    return search(*_kept);
}

void SceneManager::EndOfFrame()
{
    std::vector<Scene*> unloads;
    for (const auto& s : _scenes)
        if (s->_unloadQueued)
            unloads.push_back(s.get());
    for (Scene* s : unloads)
        Unload(*s);

    // Loads requested by components that wake during these switches land in the emptied _pending
    // and wait for the next end of frame, so this loop cannot feed itself.
    std::vector<Pending> pending = std::move(_pending);
    _pending.clear();
    for (Pending& p : pending)
        SwitchIn(std::move(p.scene), p.mode);

    // Waking components may call LoadSceneAsync and grow _loads, so a copy is walked. New requests
    // get their first step next frame.
    std::vector<std::shared_ptr<SceneLoad>> loads = _loads;
    for (const auto& load : loads)
        StepLoad(*load);
    std::erase_if(_loads, [](const auto& l) { return l->_done; });
}

void SceneManager::UnloadAll()
{
    // Waiting loads are dropped before anything is destroyed, so none of them is switched in
    // during teardown.
    _pending.clear();
    _loads.clear();
    while (!_scenes.empty())
        Unload(*_scenes.back());
    for (int round = 0; round < 100 && !_kept->_roots.empty(); ++round)
        _world.DestroyObjects(_kept->rootObjects());
    _active = nullptr;
}

} // namespace Engine
