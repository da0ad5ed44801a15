/*
 * Turns the manifest fonts.json into a list of entries whose positions serve as font ids, and
 * opens the faces behind those ids on demand. Look-ups go through EnsureLoaded, which reads the
 * manifest once and again only after SetFolders. Entry 0 is the default font, so an id out of
 * range can fall back to it. Faces are owned by _faces, while _entryFaces remembers, per id and
 * language, a plain pointer to one of them or null.
 */
#include "engine/text/FontLibrary.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

#include <fmt/ranges.h>

#include <algorithm>

namespace Engine
{

namespace
{
// The position of a name is the index into faceByLanguage and _fallback, which Face and Chain
// index by the value of TextLanguage, so the order here must match the enum.
constexpr std::array<std::string_view, 4> LanguageNames = {"English", "SimpleChinese", "TraditionalChinese",
                                                           "Japanese"};

// The match is exact, case included: "Japanese" gives 3, "japanese" gives -1.
int LanguageIndex(std::string_view name)
{
    auto it = std::find(LanguageNames.begin(), LanguageNames.end(), name);
    return it == LanguageNames.end() ? -1 : static_cast<int>(it - LanguageNames.begin());
}

// Stands in when the manifest yields no default font, so that _entries is not left empty. Its
// faceByLanguage stays at -1 throughout, which means face 0 for every language.
FontLibrary::Entry BuiltInDefault()
{
    return {.path = "Default", .file = "DejaVuSans.ttf"};
}
} // namespace

FontLibrary& FontLibrary::Instance()
{
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() = default;

// Destroys the faces and renumbers the entries: pointers from Face, references from EntryAt and
// ids from Find must not be kept across this call.
void FontLibrary::SetFolders(std::vector<std::filesystem::path> folders)
{
    _folders = std::move(folders);
    _loaded = false;
    _entries.clear();
    for (auto& chain : _fallback)
        chain.clear();
    // These point into _faces, so the two maps have to be emptied together.
    _entryFaces.clear();
    _faces.clear();
    // Forgetting what was reported lets the new folders produce their own messages.
    _missingFiles.clear();
    _missingGlyphs.clear();
}

void FontLibrary::EnsureLoaded()
{
    if (_loaded)
        return;
    // Set before loading, because LoadManifest calls Find, which comes back here; set afterwards,
    // the two would call each other without end.
    _loaded = true;
    // Not set: the default folders as they are when the first font is looked up, so that a run pointed at
    // another assets folder reads that folder's manifest.
    if (_folders.empty())
        _folders = Fonts::DefaultFolders();
    LoadManifest();
}

// The first folder that has the file wins, so the order of _folders is a priority. With the error
// code overload, a folder that cannot be queried counts as not having the file instead of
// throwing.
std::optional<std::filesystem::path> FontLibrary::Locate(const std::string& file) const
{
    std::error_code ec;
    for (const auto& folder : _folders)
    {
        const auto candidate = folder / file;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

void FontLibrary::LoadManifest()
{
    const auto manifestFile = Locate("fonts.json");
    std::optional<nlohmann::json> manifest;
    if (!manifestFile)
    {
        std::vector<std::string> names;
        for (const auto& folder : _folders)
            names.push_back(folder.string());
        Log::Error("Font manifest fonts.json not found in {}: only the default font is available",
                   fmt::join(names, ", "));
    }
    else
    {
        manifest = Json::Load(*manifestFile);
    }
    const std::string source = manifestFile ? manifestFile->string() : std::string("fonts.json");

    // Declared outside the try block, so entries read before an exception are still put to use
    // below.
    std::vector<Entry> listed;
    std::string defaultPath = "Default";
    try
    {
        if (manifest && manifest->is_object())
        {
            if (manifest->contains("default") && (*manifest)["default"].is_string())
                defaultPath = (*manifest)["default"].get<std::string>();
            const auto& fonts = manifest->value("fonts", nlohmann::json::array());
            for (size_t i = 0; fonts.is_array() && i < fonts.size(); ++i)
            {
                const auto& item = fonts[i];
                // A missing key yields a null value, which is not a string, so absent and wrongly
                // typed members fail the same test.
                if (!item.is_object() || !item.value("path", nlohmann::json()).is_string() ||
                    !item.value("file", nlohmann::json()).is_string())
                {
                    Log::Error("Font manifest {}: entry {} needs a path and a file", source, i);
                    continue;
                }
                Entry entry{.path = item["path"].get<std::string>(), .file = item["file"].get<std::string>()};
                // A negative face number becomes 0. The same clamp for faceByLanguage below also
                // keeps a manifest value from being taken for -1, the mark for "use face".
                if (item.contains("face") && item["face"].is_number_integer())
                    entry.face = std::max(0, item["face"].get<int>());
                if (item.contains("faceByLanguage") && item["faceByLanguage"].is_object())
                {
                    for (const auto& [name, face] : item["faceByLanguage"].items())
                    {
                        const int language = LanguageIndex(name);
                        if (language < 0 || !face.is_number_integer())
                            Log::Warning("Font manifest {}: {} has a face for an unknown language {}", source,
                                         entry.path, name);
                        else
                            entry.faceByLanguage[language] = std::max(0, face.get<int>());
                    }
                }
                // Find returns the first match, so a second entry with the same path could not be
                // reached by name.
                const bool duplicate =
                    std::any_of(listed.begin(), listed.end(), [&](const Entry& e) { return e.path == entry.path; });
                if (duplicate)
                    Log::Warning("Font manifest {}: {} is listed twice; the first entry is used", source, entry.path);
                else
                    listed.push_back(std::move(entry));
            }
        }
        else if (manifest)
        {
            Log::Error("Font manifest {} is not an object", source);
        }
    }
    catch (const nlohmann::json::exception& e)
    {
        Log::Error("Font manifest {} cannot be read: {}", source, e.what());
    }

    // The default goes to position 0 and the others keep their order: A, B, C with default B
    // become ids 0 = B, 1 = A, 2 = C.
    auto def = std::find_if(listed.begin(), listed.end(), [&](const Entry& e) { return e.path == defaultPath; });
    if (def != listed.end())
    {
        // Copied before the erase, which invalidates the iterator.
        _entries.push_back(*def);
        listed.erase(def);
    }
    else
    {
        if (manifest)
            Log::Error("Font manifest {}: the default font {} is not listed", source, defaultPath);
        _entries.push_back(BuiltInDefault());
    }
    for (auto& entry : listed)
        _entries.push_back(std::move(entry));

    // Fallbacks are stored as ids, so they can be resolved only now that _entries is complete.
    if (!manifest || !manifest->is_object() || !manifest->contains("fallback"))
        return;
    const auto& fallback = (*manifest)["fallback"];
    if (!fallback.is_object())
    {
        Log::Error("Font manifest {}: fallback is not an object", source);
        return;
    }
    for (const auto& [name, paths] : fallback.items())
    {
        const int language = LanguageIndex(name);
        if (language < 0 || !paths.is_array())
        {
            Log::Warning("Font manifest {}: fallback for an unknown language {}", source, name);
            continue;
        }
        for (const auto& path : paths)
        {
            const int id = path.is_string() ? Find(path.get<std::string>()) : -1;
            if (id < 0)
                Log::Warning("Font manifest {}: fallback font {} is not listed", source, path.dump());
            else
                _fallback[language].push_back(id);
        }
    }
}

int FontLibrary::Find(std::string_view path)
{
    EnsureLoaded();
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].path == path)
            return static_cast<int>(i);
    return -1;
}

const FontLibrary::Entry& FontLibrary::EntryAt(int id)
{
    EnsureLoaded();
    return id >= 0 && id < static_cast<int>(_entries.size()) ? _entries[id] : _entries[0];
}

int FontLibrary::Count()
{
    EnsureLoaded();
    return static_cast<int>(_entries.size());
}

FontFace* FontLibrary::Face(int id, TextLanguage language)
{
    EnsureLoaded();
    if (id < 0 || id >= static_cast<int>(_entries.size()))
        id = 0;
    // A null result is remembered too, so a font that failed is not tried again until SetFolders.
    auto known = _entryFaces.find({id, language});
    if (known != _entryFaces.end())
        return known->second;

    const Entry& entry = _entries[id];
    const int languageFace = entry.faceByLanguage[static_cast<size_t>(language) % entry.faceByLanguage.size()];
    // With face 0 and a Japanese face of 2, Japanese gets 2 and the other languages get 0.
    const int index = languageFace >= 0 ? languageFace : entry.face;
    FontFace* face = nullptr;
    if (const auto file = Locate(entry.file))
    {
        // Entries and languages that lead to the same file and index share one FontFace, and with
        // it its opened sizes.
        auto& slot = _faces[{file->string(), index}];
        if (!slot)
            slot = std::make_unique<FontFace>(*file, index);
        face = slot->IsUsable() ? slot.get() : nullptr;
    }
    else if (_missingFiles.insert(id).second)
    {
        // Keyed by id alone, so asking for the same entry in another language does not log again.
        Log::Error("Font file not found for {}: {}", entry.path, entry.file);
    }
    _entryFaces[{id, language}] = face;
    return face;
}

// For id 3 with fallbacks 5 and 3 the result is 3, 5, 0: the second 3 is skipped and the default
// closes the list. The result holds at least one id.
std::vector<int> FontLibrary::Chain(int id, TextLanguage language)
{
    EnsureLoaded();
    if (id < 0 || id >= static_cast<int>(_entries.size()))
        id = 0;
    std::vector<int> chain{id};
    auto add = [&](int next)
    {
        if (std::find(chain.begin(), chain.end(), next) == chain.end())
            chain.push_back(next);
    };
    for (int next : _fallback[static_cast<size_t>(language) % _fallback.size()])
        add(next);
    add(0);
    return chain;
}

void FontLibrary::ReportMissing(char32_t c)
{
    if (_missingGlyphs.insert(c).second)
        Log::Warning("No font has a glyph for U+{:04X}; it is drawn as a box", static_cast<std::uint32_t>(c));
}

// All or nothing: at the limit or below nothing is dropped, above it every face is emptied.
// Walking _faces instead of _entryFaces counts a shared face once.
void FontLibrary::TrimGlyphCache()
{
    std::size_t bytes = 0;
    for (const auto& [key, face] : _faces)
        bytes += face->BitmapBytes();
    if (bytes <= glyphCacheLimit)
        return;
    for (auto& [key, face] : _faces)
        face->DropBitmaps();
}

} // namespace Engine
