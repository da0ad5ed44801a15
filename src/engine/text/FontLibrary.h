#pragma once

#include "engine/text/Font.h"
#include "engine/text/FontFace.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Engine
{

/// The state behind Font and Fonts: the manifest's entries, their faces and the fallback order per language.
/// Engine-internal; reached through Instance(). Main thread only.
class FontLibrary
{
public:
    struct Entry
    {
        std::string path;
        std::string file;
        int face = 0;
        std::array<int, 4> faceByLanguage{-1, -1, -1, -1}; ///< by TextLanguage; -1: `face`
    };

    static FontLibrary& Instance();

    /// Forgets everything loaded; the manifest is read again from these folders on next use.
    void SetFolders(std::vector<std::filesystem::path> folders);
    /// Empty until the first look-up when SetFolders was not called.
    const std::vector<std::filesystem::path>& Folders() const { return _folders; }

    /// The entry of a resource path, or -1.
    int Find(std::string_view path);
    /// The entry at a position; position 0, the default font, always exists.
    const Entry& EntryAt(int id);
    int Count();

    /// The face serving an entry for a language; null (logged once) when its file is missing or unusable.
    FontFace* Face(int id, TextLanguage language);
    /// The font a text names, then the language's fallback fonts, then the default font, each once.
    std::vector<int> Chain(int id, TextLanguage language);

    TextLanguage language = TextLanguage::English;
    std::size_t glyphCacheLimit = 32u << 20;

    /// Logs, once per code point, that no font draws it.
    void ReportMissing(char32_t c);
    /// Empties the glyph picture caches when they hold more than glyphCacheLimit bytes.
    void TrimGlyphCache();

private:
    FontLibrary();
    void EnsureLoaded();
    void LoadManifest();
    std::optional<std::filesystem::path> Locate(const std::string& file) const;

    std::vector<std::filesystem::path> _folders;
    bool _loaded = false;
    std::vector<Entry> _entries;
    std::array<std::vector<int>, 4> _fallback;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> _faces; ///< by file path and face index
    std::map<std::pair<int, TextLanguage>, FontFace*> _entryFaces;           ///< null: not usable
    std::unordered_set<int> _missingFiles;
    std::unordered_set<char32_t> _missingGlyphs;
};

} // namespace Engine
