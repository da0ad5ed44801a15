/*
 * Finds resources on disk, loads them once per type and path, and shares the result. A request
 * goes to LoadErased, which answers from the cache or asks Locate for the file and runs the loader
 * registered for the type. The cache, the table of kinds and the folder setting are function-local
 * statics, made on first use and not locked. Failures are not cached, so a missing file is looked
 * for again at the next request.
 */
#include "engine/assets/Assets.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <map>
#include <unordered_map>

namespace Engine
{

namespace
{
struct Loaded
{
    // Keyed by type first, so one path can hold a separate object for each type. std::less<> lets
    // find take a string_view without building a string.
    std::unordered_map<std::type_index, std::map<std::string, std::shared_ptr<const void>, std::less<>>> byType;
};

Loaded& Cache()
{
    static Loaded cache;
    return cache;
}

std::filesystem::path& FolderSetting()
{
    static std::filesystem::path folder;
    return folder;
}

bool EndsWith(std::string_view s, std::string_view end)
{
    // The size test must come first: for a string shorter than the ending the subtraction would
    // wrap around.
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
} // namespace

const std::filesystem::path& Assets::Folder()
{
    std::filesystem::path& folder = FolderSetting();
    // Empty means not chosen yet, so SetFolder with an empty path brings back the environment
    // variable or the build's folder at the next call.
    if (folder.empty())
    {
        const char* env = std::getenv("OSKELLE_ASSETS_DIR");
        // A variable that is set but empty counts as unset.
        folder = env && *env ? std::filesystem::path(env) : std::filesystem::path(OSKELLE_ASSETS_DIR);
    }
    return folder;
}

void Assets::SetFolder(const std::filesystem::path& folder)
{
    FolderSetting() = folder;
    // Cache keys do not name the folder, so assets of the old one would otherwise still be handed
    // out.
    Clear();
}

bool Assets::IsValidPath(std::string_view path)
{
    // On Windows a backslash separates folders and a colon follows a drive letter; a null
    // character would cut the path short in C file calls.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // With <= a trailing slash still yields a last, empty part: "a/" sets start to 2, equal to the
    // size, and is refused.
    while (start <= path.size())
    {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Assets::Locate(std::type_index type, std::string_view path, std::string* error)
{
    auto& kinds = Kinds();
    auto kind = kinds.find(type);
    auto fail = [&](std::string why) -> std::optional<std::filesystem::path> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    if (kind == kinds.end())
        return fail(fmt::format("Resource \"{}\": no loader is registered for this kind of asset", path));
    if (!IsValidPath(path))
        return fail(fmt::format("Resource path \"{}\" is not allowed: it must be relative and stay inside the "
                                "resource folder",
                                path));
    // Joining an absolute path could replace the folder altogether, so the check above has to come
    // first.
    std::filesystem::path base = ResourcesFolder() / std::filesystem::path(std::string(path));
    for (const std::string& ext : kind->second.extensions)
    {
        // With an error_code a failed check counts as not found instead of throwing, and the next
        // extension is still tried.
        std::error_code ec;
        // The path may already carry an extension: "a.txt" is tried unchanged for ".txt", but as
        // "a.txt.json" for ".json".
        std::filesystem::path file = EndsWith(path, ext) ? base : std::filesystem::path(base.string() + ext);
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    }
    return fail(fmt::format("Resource \"{}\" ({}) not found in {}", path, kind->second.name,
                            ResourcesFolder().string()));
}

std::shared_ptr<const void> Assets::LoadErased(std::type_index type, std::string_view path, std::string* error)
{
    // References into an unordered_map survive rehashing, so this one stays good when the loader
    // itself loads assets of another type.
    auto& cache = Cache().byType[type];
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    std::string why;
    auto file = Locate(type, path, &why);
    std::shared_ptr<const void> asset;
    if (file)
    {
        // Locate succeeded, so the kind is registered and operator[] adds no empty entry.
        asset = Kinds()[type].load(*file, why);
        if (!asset && why.empty())
            why = "it could not be read";
        if (!asset)
            why = fmt::format("Resource \"{}\" could not be loaded from {}: {}", path, file->string(), why);
    }
    if (!asset)
    {
        if (error)
            *error = why;
        return nullptr;
    }
    cache.emplace(std::string(path), asset);
    return asset;
}

std::shared_ptr<void> Assets::LoadMutableErased(std::type_index type, std::string_view path, std::string* error)
{
    // Tested before loading, so a read-only kind is not read for nothing. An unregistered type
    // passes and gets its error from LoadErased.
    auto kind = Kinds().find(type);
    if (kind != Kinds().end() && !kind->second.changeable)
    {
        if (error)
            *error = fmt::format("Resource \"{}\" ({}) is shared read-only and cannot be loaded for changing", path,
                                 kind->second.name);
        return nullptr;
    }
    // The loader of a changeable kind made the object changeable; the cache only holds it as const.
    return std::const_pointer_cast<void>(LoadErased(type, path, error));
}

// Drops only the cache's own references: an object held elsewhere lives on, and a later load makes
// a second one beside it.
void Assets::Clear() { Cache().byType.clear(); }

// Replacing a kind leaves its cached assets in place; the new loader serves only paths that are
// not cached.
void Assets::AddKind(std::type_index type, Kind kind) { Kinds()[type] = std::move(kind); }

std::unordered_map<std::type_index, Assets::Kind>& Assets::Kinds()
{
    // Runs once, at the first call, so the text kind is in the table before another can be added
    // or looked up.
    static std::unordered_map<std::type_index, Assets::Kind> kinds = [] {
        std::unordered_map<std::type_index, Assets::Kind> k;
        k[typeid(TextAsset)] = Assets::Kind{
            "text", {".txt", ".json", ".csv", ".bytes"},
            [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<const void> {
                auto text = Files::ReadText(file);
                if (!text)
                {
                    error = "the file cannot be read";
                    return nullptr;
                }
                return std::make_shared<const TextAsset>(TextAsset{std::move(*text)});
            }};
        return k;
    }();
    return kinds;
}

} // namespace Engine
