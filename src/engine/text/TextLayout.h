#pragma once

#include "engine/math/Math.h"
#include "engine/text/Font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class SizedFont;

/// Where a block of text sits in its box: vertical position (upper, middle, lower) and line alignment.
enum class TextAnchor : std::uint8_t
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// How a text is set. Option-set struct: `TextStyle{.font = Font::Load("Fonts/SetoFont"), .size = 32}`.
struct TextStyle
{
    Font font;                                    ///< the text's own font; others draw the glyphs it lacks
    int size = 14;                                ///< pixels per em, 1 to 512
    Color color = Color::Black();                 ///< colour of text outside colour tags
    TextAnchor alignment = TextAnchor::UpperLeft; ///< line alignment in the box width, block position in its height
    float lineSpacing = 1;                        ///< distance between baselines, in multiples of the font's
    bool richText = true;                         ///< whether <color=…>, <b> and <i> tags are read
    bool wrap = true;                             ///< false: lines end only at line feeds
    std::optional<TextLanguage> language;         ///< none: Fonts::Language()

    bool operator==(const TextStyle&) const = default;
};

/// A text set into lines for a box width: every code point placed, in pixels from the top-left of the block
/// (y down). The glyphs a text's font lacks come from the language's fallback fonts, so Chinese inside an
/// English text draws. Immutable once made; cheap to share through Cached.
class TextLayout
{
public:
    struct Glyph
    {
        char32_t codepoint = 0;
        float x = 0;        ///< pen position on the baseline
        float baseline = 0; ///< from the top of the block
        float advance = 0;
        Color color;
        std::int16_t font = -1; ///< which of the layout's fonts draws it; -1 when nothing is drawn
        bool visible = false;   ///< has ink (not a space, line feed or format character)
        bool missing = false;   ///< no font draws it: the text font's missing-glyph box stands in
    };

    /// Code points [begin, end) of the text form the line's content (hanging spaces and its line feed follow).
    struct Line
    {
        std::size_t begin = 0;
        std::size_t end = 0;
        float x = 0;     ///< left edge of the content after alignment
        float width = 0; ///< content width
        float baseline = 0;
    };

    TextLayout() = default;

    /// Lays a UTF-8 text out for a box `width` pixels wide; 0 or less: as wide as its longest line.
    static TextLayout Create(std::string_view text, const TextStyle& style, float width = 0);
    /// The same from a cache of recent layouts: laying the same text out again with the same style and width
    /// costs a look-up.
    static std::shared_ptr<const TextLayout> Cached(std::string_view text, const TextStyle& style, float width = 0);
    /// Height the text needs in a box of this width: its lines' height, 0 for empty text.
    static float PreferredHeight(std::string_view text, const TextStyle& style, float width);
    /// Width of its longest line when lines end only at line feeds.
    static float PreferredWidth(std::string_view text, const TextStyle& style);
    /// Forgets every cached layout (fonts reconfigured, or tests).
    static void ClearCache();
    /// How many layouts Create has made since the process started (cache hits make none): what a text that
    /// should be laid out once costs, for tests and benchmarks.
    static std::size_t LayoutsMade();

    const TextStyle& Style() const { return _style; }
    /// The width lines are aligned in: the width asked for, or the widest line when none was.
    float BoxWidth() const { return _boxWidth; }
    /// Width of the widest line.
    float Width() const { return _width; }
    /// From the top of the first line to the bottom of the last.
    float Height() const { return _height; }
    /// Distance between two baselines.
    float LineStep() const { return _lineStep; }

    /// The text without its tags, one glyph per code point.
    const std::u32string& Text() const { return _text; }
    const std::vector<Glyph>& Glyphs() const { return _glyphs; }
    const std::vector<Line>& Lines() const { return _lines; }
    /// Each line's content as UTF-8.
    std::vector<std::string> LineTexts() const;
    /// How many grapheme clusters the text holds: the characters a reader counts, each one glyph or more (a
    /// letter with its marks, an emoji sequence, a flag). Text typed letter by letter reveals whole clusters.
    std::size_t ClusterCount() const { return _clusters.size(); }
    /// How many glyphs the first `clusters` clusters take: the glyphs to draw while they are revealed. All
    /// glyphs from ClusterCount() on.
    std::size_t ClusterEnd(std::size_t clusters) const;
    /// The first code point of the cluster that holds code point `index` (the text's length past the end): where
    /// a caret or cut at `index` goes, so that none splits a character.
    std::size_t ClusterStart(std::size_t index) const;
    /// Where the first `glyphs` glyphs lie in the block (pixels from its top-left, y down): at most two
    /// rectangles, the lines already complete across the box's width and the part of the line being revealed up to
    /// where the next glyph begins. A picture of the whole text drawn through them shows the revealed part only.
    std::vector<Rect> RevealedRegions(std::size_t glyphs) const;
    /// How many visible glyphs no font draws.
    int MissingGlyphs() const { return _missing; }
    /// Resource path of the font that draws a glyph; empty when nothing is drawn.
    std::string FontPath(const Glyph& glyph) const;
    /// The face at size that draws a glyph, for drawing; null when nothing is drawn.
    SizedFont* GlyphFont(const Glyph& glyph) const;

private:
    struct UsedFont
    {
        int id = 0;
        int style = 0;
        std::shared_ptr<SizedFont> sized;
    };

    TextStyle _style;
    std::u32string _text;
    std::vector<Glyph> _glyphs;
    std::vector<Line> _lines;
    std::vector<std::size_t> _clusters; ///< the code point where each grapheme cluster begins
    std::vector<UsedFont> _fonts;
    float _boxWidth = 0;
    float _width = 0;
    float _height = 0;
    float _lineStep = 0;
    int _missing = 0;
};

} // namespace Engine
