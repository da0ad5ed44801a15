#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <vector>

namespace Engine
{

/// An interface image: a sprite drawn into its object's rectangle, tinted by its colour; without a sprite, a
/// rectangle of its colour.
///
/// Simple draws the whole sprite stretched over the rectangle (or, with `preserveAspect`, as large as fits
/// with its proportions, placed by the rectangle's pivot). Sliced draws it as nine patches: `border` (left,
/// bottom, right, top, in sprite pixels) stays its size at the corners while the edges and the centre
/// stretch. Filled draws the part `fillAmount` (0..1) of it from `fillOrigin`: progress bars.
///
/// `overrideSprite`, set by code, is drawn in place of `sprite` while it is set (snapshots show through it).
class Image : public Graphic
{
public:
    enum class Type
    {
        Simple,
        Sliced,
        Filled
    };
    enum class FillMethod
    {
        Horizontal,
        Vertical
    };

    /// One patch drawn: `source` in the sprite's texture pixels (from the lower-left corner), `local` in the
    /// rectangle's units.
    struct Quad
    {
        Rect source;
        Rect local;
        bool operator==(const Quad&) const = default;
    };

    AssetRef<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    /// Sliced: whether the centre patch is drawn.
    bool fillCenter = true;
    /// Sliced: left, bottom, right and top border in sprite pixels.
    Vector4 border;
    /// Sliced: a border pixel covers 100 / (sprite pixels per unit × this) canvas units.
    float pixelsPerUnitMultiplier = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Filled: 0 from the left (bottom), 1 from the right (top).
    int fillOrigin = 0;
    float fillAmount = 1;

    static void Bind(TypeBuilder<Image>& t);

    /// The sprite drawn: the override sprite while it is set, else `sprite`.
    const Sprite* activeSprite() const;
    const std::shared_ptr<const Sprite>& overrideSprite() const { return _overrideSprite; }
    void SetOverrideSprite(std::shared_ptr<const Sprite> sprite) { _overrideSprite = std::move(sprite); }
    void SetSprite(const AssetRef<Sprite>& value) { sprite = value; }
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    /// Sizes the rectangle to the active sprite's size (100 canvas units per world unit of the sprite).
    void SetNativeSize();

    /// The patches drawn for a rectangle; without a sprite, one patch whose source is the unit square.
    std::vector<Quad> Quads(const Rect& rect) const;

    void Draw(UIDrawContext& context, const Affine2& placement, const Rect& rect) override;

private:
    std::shared_ptr<const Sprite> _overrideSprite;
};

} // namespace Engine
