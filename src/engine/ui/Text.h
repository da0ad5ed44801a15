#pragma once

#include "engine/text/Font.h"
#include "engine/text/TextDisplay.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

struct Picture;

/// Whether lines of a text widget wrap at its rectangle's width or run on past it.
enum class HorizontalWrapMode
{
    Wrap,
    Overflow
};

/// Whether lines below a text widget's rectangle are cut off or drawn.
enum class VerticalWrapMode
{
    Truncate,
    Overflow
};

/// An interface text: set in its font at `fontSize` canvas units per em, wrapped at its rectangle's width
/// (Latin text between words, Chinese between characters, punctuation kept with its text), its lines aligned
/// and the block placed in the rectangle by `alignment`. Glyphs its font lacks come from the language's
/// fallback fonts. With `supportRichText` the colour, bold and italic tags of the text engine are read; a
/// colour tag sets the colour of its characters instead of `color`.
///
/// The picture is drawn at the screen's pixel density (the font size times the canvas's scale factor) and
/// made again only when the text, its style, its size on the screen or the language changes; a change of
/// the colour's alpha or of the state tint costs nothing, nor does revealing more of it (visibleCharacters): the
/// picture of the whole text is drawn only where its revealed characters lie.
class Text : public Graphic, public TextDisplay
{
public:
    std::string text;
    Font font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    /// How many characters (grapheme clusters) of the text are drawn, in the places the whole text puts them,
    /// so a text typed out letter by letter is laid out once and never re-wraps; negative: all of them.
    int visibleCharacters = -1;

    Text();
    ~Text() override;

    static void Bind(TypeBuilder<Text>& t);

    const std::string& GetText() const override { return text; }
    void SetText(std::string_view value) override { text = value; }
    const Font& GetFont() const override { return font; }
    void SetFont(const Font& value) override { font = value; }
    void SetFontSize(int size) { fontSize = size; }
    /// See visibleCharacters; negative shows the whole text.
    void SetVisibleCharacters(int count) { visibleCharacters = count; }
    /// How many characters (grapheme clusters) the text holds once its tags are read.
    int CharacterCount() const;

    /// How the text is set at a scale (pixels per canvas unit).
    TextStyle Style(float scale = 1) const;
    /// The text set for a box `width` canvas units wide, at a scale (pixels per canvas unit); shared from the
    /// text engine's cache.
    std::shared_ptr<const TextLayout> Layout(float width, float scale = 1) const;
    /// The height the text needs at a width (canvas units): the height of its lines.
    float GetPreferredHeight(float width) const;
    /// The same for its rectangle's current width.
    float preferredHeight() const;
    /// The width of its longest line without wrapping.
    float preferredWidth() const;

    /// The picture of the text as last drawn (pixels at the canvas's scale), or null.
    const std::shared_ptr<const Picture>& picture() const { return _picture; }

    void Draw(UIDrawContext& context, const Affine2& placement, const Rect& rect) override;

private:
    struct PictureKey
    {
        std::string text;
        TextStyle style;
        float boxWidth = 0;
        float boxHeight = 0;
        bool operator==(const PictureKey&) const = default;
    };

    std::optional<PictureKey> _key;
    std::shared_ptr<const Picture> _picture;
};

} // namespace Engine
