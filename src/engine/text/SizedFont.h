#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace Engine
{

/// One face of a font file opened at one pixel size and style, with its glyph metrics and pictures cached.
/// Engine-internal: texts reach it through TextLayout. Main thread only.
class SizedFont
{
public:
    enum Style : int
    {
        Regular = 0,
        Bold = 1,
        Italic = 2
    };

    /// A glyph's coverage picture: `left` and `top` place its top-left pixel relative to the pen position on the
    /// baseline (pixels, y down). Empty for glyphs without ink.
    struct Bitmap
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage; ///< width × height values, 0 (none) to 255 (full), row by row
    };

    /// Takes ownership of the opened font. `label` names it in messages. A bold or italic font takes its
    /// advances and kerning from `regular`, the same face without emphasis, as shaped text does: synthetic
    /// emboldening thickens strokes without spacing the letters out.
    /// `source` holds the bytes the font reads its glyphs from, for as long as it is open.
    SizedFont(_TTF_Font* font, int size, int style, std::string label, std::shared_ptr<SizedFont> regular = nullptr,
              std::shared_ptr<const void> source = nullptr);
    ~SizedFont();
    SizedFont(const SizedFont&) = delete;
    SizedFont& operator=(const SizedFont&) = delete;

    int Size() const { return _size; }
    int Style() const { return _style; }
    const std::string& Label() const { return _label; }
    /// Pixels from the baseline up to the top of the line.
    int Ascent() const { return _ascent; }
    /// Pixels from the baseline down to the bottom of the line (positive).
    int Descent() const { return _descent; }
    /// Ascent plus descent.
    int Height() const { return _ascent + _descent; }
    /// Recommended distance between the baselines of two lines.
    int LineSkip() const { return _lineSkip; }

    /// Horizontal pen advance of a code point, in pixels; a code point the face lacks advances by its
    /// missing-glyph box.
    int Advance(char32_t c);
    /// Pair adjustment between two code points of this face, in pixels (usually 0 or negative); cached, since
    /// asking the font may load both glyphs from the file.
    int Kerning(char32_t previous, char32_t c);
    /// The glyph's picture, rendered once and cached; valid until DropBitmaps.
    const Bitmap& Render(char32_t c);

    /// Bytes held by cached pictures.
    std::size_t BitmapBytes() const { return _bitmapBytes; }
    void DropBitmaps();

private:
    _TTF_Font* _font;
    std::shared_ptr<const void> _source;
    int _size;
    int _style;
    std::string _label;
    std::shared_ptr<SizedFont> _regular;
    int _ascent = 0;
    int _descent = 0;
    int _lineSkip = 0;
    std::unordered_map<char32_t, int> _advances;
    std::unordered_map<std::uint64_t, int> _kerning; ///< by the pair's code points
    std::unordered_map<char32_t, Bitmap> _bitmaps;
    std::size_t _bitmapBytes = 0;
};

} // namespace Engine
