#pragma once

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine
{

/// A reference to an asset by resource path ("Sounds/LevelBegin"), as editor fields and call-list arguments
/// hold it. Scene loading loads the asset; `asset` is null when the path is empty or could not be loaded.
template <typename T> struct AssetRef
{
    std::string path;
    std::shared_ptr<const T> asset;

    const T* get() const { return asset.get(); }
    const T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};

/// A text file shipped as a resource (".txt", ".json", ".csv", ".bytes").
struct TextAsset
{
    std::string text;
};

/// The resource loader: assets by path under "<assets>/Resources", without the file extension
/// ("SceneData/intro_task", "Sounds/LevelBegin", "MyLocalization"). Each asset is loaded once and shared;
/// it stays loaded for the run (until Clear). Kinds of asset are registered with their file extensions and
/// a loader, so textures, fonts, sounds and data assets plug in beside the built-in TextAsset.
/// Paths are relative and may not leave the resource folder. Main thread only.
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

    /// The asset at `path`, loaded on first use; null (and logged) when it is missing or broken.
    template <typename T> static std::shared_ptr<const T> Load(std::string_view path);
    /// The same by C++ type, without logging: the reason goes to `error`.
    static std::shared_ptr<const void> LoadErased(std::type_index type, std::string_view path, std::string* error);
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
                            }});
}

template <typename T> std::shared_ptr<const T> Assets::Load(std::string_view path)
{
    std::string error;
    auto asset = LoadErased(typeid(T), path, &error);
    if (!asset)
    {
        Log::Error("{}", error);
        return nullptr;
    }
    return std::static_pointer_cast<const T>(asset);
}

/// Asset references in editor fields: the resource path as a text, or null.
template <typename T> struct FieldTraits<AssetRef<T>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        auto& ref = *static_cast<AssetRef<T>*>(a);
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty()))
        {
            ref = {};
            return true;
        }
        if (!j.is_string())
        {
            r.Error("expected a resource path");
            return false;
        }
        AssetRef<T> loaded{j.get<std::string>(), nullptr};
        loaded.asset = std::static_pointer_cast<const T>(r.LoadAsset(typeid(T), loaded.path));
        if (!loaded.asset)
            return false;
        ref = std::move(loaded);
        return true;
    }
    static nlohmann::ordered_json Write(const void* a)
    {
        const auto& ref = *static_cast<const AssetRef<T>*>(a);
        return ref.path.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(ref.path);
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::AssetRef, &Read, &Write, &Detail::CopyAs<AssetRef<T>>};
        return t;
    }
};

/// Asset arguments of operations.
template <typename T> struct ArgTraits<AssetRef<T>>
{
    static constexpr ArgKind kind = ArgKind::Asset;
    using Type = T;
    static AssetRef<T> From(const CallArg& a) { return {a.text, std::static_pointer_cast<const T>(a.asset)}; }
};
template <typename T> struct ArgTraits<const AssetRef<T>&> : ArgTraits<AssetRef<T>>
{
};

} // namespace Engine
