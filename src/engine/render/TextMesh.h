#pragma once

#include "engine/render/ColorDisplay.h"
#include "engine/render/RendererComponent.h"
#include "engine/text/FontField.h"
#include "engine/text/TextDisplay.h"
#include "engine/text/TextLayout.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine
{

struct Picture;

/// How the lines of a text mesh line up with each other.
enum class TextAlignment
{
    Left,
    Center,
    Right,
};

/// A text drawn in the world. The text is set in its font at `fontSize` pixels per em and drawn at
/// 10 / `characterSize` of those pixels per world unit (characterSize 0.1 and fontSize 100 give an em one
/// unit high); `anchor` is the point of the text block at the object's origin. Lines end only at line feeds.
/// The picture of the text is made again only after the text or its style (font, size, alignment, line
/// spacing, rich text, the text language) changes; the colour tints it, so colour changes cost nothing.
/// Colour tags of rich text are multiplied by `color`.
class TextMesh : public RendererComponent, public TextDisplay, public ColorDisplay
{
public:
    std::string text;
    Font font;
    /// Pixels per em, 1 to 512.
    int fontSize = 32;
    float characterSize = 0.1f;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    /// Distance between baselines, in multiples of the font's.
    float lineSpacing = 1;
    bool richText = true;

    static void Bind(TypeBuilder<TextMesh>& t);

    const std::string& GetText() const override { return text; }
    void SetText(std::string_view value) override { text = value; }
    const Font& GetFont() const override { return font; }
    void SetFont(const Font& value) override { font = value; }
    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }

    /// The picture of the current text (made if needed); null for an empty text.
    std::shared_ptr<const Picture> picture() const;
    /// Screen pixels per world unit of the picture.
    float pixelsPerUnit() const;

    Rect localBounds() const override;
    bool HasContent() const override { return picture() != nullptr; }
    void Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth) override;

private:
    struct Key
    {
        std::string text;
        TextStyle style;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey() const;
    Vector2 Pivot() const;

    mutable std::optional<Key> _key;
    mutable std::shared_ptr<const Picture> _picture;
};

} // namespace Engine
