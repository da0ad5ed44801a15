#pragma once

#include "engine/scene/ChildList.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class GameObject;
class Lifecycle;
class World;

/// A loaded scene: a name and its root objects, which it owns. Made by the scene manager (from a scene
/// file or empty); unloading destroys every object in it.
class Scene
{
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    /// The file it was loaded from; empty for scenes made by code.
    const std::filesystem::path& path() const { return _path; }
    /// False while it is still being built by a background load, and after it was unloaded.
    bool isLoaded() const { return _loaded; }
    World& world() const { return *_world; }
    /// What its objects ask of the world (the world itself).
    Lifecycle& lifecycle() const { return *_lifecycle; }

    /// A new active root object with a transform at the origin.
    GameObject& CreateObject(std::string name);
    std::size_t rootCount() const { return _roots.size(); }
    GameObject* GetRoot(std::size_t index) const;
    std::vector<GameObject*> rootObjects() const;
    /// The object at a path of names from a root ("Door/Handle"), inactive ones included.
    GameObject* Find(std::string_view path) const;
    /// Calls `visit` on every object, roots in order, parents before children.
    template <typename F> void VisitObjects(F&& visit) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class SceneBuilder;
    friend class World;
    Scene(World& world, Lifecycle& lifecycle, std::string name, std::filesystem::path path = {});

    World* _world;
    Lifecycle* _lifecycle;
    std::string _name;
    std::filesystem::path _path;
    ChildList _roots;
    bool _loaded = false;
    bool _unloadQueued = false;
    bool _kept = false;
};

} // namespace Engine

#include "engine/scene/GameObject.h"

template <typename F> void Engine::Scene::VisitObjects(F&& visit) const
{
    _roots.ForEachByPlace([&](GameObject& root) { root.VisitSubtree(visit); });
}
