/*
 * Turns UTF-8 text with optional tags into placed glyphs and lines, and answers questions about
 * the result. Create strips the tags, picks a font for each code point from the language's chain,
 * measures, lets the line breaker wrap, then aligns the lines and writes the final positions.
 * Cached puts a least-recently-used store in front of Create, and the preferred sizes go through
 * it. That store and the count of layouts made are shared by the whole program without a lock. The
 * key holds the font's id but not its fallback chain, so a changed chain shows in stored layouts
 * only after ClearCache.
 */
#include "engine/text/TextLayout.h"

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Graphemes.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/RichText.h"
#include "engine/text/SizedFont.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

namespace Engine
{

namespace
{
constexpr int MinimumSize = 1;
constexpr int MaximumSize = 512;
constexpr size_t CacheCapacity = 512;

// The horizontal share of the free width left of a line: 0 left, 0.5 centre, 1 right.
float AlignmentFactor(TextAnchor anchor)
{
    // The anchors run left, centre, right in rows of three: LowerCenter is 7, 7 % 3 is 1, which
    // gives 0.5.
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}

// Recently made layouts by text, style and width; the least recently used one goes first.
class LayoutCache
{
public:
    std::shared_ptr<const TextLayout> Find(const std::string& key)
    {
        auto it = _index.find(key);
        if (it == _index.end())
            return nullptr;
        // Splicing moves the node to the front without copying it, so the iterator kept in
        // `_index` stays valid.
        _order.splice(_order.begin(), _order, it->second);
        return it->second->second;
    }

    // The key must not be stored yet, which Cached ensures by calling Find first: each list item
    // has exactly one index entry.
    void Add(std::string key, std::shared_ptr<const TextLayout> layout)
    {
        _order.emplace_front(key, std::move(layout));
        _index[std::move(key)] = _order.begin();
        if (_order.size() > CacheCapacity)
        {
            // The index entry goes first, because the key to erase is read from the list item that
            // is dropped next.
            _index.erase(_order.back().first);
            _order.pop_back();
        }
    }

    void Clear()
    {
        _index.clear();
        _order.clear();
    }

private:
    using Item = std::pair<std::string, std::shared_ptr<const TextLayout>>;
    std::list<Item> _order;
    std::unordered_map<std::string, std::list<Item>::iterator> _index;
};

std::size_t layoutsMade = 0;

LayoutCache& Cache()
{
    static LayoutCache cache;
    return cache;
}

// The fixed-length fields come before the text, so no text can run into them and make two
// different requests share a key.
std::string CacheKey(std::string_view text, const TextStyle& style, TextLanguage language, float width)
{
    struct Fields
    {
        // The members fill 36 bytes without a gap. One that leaves padding between them could put
        // stray bytes into the key and make equal styles miss each other.
        std::int32_t font, size;
        float r, g, b, a, lineSpacing, width;
        std::uint8_t alignment, richText, wrap, language;
    } fields;
    std::memset(&fields, 0, sizeof fields);
    fields = {style.font.Id(),   style.size,    style.color.r,
              style.color.g,     style.color.b, style.color.a,
              style.lineSpacing, width,         static_cast<std::uint8_t>(style.alignment),
              style.richText,    style.wrap,    static_cast<std::uint8_t>(language)};
    std::string key(reinterpret_cast<const char*>(&fields), sizeof fields);
    key.append(text);
    return key;
}
} // namespace

TextLayout TextLayout::Create(std::string_view text, const TextStyle& style, float width)
{
    ++layoutsMade;
    TextLayout layout;
    layout._style = style;
    if (style.size < MinimumSize || style.size > MaximumSize)
    {
        // Only the layout's copy is corrected, so the size is read from there from now on: 600
        // becomes 512.
        layout._style.size = std::clamp(style.size, MinimumSize, MaximumSize);
        Log::Warning("Text size {} is outside {} to {}; {} is used", style.size, MinimumSize, MaximumSize,
                     layout._style.size);
    }
    const int size = layout._style.size;
    auto& library = FontLibrary::Instance();
    const TextLanguage language = style.language.value_or(library.language);

    RichText rich = RichText::Parse(text, style.color, style.richText);
    // Only the text is moved out; `styles` and `styleOf` are still read for each glyph below.
    layout._text = std::move(rich.text);
    const std::u32string& chars = layout._text;
    const size_t n = chars.size();

    const std::vector<int> chain = library.Chain(style.font.Id(), language);
    std::vector<FontFace*> faces(chain.size());
    // The chain's length stands for "none yet". The first face that opens becomes the primary one:
    // it sets the line measures and stands in for missing glyphs.
    size_t primary = chain.size();
    for (size_t k = 0; k < chain.size(); ++k)
    {
        faces[k] = library.Face(chain[k], language);
        if (faces[k] && primary == chain.size())
            primary = k;
    }
    std::shared_ptr<SizedFont> primarySized = primary < chain.size() ? faces[primary]->At(size, 0) : nullptr;
    if (!primarySized)
    {
        // Never cut a character in half.
        const size_t shown = text.size() <= 40 ? text.size() : Graphemes::Floor(Graphemes::Starts(text), 40);
        Log::Error("No font can draw text \"{}\"", text.substr(0, shown));
        // Without a font the layout has no lines and no height, but it keeps one glyph per code
        // point and its clusters, so counting and revealing still work on it.
        layout._glyphs.resize(n);
        for (size_t i = 0; i < n; ++i)
            layout._glyphs[i].codepoint = chars[i];
        layout._clusters = Graphemes::Starts(chars);
        return layout;
    }

    // The layout's fonts: one per chain position and emphasis that some glyph uses.
    auto useFont = [&](size_t k, int emphasis) -> std::int16_t
    {
        // An existing entry is reused, so two glyphs with the same font and emphasis have the same
        // index. The kerning test below relies on that.
        for (size_t u = 0; u < layout._fonts.size(); ++u)
            if (layout._fonts[u].id == chain[k] && layout._fonts[u].style == emphasis)
                return static_cast<std::int16_t>(u);
        auto sized = faces[k]->At(size, emphasis);
        if (!sized)
            return -1;
        layout._fonts.push_back({chain[k], emphasis, std::move(sized)});
        return static_cast<std::int16_t>(layout._fonts.size() - 1);
    };

    layout._glyphs.resize(n);
    std::vector<float> advances(n, 0.0f);
    std::vector<float> kerning(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        Glyph& g = layout._glyphs[i];
        const char32_t c = chars[i];
        const RichText::Style& emphasis = rich.styles[rich.styleOf[i]];
        g.codepoint = c;
        g.color = emphasis.color;
        // Line feeds and format characters keep font -1 and no advance, but hold their slot so
        // that glyph and code point indices stay equal.
        if (LineBreaker::IsNewline(c) || LineBreaker::IsFormat(c))
            continue;

        const bool space = LineBreaker::IsSpace(c);
        const char32_t measured = c == '\t' ? U' ' : c;
        size_t k = 0;
        // The first face in chain order that has the glyph wins; faces that did not open are null
        // and skipped.
        while (k < chain.size() && !(faces[k] && faces[k]->HasGlyph(measured)))
            ++k;
        const bool found = k < chain.size();
        if (!found)
        {
            // A space that no font has is not reported as missing, since it would draw nothing
            // anyway.
            k = primary;
            if (!space)
            {
                g.missing = true;
                ++layout._missing;
                library.ReportMissing(c);
            }
        }
        const int face = (emphasis.bold ? SizedFont::Bold : 0) | (emphasis.italic ? SizedFont::Italic : 0);
        g.font = useFont(k, face);
        // If the emphasised face cannot be opened, the glyph is measured with the primary font but
        // not drawn.
        SizedFont* sized = g.font >= 0 ? layout._fonts[g.font].sized.get() : primarySized.get();
        // At size 32 an ideographic space no font has takes 32 pixels and any other such space 8.
        // A tab is measured as a space and then widened to four, here 32.
        if (space && !found)
            g.advance = c == 0x3000 ? static_cast<float>(size) : static_cast<float>(size) / 4.0f;
        else
            g.advance = static_cast<float>(sized->Advance(measured));
        if (c == '\t')
            g.advance *= 4;
        g.visible = !space && g.font >= 0;
        // Fonts kern Latin pairs; East Asian text is set on a grid.
        if (i > 0 && g.font >= 0 && layout._glyphs[i - 1].font == g.font && !LineBreaker::IsWide(c) &&
            !LineBreaker::IsWide(chars[i - 1]))
            kerning[i] = static_cast<float>(sized->Kerning(chars[i - 1], c));
        advances[i] = g.advance;
    }

    // Both a style without wrapping and a missing box width reach the line breaker as 0.
    const float maxWidth = style.wrap && width > 0 ? width : 0;
    const std::vector<LineBreaker::Line> wrapped = LineBreaker::Wrap(chars, advances, maxWidth, kerning, language);
    layout._clusters = Graphemes::Starts(chars);

    // The step comes from the primary font alone, so fallback glyphs do not push lines apart. A
    // skip of 30 at spacing 1.5 gives 45; negative spacing counts as 0.
    layout._lineStep = static_cast<float>(primarySized->LineSkip()) * std::max(0.0f, style.lineSpacing);
    const float ascent = static_cast<float>(primarySized->Ascent());
    std::vector<float> pen(n, 0.0f); // each glyph's position from the start of its line
    for (size_t l = 0; l < wrapped.size(); ++l)
    {
        const size_t begin = wrapped[l].begin;
        // The range runs to the next line's begin, not to this line's end, because hanging spaces
        // and the line feed need positions too.
        const size_t next = l + 1 < wrapped.size() ? wrapped[l + 1].begin : n;
        float x = 0;
        float contentWidth = 0;
        for (size_t i = begin; i < next; ++i)
        {
            // The first glyph of a line drops its kerning, as its partner stands on the line
            // before.
            pen[i] = x + (i > begin ? kerning[i] : 0.0f);
            x = pen[i] + layout._glyphs[i].advance;
            // Hanging spaces move the pen but not the width: advances of 10 and 10 plus a hanging
            // space of 5 leave the pen at 25 and the width at 20.
            if (i < wrapped[l].end)
                contentWidth = x;
        }
        layout._lines.push_back({.begin = begin,
                                 .end = wrapped[l].end,
                                 .width = contentWidth,
                                 .baseline = ascent + static_cast<float>(l) * layout._lineStep});
        layout._width = std::max(layout._width, contentWidth);
    }
    layout._boxWidth = width > 0 ? width : layout._width;
    const float factor = AlignmentFactor(style.alignment);
    for (size_t l = 0; l < layout._lines.size(); ++l)
    {
        Line& line = layout._lines[l];
        // Rounding down keeps the line start on a whole pixel: a 50 wide line centred in 101
        // starts at 25. A line wider than its box gets a negative start unless it is left-aligned.
        line.x = std::floor((layout._boxWidth - line.width) * factor);
        const size_t next = l + 1 < layout._lines.size() ? layout._lines[l + 1].begin : n;
        for (size_t i = line.begin; i < next; ++i)
        {
            layout._glyphs[i].x = line.x + pen[i];
            layout._glyphs[i].baseline = line.baseline;
        }
    }
    // Three lines with a step of 30 and a font height of 28 take 2 × 30 + 28 = 88. Without lines
    // the height stays 0.
    if (!layout._lines.empty())
        layout._height = static_cast<float>(layout._lines.size() - 1) * layout._lineStep +
                         static_cast<float>(primarySized->Height());
    return layout;
}

std::shared_ptr<const TextLayout> TextLayout::Cached(std::string_view text, const TextStyle& style, float width)
{
    // The language is resolved before the key is built, so a change of the library's language does
    // not bring back layouts made for the old one.
    const TextLanguage language = style.language.value_or(FontLibrary::Instance().language);
    std::string key = CacheKey(text, style, language, width);
    if (auto found = Cache().Find(key))
        return found;
    auto layout = std::make_shared<const TextLayout>(Create(text, style, width));
    Cache().Add(std::move(key), layout);
    // The caller shares ownership, so the layout outlives its eviction or ClearCache for as long
    // as it is held.
    return layout;
}

std::vector<Rect> TextLayout::RevealedRegions(std::size_t glyphs) const
{
    std::vector<Rect> regions;
    glyphs = std::min(glyphs, _glyphs.size());
    if (glyphs == 0 || _lines.empty())
        return regions;
    // The line that holds the last revealed glyph: lines hold their content, hanging spaces and line feed, so the
    // next line begins where a line's glyphs end.
    std::size_t line = 0;
    // With lines beginning at 0 and 10, 10 revealed glyphs stay on the first line and 11 move to
    // the second.
    while (line + 1 < _lines.size() && _lines[line + 1].begin < glyphs)
        ++line;
    // The first baseline lies one ascent below the block's top, so any baseline minus this is the
    // top of its line.
    const float ascent = _lines.front().baseline;
    const float top = _lines[line].baseline - ascent;
    const float width = std::max(_boxWidth, _width);
    if (top > 0)
        regions.push_back({0, 0, width, top});
    const bool lineDone = line + 1 < _lines.size() ? glyphs >= _lines[line + 1].begin : glyphs >= _glyphs.size();
    // Once the content is revealed, only hanging spaces or a line feed can remain, so the full
    // width is used. Otherwise `glyphs` lies before the line's end and is a valid index.
    const float right = lineDone || glyphs >= _lines[line].end ? width : _glyphs[glyphs].x;
    const float bottom = line + 1 < _lines.size() ? _lines[line + 1].baseline - ascent : std::max(_height, top);
    // The region is at least one line step high, also on the last line, whose bottom is the
    // block's height.
    regions.push_back({0, top, right, std::max(bottom - top, _lineStep)});
    return regions;
}

std::size_t TextLayout::LayoutsMade()
{
    return layoutsMade;
}

float TextLayout::PreferredHeight(std::string_view text, const TextStyle& style, float width)
{
    // The layout made for measuring stays cached, so a following Cached call with the same
    // arguments reuses it.
    return Cached(text, style, width)->Height();
}

float TextLayout::PreferredWidth(std::string_view text, const TextStyle& style)
{
    TextStyle unwrapped = style;
    // Wrapping is part of the cache key, so this layout is kept apart from the wrapped one.
    unwrapped.wrap = false;
    return Cached(text, unwrapped, 0)->Width();
}

void TextLayout::ClearCache()
{
    Cache().Clear();
}

std::vector<std::string> TextLayout::LineTexts() const
{
    std::vector<std::string> texts;
    for (const Line& line : _lines)
        texts.push_back(Utf8::Encode(std::u32string_view(_text).substr(line.begin, line.end - line.begin)));
    return texts;
}

std::size_t TextLayout::ClusterEnd(std::size_t clusters) const
{
    // A cluster ends where the next begins: with starts 0, 2, 3 the first cluster takes 2 glyphs,
    // and zero clusters take none.
    return clusters < _clusters.size() ? _clusters[clusters] : _text.size();
}

std::size_t TextLayout::ClusterStart(std::size_t index) const
{
    return index >= _text.size() ? _text.size() : Graphemes::Floor(_clusters, index);
}

std::string TextLayout::FontPath(const Glyph& glyph) const
{
    // `font` is an index into this layout's own list, so the glyph must come from this layout.
    if (glyph.font < 0 || glyph.font >= static_cast<int>(_fonts.size()))
        return {};
    return FontLibrary::Instance().EntryAt(_fonts[glyph.font].id).path;
}

SizedFont* TextLayout::GlyphFont(const Glyph& glyph) const
{
    if (glyph.font < 0 || glyph.font >= static_cast<int>(_fonts.size()))
        return nullptr;
    // The layout keeps the font alive; the pointer must not be used after the last owner of the
    // font is gone.
    return _fonts[glyph.font].sized.get();
}

} // namespace Engine
