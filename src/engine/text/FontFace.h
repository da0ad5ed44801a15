#pragma once

#include "engine/core/MappedFile.h"
#include "engine/text/SizedFont.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

struct _TTF_Font;

namespace Engine
{

/// One face of one font file (a collection such as a .ttc holds several), opened at whatever sizes texts ask
/// for. Engine-internal. Main thread only.
class FontFace
{
public:
    FontFace(std::filesystem::path file, int index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// Maps the file and opens the face on first use; false, with one error message, when it cannot be opened.
    /// The face reads its tables and glyphs from the mapped file, so only what is drawn is read from disk.
    bool IsUsable();
    /// Whether the face draws this code point: it maps it to a glyph and, unless the character is blank (a
    /// space), that glyph has an outline. Some fonts map characters they do not draw to empty glyphs.
    bool HasGlyph(char32_t c);
    /// The face at a pixel size (1 or more) and SizedFont::Style; null when the face is not usable.
    std::shared_ptr<SizedFont> At(int size, int style);
    /// "<file name> face <index>" for messages.
    std::string Label() const;

    /// Bytes of glyph pictures cached by all sizes; DropBitmaps forgets them.
    std::size_t BitmapBytes() const;
    void DropBitmaps();

private:
    /// The face at a size, reading from the mapped file; null (TTF_GetError says why) when it cannot be opened.
    _TTF_Font* Open(int size) const;

    std::filesystem::path _file;
    int _index;
    bool _tried = false;
    /// The file's bytes, shared with every size opened, which read from them while they live.
    std::shared_ptr<const MappedFile> _bytes;
    _TTF_Font* _probe = nullptr; ///< the face at a reference size, for coverage questions
    std::unordered_map<char32_t, bool> _coverage;
    std::map<std::pair<int, int>, std::shared_ptr<SizedFont>> _sizes;
};

} // namespace Engine
