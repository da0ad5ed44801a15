#pragma once

#include "engine/world/SceneFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class GameObject;
class Scene;
class World;
class SceneBuilder;

enum class LoadMode
{
    /// The new scene replaces every loaded scene (objects kept across loads stay).
    Single,
    /// The new scene is loaded beside the others.
    Additive,
};

/// A background scene load in progress. The scene is read and built over several frames and switched in at
/// the end of the frame in which it is complete.
class SceneLoad
{
public:
    bool isDone() const { return _done; }
    /// Whether the scene was loaded (false while running and when it failed).
    bool succeeded() const { return _succeeded; }
    /// 0 to 1.
    float progress() const { return _progress; }
    const std::string& sceneName() const { return _name; }

private:
    friend class SceneManager;
    std::string _name;
    std::filesystem::path _file;
    LoadMode _mode = LoadMode::Single;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<SceneBuilder> _builder;
    float _progress = 0;
    bool _done = false;
    bool _succeeded = false;
};

/// The loaded scenes of a world, the active scene, and the scene that holds objects kept across loads.
///
/// Scenes are found by name at "<assets>/Scenes/<name>.scene.json". Loading reads and checks the whole
/// file first; a file that fails leaves the running scenes as they were and logs why. A load asked for
/// during a frame is switched in at the end of that frame (after deferred destruction); outside a frame it
/// is switched in at once. The new scene's components are awoken and enabled in creation order (type
/// priority, then file order) when it is switched in.
class SceneManager
{
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    /// The file of the scene with this name.
    static std::filesystem::path ScenePath(std::string_view name);
    /// Whether a scene of this name is in the build (a valid name with a scene file).
    static bool HasScene(std::string_view name);

    /// An empty scene loaded beside the others; the first scene made becomes the active one.
    Scene& CreateScene(std::string name);
    /// Loads the named scene; false (and logged) when its file cannot be loaded.
    bool LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    bool LoadSceneFile(const std::filesystem::path& file, LoadMode mode = LoadMode::Single);
    /// Starts a background load; see SceneLoad.
    std::shared_ptr<const SceneLoad> LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    /// Unloads a scene at the end of the frame (at once outside a frame). The kept scene cannot be unloaded.
    void UnloadScene(Scene& scene);

    /// Where new objects go by default; null when no scene is loaded.
    Scene* activeScene() const { return _active; }
    bool SetActiveScene(Scene& scene);
    std::size_t sceneCount() const { return _scenes.size(); }
    Scene* GetSceneAt(std::size_t index) const;
    Scene* GetSceneByName(std::string_view name) const;

    /// Moves the root of `object`'s hierarchy into the kept scene, which survives every scene load.
    void KeepAcrossLoads(GameObject& object);
    /// The scene of objects kept across loads (not counted among the loaded scenes).
    Scene& keptScene() const { return *_kept; }

    /// An active object in a loaded scene (or the kept scene) by name or by path from a root ("Door/Handle").
    GameObject* Find(std::string_view path) const;

    /// Called by the world at the end of every frame: steps background loads and switches in finished ones.
    void EndOfFrame();
    /// Unloads everything, the kept scene included (the world's teardown).
    void UnloadAll();
    /// Objects built per frame by a background load.
    static constexpr std::size_t objectsPerFrame = 64;

private:
    struct Pending
    {
        std::unique_ptr<Scene> scene;
        LoadMode mode;
    };
    void SwitchIn(std::unique_ptr<Scene> scene, LoadMode mode);
    void Unload(Scene& scene);
    /// Reads a scene file and makes its (not yet loaded) scene; null (and logged) when it cannot.
    std::unique_ptr<Scene> Read(const std::filesystem::path& file, std::string name, std::unique_ptr<SceneBuilder>* builder);
    void StepLoad(SceneLoad& load);
    bool Deferring() const;

    World& _world;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _kept;
    Scene* _active = nullptr;
    std::vector<Pending> _pending;
    std::vector<std::shared_ptr<SceneLoad>> _loads;
    bool _switching = false;
};

} // namespace Engine
