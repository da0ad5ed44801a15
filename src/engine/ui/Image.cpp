/*
 * Turns a sprite, or a plain colour, into textured patches that fill a rectangle. Draw asks Quads
 * for the patches, each pairing a part of the sprite's texture with a place in local units, and
 * adds one stretched sprite per patch to the draw list. Quads holds all the geometry and draws
 * nothing, with Fit and Cuts as its helpers for proportions and nine-patch borders. Nothing is
 * cached between calls, so a changed field shows at the next Draw.
 */
#include "engine/ui/Image.h"

#include "engine/render/Picture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(Image);

void Image::Bind(TypeBuilder<Image>& t)
{
    Registry::Enum<Type>("Image::Type", {{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Filled", Type::Filled}});
    Registry::Enum<FillMethod>("Image::FillMethod",
                               {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
    t.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("border", &Image::border)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Method<AssetRef<Sprite>>("SetSprite", &Image::SetSprite)
        .Method<float>("SetFillAmount", &Image::SetFillAmount)
        .Method("SetNativeSize", &Image::SetNativeSize);
}

const Sprite* Image::activeSprite() const
{
    // The override wins while it is set, and sizing, patches and drawing all come through here, so
    // they agree on the sprite. The caller does not own the pointer: setting another override may
    // free the one returned before.
    return _overrideSprite ? _overrideSprite.get() : sprite.get();
}

void Image::SetNativeSize()
{
    const Sprite* s = activeSprite();
    RectTransform* r = rectTransform();
    if (!s || !r || s->PixelsPerUnit() <= 0)
        return;
    const Rect source = s->TextureRect();
    // Canvas units per sprite pixel: at 50 pixels per unit this is 2, so a sprite 64 pixels wide
    // becomes 128 units wide. The check above keeps the divisor positive.
    const float units = 100 / s->PixelsPerUnit();
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, source.width * units);
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, source.height * units);
}

namespace
{

/// The largest rectangle of `aspect` (width / height) inside `rect`, the space left over shared by `pivot`.
Rect Fit(const Rect& rect, float aspect, Vector2 pivot)
{
    // A degenerate aspect or rectangle is handed back unchanged, which also keeps the divisions
    // below away from zero. Quads passes an aspect of 0 for a source without height.
    if (aspect <= 0 || rect.width <= 0 || rect.height <= 0)
        return rect;
    Rect fitted = rect;
    // The rectangle is wider than the sprite, so height limits the size. A 200 x 100 rectangle
    // with aspect 1 gives a width of 100, and a pivot x of 0.5 moves it right by half of the 100
    // left over.
    if (rect.width / rect.height > aspect)
    {
        fitted.width = rect.height * aspect;
        fitted.x += (rect.width - fitted.width) * pivot.x;
    }
    else
    {
        fitted.height = rect.width / aspect;
        fitted.y += (rect.height - fitted.height) * pivot.y;
    }
    return fitted;
}

/// Cuts along one axis at the borders: four edges of the source and of the destination. Borders that do
/// not fit into the destination shrink together.
void Cuts(float srcStart, float srcLength, float dstStart, float dstLength, float borderA, float borderB,
          float unitsPerPixel, float src[4], float dst[4])
{
    // The second border may take only what the first one leaves, so the inner cuts never cross in
    // the source.
    borderA = std::clamp(borderA, 0.0f, srcLength);
    borderB = std::clamp(borderB, 0.0f, srcLength - borderA);
    float a = borderA * unitsPerPixel, b = borderB * unitsPerPixel;
    // Two 10-unit borders in a destination 10 long shrink by 0.5 to 5 each. The inner cuts then
    // meet and the middle patch has no length, instead of the borders overlapping.
    if (a + b > dstLength && a + b > 0)
    {
        const float shrink = dstLength / (a + b);
        a *= shrink;
        b *= shrink;
    }
    src[0] = srcStart, src[1] = srcStart + borderA, src[2] = srcStart + srcLength - borderB,
    src[3] = srcStart + srcLength;
    dst[0] = dstStart, dst[1] = dstStart + a, dst[2] = dstStart + dstLength - b, dst[3] = dstStart + dstLength;
}

} // namespace

std::vector<Image::Quad> Image::Quads(const Rect& rect) const
{
    const Sprite* s = activeSprite();
    const Rect source = s ? s->TextureRect() : Rect{0, 0, 1, 1};
    const RectTransform* r = rectTransform();
    const Vector2 pivot = r ? r->pivot : Vector2{0.5f, 0.5f};
    const float aspect = source.height > 0 ? source.width / source.height : 0;
    // Slicing needs a sprite and at least one positive border. Without them a Sliced image takes
    // the path of a Simple one below, where preserveAspect counts and fillCenter does not.
    const bool sliced = type == Type::Sliced && s && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0);
    std::vector<Quad> quads;

    if (sliced)
    {
        const float ppu = s->PixelsPerUnit() * (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1);
        // With 100 pixels per unit and a multiplier of 2 this is 0.5, so a 10-pixel border covers
        // 5 units. A multiplier of zero or less counts as 1.
        const float unitsPerPixel = ppu > 0 ? 100 / ppu : 1;
        float sx[4], dx[4], sy[4], dy[4];
        Cuts(source.x, source.width, rect.x, rect.width, border.x, border.z, unitsPerPixel, sx, dx);
        Cuts(source.y, source.height, rect.y, rect.height, border.y, border.w, unitsPerPixel, sy, dy);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                if (row == 1 && column == 1 && !fillCenter)
                    continue;
                Quad q{{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]},
                       {dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]}};
                // A border of zero or a centre squeezed away gives an empty patch. Dropping it
                // also keeps Draw from dividing by an empty source size.
                if (q.source.width > 0 && q.source.height > 0 && q.local.width > 0 && q.local.height > 0)
                    quads.push_back(q);
            }
        return quads;
    }

    Quad q{source, preserveAspect && s ? Fit(rect, aspect, pivot) : rect};
    if (type == Type::Filled)
    {
        const float amount = Clamp01(fillAmount);
        if (amount <= 0)
            return quads;
        const bool fromEnd = fillOrigin == 1;
        // References to the chosen axis let the same steps serve both fill methods. Place and
        // source are cut by the same share, so the picture is uncovered rather than squashed.
        float& start = fillMethod == FillMethod::Horizontal ? q.local.x : q.local.y;
        float& length = fillMethod == FillMethod::Horizontal ? q.local.width : q.local.height;
        float& sourceStart = fillMethod == FillMethod::Horizontal ? q.source.x : q.source.y;
        float& sourceLength = fillMethod == FillMethod::Horizontal ? q.source.width : q.source.height;
        // The start must move while the lengths are still whole. Filling 0.25 of 200 units from
        // the end moves the start by 150 and leaves a length of 50. Any origin other than 1 fills
        // from the start.
        if (fromEnd)
        {
            start += length * (1 - amount);
            sourceStart += sourceLength * (1 - amount);
        }
        length *= amount;
        sourceLength *= amount;
    }
    if (!s)
        q.source = source; // one colour: the whole white pixel, however little of the rectangle is filled
    if (q.local.width > 0 && q.local.height > 0)
        quads.push_back(q);
    return quads;
}

void Image::Draw(UIDrawContext& context, const Affine2& placement, const Rect& rect)
{
    // Without a sprite, a white pixel stretched over the rectangle and tinted.
    static const auto white = std::make_shared<const Picture>(1, 1, 0xffffffffu);
    const Sprite* s = activeSprite();
    const Texture* texture =
        s ? context.renderer.TextureOf(*s) : context.renderer.TextureOf(white, TextureFilter::Point, "white");
    if (!texture)
        return;
    // A copy, so that the sorting comes from the context while the tint stays with this image.
    SpriteStyle style = context.style;
    style.color = drawnColor();
    for (const Quad& q : Quads(rect))
    {
        // Each patch as a sprite of one unit per pixel from its lower-left corner, stretched onto its place.
        const Sprite patch(std::shared_ptr<Texture>(), q.source, {0, 0}, 1);
        // The patch spans its source size in units from the origin. Scaling by local over source
        // size and then moving puts it in place: 10 source pixels over 50 units scale by 5.
        const Affine2 onto{q.local.width / q.source.width,   0,         0,
                           q.local.height / q.source.height, q.local.x, q.local.y};
        context.list.AddSprite(patch, *texture, placement * onto, style);
    }
}

} // namespace Engine
