#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

/// The language a text is written in. It picks the face of a font collection that holds one face per
/// language, and the order of the fonts that draw the glyphs a text's own font lacks. Values match the game's
/// languages.
enum class TextLanguage : std::uint8_t
{
    English = 0,
    SimpleChinese = 1,
    TraditionalChinese = 2,
    Japanese = 3
};

/// A font as texts name it, by resource path ("Fonts/SetoFont"); a default-made Font is the built-in default
/// font. A small value: copy it freely. Which file and face serve a path, and which fonts stand in for missing
/// glyphs, is set by the font manifest "fonts.json" (see Fonts).
class Font
{
public:
    /// The built-in default font.
    Font() = default;

    /// The font of a resource path; an unknown path logs a warning and gives the default font.
    static Font Load(std::string_view resourcePath);
    /// Whether the manifest names a font by this resource path.
    static bool Exists(std::string_view resourcePath);

    /// The resource path the font is known by ("Default" for the default font).
    std::string Path() const;
    bool IsDefault() const { return _id == 0; }
    /// Position in the manifest; 0 is the default font.
    int Id() const { return _id; }

    bool operator==(const Font&) const = default;

private:
    explicit Font(int id) : _id(id) {}
    int _id = 0;
};

/// The fonts of the game: the manifest, the folders font files are read from and the language of texts.
/// All fonts are opened from those folders by path; the system's font configuration is never asked.
/// Main thread only.
class Fonts
{
public:
    /// The language texts are laid out for unless their style names another. English at start.
    static void SetLanguage(TextLanguage language);
    static TextLanguage Language();
    /// The factor every interface text and text mesh multiplies its size by (a reader's text-size setting);
    /// 1 at start, kept within 0.5 to 2. Texts lay out again at their next drawing.
    static void SetSizeScale(float scale);
    static float SizeScale();

    /// The folders font files are looked up in, first match wins: "Resources/Fonts" of the assets folder in use
    /// (Assets::Folder), then the folder the build links the installed font packages and the shipped manifest into. Used unless
    /// SetFolders chose others, as they are when the first font is looked up.
    static std::vector<std::filesystem::path> DefaultFolders();
    /// Reads the manifest "fonts.json" from the first folder that has one and looks files up in all of them.
    /// Closes every open font and empties the text caches; Font values keep their manifest position.
    static void SetFolders(std::vector<std::filesystem::path> folders);

    /// The resource paths the manifest names: the default font first, then the others in the manifest's order.
    static std::vector<std::string> Paths();

    /// Bytes of cached glyph pictures above which the cache is emptied before the next drawing.
    static void SetGlyphCacheLimit(std::size_t bytes);
};

} // namespace Engine
