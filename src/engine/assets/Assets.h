#pragma once

#include "engine/core/Log.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Engine
{

/// A text file shipped as a resource (".txt", ".json", ".csv", ".bytes").
struct TextAsset
{
    std::string text;
};

/// The resource loader: assets by path under "<assets>/Resources", without the file extension
/// ("SceneData/intro_task", "Sounds/LevelBegin", "MyLocalization"). Each asset is loaded once and shared;
/// it stays loaded for the run (until Clear). Kinds of asset are registered with their file extensions and
/// a loader, so textures, fonts, sounds and data assets plug in beside the built-in TextAsset. Assets are
/// shared read-only, except the data assets of kinds registered as changeable (a level's progress, value
/// files), which every holder shares as the one changeable object (LoadMutable).
/// Paths are relative and may not leave the resource folder. The loader knows nothing of fields: whoever
/// reads a reference from a file loads it here. Main thread only.
class Assets
{
public:
    /// Reads the file at `file`; null with a reason in `error` when it cannot.
    template <typename T>
    using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& file, std::string& error)>;

    /// The shipped assets folder: OSKELLE_ASSETS_DIR from the environment, else the build's assets folder.
    static const std::filesystem::path& Folder();
    static void SetFolder(const std::filesystem::path& folder);
    /// "<assets>/Resources".
    static std::filesystem::path ResourcesFolder() { return Folder() / "Resources"; }

    /// Registers (or replaces) the loader of an asset kind; `extensions` are tried in order (".png").
    template <typename T>
    static void RegisterKind(std::string kindName, std::vector<std::string> extensions, Loader<T> loader);
    /// The same for a kind of data asset the game changes in place (LoadMutable).
    template <typename T>
    static void RegisterChangeableKind(std::string kindName, std::vector<std::string> extensions, Loader<T> loader);

    /// The asset at `path`, loaded on first use; null when it is missing or broken, logged unless `error`
    /// is given, which then gets the reason.
    template <typename T> static std::shared_ptr<const T> Load(std::string_view path, std::string* error = nullptr);
    /// The same for a kind registered as changeable, as the one object every holder shares; null (as Load)
    /// also for a kind that is not changeable.
    template <typename T> static std::shared_ptr<T> LoadMutable(std::string_view path, std::string* error = nullptr);
    /// By C++ type, without logging: the reason goes to `error`.
    static std::shared_ptr<const void> LoadErased(std::type_index type, std::string_view path, std::string* error);
    static std::shared_ptr<void> LoadMutableErased(std::type_index type, std::string_view path, std::string* error);
    /// The file an asset path names for a kind, if it exists.
    static std::optional<std::filesystem::path> Locate(std::type_index type, std::string_view path,
                                                       std::string* error = nullptr);
    /// Whether a resource path stays inside the resource folder (relative, no "..", no empty parts).
    static bool IsValidPath(std::string_view path);
    /// Forgets every loaded asset (tests; a later Load reads the file again).
    static void Clear();

private:
    struct Kind
    {
        std::string name;
        std::vector<std::string> extensions;
        std::function<std::shared_ptr<const void>(const std::filesystem::path&, std::string&)> load;
        /// Its loader makes changeable objects, which LoadMutable hands out.
        bool changeable = false;
    };
    static void AddKind(std::type_index type, Kind kind);
    /// Reached through a function so that kinds registered by static initialisers find it ready.
    static std::unordered_map<std::type_index, Kind>& Kinds();
};

template <typename T>
void Assets::RegisterKind(std::string kindName, std::vector<std::string> extensions, Loader<T> loader)
{
    AddKind(typeid(T), Kind{std::move(kindName), std::move(extensions),
                            [loader](const std::filesystem::path& file, std::string& error) {
                                return std::shared_ptr<const void>(loader(file, error));
                            },
                            false});
}

template <typename T>
void Assets::RegisterChangeableKind(std::string kindName, std::vector<std::string> extensions, Loader<T> loader)
{
    static_assert(!std::is_const_v<T>, "a changeable kind's loader makes changeable objects");
    AddKind(typeid(T), Kind{std::move(kindName), std::move(extensions),
                            [loader](const std::filesystem::path& file, std::string& error) {
                                return std::shared_ptr<const void>(loader(file, error));
                            },
                            true});
}

template <typename T> std::shared_ptr<const T> Assets::Load(std::string_view path, std::string* error)
{
    std::string why;
    auto asset = LoadErased(typeid(T), path, &why);
    if (!asset)
    {
        if (error)
            *error = std::move(why);
        else
            Log::Error("{}", why);
        return nullptr;
    }
    return std::static_pointer_cast<const T>(asset);
}

template <typename T> std::shared_ptr<T> Assets::LoadMutable(std::string_view path, std::string* error)
{
    std::string why;
    auto asset = LoadMutableErased(typeid(T), path, &why);
    if (!asset)
    {
        if (error)
            *error = std::move(why);
        else
            Log::Error("{}", why);
        return nullptr;
    }
    return std::static_pointer_cast<T>(asset);
}

} // namespace Engine
