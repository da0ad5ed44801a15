#pragma once

#include "engine/math/Math.h"

namespace Engine
{

/// What shows its picture in a colour of its own (a SpriteRenderer, a SpriteShapeRenderer, a TextMesh, an
/// interface Graphic): the typed way code reads and changes that colour, whatever kind of component holds it.
/// Find one with `GetComponent<ColorDisplay>()`; what also shows a text is a TextDisplay as well.
class ColorDisplay
{
public:
    virtual ~ColorDisplay() = default;

    /// The component's own colour, before any tint laid over it (an interface selectable's state).
    virtual Color GetColor() const = 0;
    /// Shown from the next frame drawn; changing it costs no new picture.
    virtual void SetColor(Color color) = 0;
};

} // namespace Engine
