/*
 * Draws a string by rendering it into a picture and showing that picture as a texture while its
 * key still matches. Style turns the fields into engine settings at a given scale: the preferred
 * sizes use scale 1 and so canvas units, while Draw uses the screen's pixel density. Draw compares
 * a fresh key with `_key`, renders into `_picture` on a mismatch, then places the picture in the
 * rectangle and draws it whole or by revealed regions.
 */
#include "engine/ui/Text.h"

#include "engine/render/Picture.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontField.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/RectTransform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Text);

Text::Text()
{
    // `color` is inherited, so its default for texts has to be assigned in the body.
    color = {0.196f, 0.196f, 0.196f, 1};
}

Text::~Text() = default;

void Text::Bind(TypeBuilder<Text>& t)
{
    RegisterTextAnchorNames();
    Registry::Enum<HorizontalWrapMode>(
        "HorizontalWrapMode", {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    Registry::Enum<VerticalWrapMode>(
        "VerticalWrapMode", {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("supportRichText", &Text::supportRichText)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("visibleCharacters", &Text::visibleCharacters)
        .Method<std::string_view>("SetText", &Text::SetText)
        .Method<int>("SetVisibleCharacters", &Text::SetVisibleCharacters)
        .Method<int>("SetFontSize", &Text::SetFontSize);
}

TextStyle Text::Style(float scale) const
{
    TextStyle style;
    style.font = font;
    // Whole pixels from 1 to 512: size 14 at scale 1.25 with a SizeScale of 1 is 17.5, which
    // rounds to 18.
    style.size = std::clamp(int(std::lround(float(fontSize) * scale * Fonts::SizeScale())), 1, 512);
    // Opaque ink of the colour: its alpha is applied when drawing, so fades cost no new picture.
    style.color = {color.r, color.g, color.b, 1};
    style.alignment = alignment;
    style.lineSpacing = lineSpacing;
    style.richText = supportRichText;
    style.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    style.language = Fonts::Language();
    return style;
}

std::shared_ptr<const TextLayout> Text::Layout(float width, float scale) const
{
    // The width is scaled along with the font size, so the layout is measured in pixels at that
    // scale.
    return TextLayout::Cached(text, Style(scale), width * scale);
}

int Text::CharacterCount() const
{
    // Width 0 will do because clusters are counted here, not lines.
    return text.empty() ? 0 : static_cast<int>(Layout(0)->ClusterCount());
}

float Text::GetPreferredHeight(float width) const
{
    return text.empty() ? 0 : TextLayout::PreferredHeight(text, Style(), width);
}

float Text::preferredHeight() const
{
    const RectTransform* r = rectTransform();
    return GetPreferredHeight(r ? r->rect().width : 0);
}

float Text::preferredWidth() const
{
    return text.empty() ? 0 : TextLayout::PreferredWidth(text, Style());
}

void Text::Draw(UIDrawContext& context, const Affine2& placement, const Rect& rect)
{
    // A rectangle without height can still show text when lines may overflow it vertically.
    if (text.empty() || rect.width <= 0 || (rect.height <= 0 && verticalOverflow == VerticalWrapMode::Truncate))
        return;
    const float scale = context.pixelsPerUnit > 0 ? context.pixelsPerUnit : 1;
    const TextStyle style = Style(scale);
    float boxWidth = rect.width * scale;
    // Without wrapping, the box widens to the longest line, so a line running past the rectangle
    // is not cut off in the picture.
    if (!style.wrap)
        boxWidth = std::max(boxWidth, TextLayout::PreferredWidth(text, style));
    // Box sizes are rounded up to whole pixels, so a fraction of a pixel is not lost: 100.5 units
    // at scale 1.25 are 125.625, giving 126. A negative height counts as 0.
    PictureKey key{text, style, std::ceil(boxWidth), std::ceil(std::max(rect.height, 0.0f) * scale)};
    if (!_key || !(*_key == key))
    {
        // Stored before rendering, with the picture reset, so a failed rendering leaves no stale
        // picture from the previous key.
        _key = key;
        _picture = nullptr;
        auto layout = TextLayout::Cached(text, style, key.boxWidth);
        if (verticalOverflow == VerticalWrapMode::Overflow)
            key.boxHeight = _key->boxHeight = std::max(key.boxHeight, std::ceil(layout->Height()));
        if (auto surface = TextRenderer::Render(*layout, int(key.boxWidth), int(key.boxHeight)))
            if (auto image = Picture::FromSurface(surface.get()))
                _picture = std::make_shared<const Picture>(std::move(*image));
    }
    if (!_picture)
        return;

    // The picture's box, placed in the rectangle as the alignment places the block.
    const float w = float(_picture->width) / scale, h = float(_picture->height) / scale;
    // Reads the anchor's number as a cell of a 3 x 3 grid, row by row from the top: 5 is column 2,
    // row 1, at the right and halfway up. Reordering TextAnchor would break this.
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    const float x = column == 0 ? rect.x : column == 1 ? rect.center().x - w / 2 : rect.xMax() - w;
    const float y = row == 0 ? rect.yMax() - h : row == 1 ? rect.center().y - h / 2 : rect.y;

    const Texture* texture = context.renderer.TextureOf(_picture, TextureFilter::Linear, "text");
    if (!texture)
        return;
    SpriteStyle drawn = context.style;
    // The ink is already in the picture, so white keeps the text colour from being multiplied in
    // twice.
    drawn.color = Color{1, 1, 1, color.a} * stateTint();
    // Picture pixels to canvas units, then to the target: at scale 2 a picture 200 pixels wide
    // covers 100 units.
    const Affine2 toPicture = placement * Affine2{1 / scale, 0, 0, 1 / scale, x, y};
    // This has to come before the cast to std::size_t below, which would turn a negative count
    // into a huge one.
    if (visibleCharacters < 0)
    {
        context.list.AddTexture(*texture, toPicture, drawn, {0, 0}, 1);
        return;
    }
    // A text being revealed: the picture of the whole text, drawn only where its revealed characters lie, so each
    // newly revealed character costs no new picture.
    auto layout = TextLayout::Cached(text, style, _key->boxWidth);
    // The regions are relative to the text block, so they are shifted to where the block starts in
    // the picture.
    const float top = float(TextRenderer::BlockTop(*layout, _picture->height));
    for (Rect region : layout->RevealedRegions(layout->ClusterEnd(static_cast<std::size_t>(visibleCharacters))))
    {
        region.y += top;
        context.list.AddTextureRegion(*texture, toPicture, drawn, region, 1);
    }
}

} // namespace Engine
