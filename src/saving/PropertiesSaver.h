#pragma once

#include "engine/assets/Assets.h"
#include "engine/math/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RendererComponent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Oskelle
{

class PlayerHelper;

/// Named snapshots of scene properties (object activity, placements, looks of renderers, component switches),
/// recorded in the level editor and restored in play by index, by name or by path ("group.name").
///
/// A snapshot may restore snapshots of other savers first and start player helper actions last. Snapshots
/// are scene data: the game only restores them. The level-editing operations (Add, Save, ClearAllToSave,
/// ClearMissingItems, Merge) record them from the working lists.
///
/// Every problem met during a restore is logged as an error and the restore goes on with the next entry.
/// Nested snapshots must not form a cycle: a restore follows them without a depth limit.
class PropertiesSaver : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<PropertiesSaver>
    {
    };

    /// An object's own active flag (not its activity in the hierarchy).
    struct GameObjectEntry
    {
        Engine::Ref<Engine::GameObject> go;
        bool active = false;

        static void Bind(Engine::TypeBuilder<GameObjectEntry>& t);
    };

    /// A transform's parent and local placement; the parent is set first, so the local values are taken
    /// relative to it.
    struct TransformEntry
    {
        Engine::Ref<Engine::Transform> transform;
        Engine::Vector3 localPosition;
        Engine::Quaternion localRotation;
        Engine::Vector3 localScale = Engine::Vector3::One();
        Engine::Ref<Engine::Transform> parent;

        static void Bind(Engine::TypeBuilder<TransformEntry>& t);
    };

    /// The looks of a sprite renderer, or of a shape renderer (which has no sprite and no flips). Other
    /// renderers are not recorded.
    struct RendererEntry
    {
        Engine::Ref<Engine::RendererComponent> componentRenderer;
        bool enabled = false;
        Engine::AssetRef<Engine::Sprite> sprite;
        /// Null counts as missing: a restore then keeps the renderer's material and enabled flag.
        std::shared_ptr<const Engine::Material> sharedMaterial = Engine::Material::Default();
        bool flipX = false;
        bool flipY = false;
        Engine::MaskInteraction maskInteraction = Engine::MaskInteraction::None;
        Engine::Color color;

        static void Bind(Engine::TypeBuilder<RendererEntry>& t);
    };

    /// A component's enabled switch. Every component but the Transform has one.
    struct ComponentEntry
    {
        Engine::Ref<Engine::Component> component;
        bool enabled = false;

        static void Bind(Engine::TypeBuilder<ComponentEntry>& t);
    };

    /// A snapshot of another saver, restored before the rest of the snapshot holding the entry.
    struct SaverEntry
    {
        Engine::Ref<PropertiesSaver> componetSaver;
        /// A snapshot path of that saver.
        std::string saverName;

        static void Bind(Engine::TypeBuilder<SaverEntry>& t);
    };

    /// A player helper action started after everything else of the snapshot, also when not applied.
    struct PlayerHelperEntry
    {
        Engine::Ref<PlayerHelper> componetPlayerHelper;
        std::string playRangeName;

        static void Bind(Engine::TypeBuilder<PlayerHelperEntry>& t);
    };

    /// One snapshot.
    struct Saver
    {
        std::string name;
        /// Empty for none; snapshots made for task states are in the group "TASK".
        std::string group;
        /// Fired with the saver before an applied restore.
        TriggerEvent OnLoadBegin;
        std::vector<GameObjectEntry> gameObjectEntries;
        std::vector<TransformEntry> transformEntries;
        std::vector<RendererEntry> rendererEntries;
        std::vector<ComponentEntry> componentEntries;
        std::vector<SaverEntry> saverEntries;
        std::vector<PlayerHelperEntry> playerHelperEntries;
        /// Fired with the saver after an applied restore.
        TriggerEvent OnLoadEnd;

        static void Bind(Engine::TypeBuilder<Saver>& t);
    };

    /// Working lists: what the next recording takes; after a restore, what the restored snapshot covered.
    std::vector<Engine::Ref<Engine::GameObject>> gameObjectsToSave;
    std::vector<Engine::Ref<Engine::Transform>> transformsToSave;
    std::vector<Engine::Ref<Engine::RendererComponent>> renderersToSave;
    std::vector<Engine::Ref<Engine::Component>> componentsToSave;
    /// The snapshots, in order.
    std::vector<Saver> saverList;
    /// Recording mode of the level editor; every restore is refused while it is set.
    bool isEditorRecording = false;
    /// Selection of the level editor; no behaviour.
    std::int32_t saverIndex2 = -1;

    static void Bind(Engine::TypeBuilder<PropertiesSaver>& t);

    /// Load(path, true).
    void Load(const std::string& path);
    /// Restores the snapshot at `path`; the error "<object> Saver: <path> is not existed" when there is none.
    void Load(const std::string& path, bool apply);
    /// Load(seaverIndex, true).
    void Load(int seaverIndex);
    /// Restores the snapshot at `index`. With `apply` false nothing in the scene changes and no call list
    /// fires, but the working lists are filled and the player helper entries still run.
    void Load(int index, bool apply);

    /// Group and name of "group.name", or the empty group and the path for a path without "."; none (and
    /// the error "Invalid saver path: <path>") for a path with more than one ".".
    static std::optional<std::pair<std::string, std::string>> GetSaverGroupAndNameFromPath(std::string_view path);
    /// The first snapshot with the path's group and name, or -1.
    int GetIndexByPath(std::string_view path) const;
    /// That snapshot or null; valid until `saverList` changes.
    Saver* GetSaverByPath(std::string_view path);
    std::vector<Saver*> GetSaverByGroup(std::string_view groupName);
    /// Groups in the order of their first snapshot, each with its snapshots in list order.
    std::vector<std::pair<std::string, std::vector<Saver*>>> GetAllSaversByGroups();
    std::vector<std::string> GetAllGroupNames() const;
    /// "group.name", or the name alone for the empty group.
    static std::string GetPath(const Saver& saver);
    /// The paths in the order of GetAllSaversByGroups().
    std::vector<std::string> GetAllSaverPaths() const;

    /// Records a new snapshot at `path` from the working lists, appends it and empties the working lists.
    /// An empty path names it "Saver <number of snapshots>".
    void Add(const std::string& path);
    /// Re-records the first snapshot with that name (the name only), or adds one.
    void Save(const std::string& name);
    /// Replaces the recorded entries of the snapshot at `index` from the working lists and empties them;
    /// its saver and player helper entries stay. The warning "Invalid saver index" when out of range.
    void Save(int index);
    /// Takes the values of the snapshot's entries from the scene again, for the objects it already covers.
    void Save(Saver& saver);
    /// Empties the four working lists.
    void ClearAllToSave();
    /// Drops the object, transform and renderer entries whose target no longer exists.
    void ClearMissingItems();

    /// Merges `listA` into `listB`: each a replaces (with `keepA`) or yields to the first b of `listB` for
    /// which `conflictChecker(a, b)` holds; an a without conflict is appended.
    template <typename T, typename F>
    static void Merge(const std::vector<T>& listA, std::vector<T>& listB, bool keepA, F&& conflictChecker);

private:
    /// The recorded entries from the working lists, replacing those of `saver`.
    void Record(Saver& saver) const;
};

template <typename T, typename F>
void PropertiesSaver::Merge(const std::vector<T>& listA, std::vector<T>& listB, bool keepA, F&& conflictChecker)
{
    if (&listA == &listB)
    {
        const std::vector<T> copy = listA;
        Merge(copy, listB, keepA, conflictChecker);
        return;
    }
    for (const T& a : listA)
    {
        bool conflicted = false;
        for (T& b : listB)
            if (conflictChecker(a, b))
            {
                if (keepA)
                    b = a;
                conflicted = true;
                break;
            }
        if (!conflicted)
            listB.push_back(a);
    }
}

} // namespace Oskelle
