/*
 * Supplies the defaults that graphics share: their rectangle and root canvas are looked up afresh
 * on each call, and a hit counts anywhere inside the rectangle unless a subclass narrows it.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICanvas.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Graphic);

void Graphic::Bind(TypeBuilder<Graphic>& t)
{
    t.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Method<bool>("SetRaycastTarget", &Graphic::SetRaycastTarget);
}

RectTransform* Graphic::rectTransform() const
{
    return GetComponent<RectTransform>();
}

UICanvas* Graphic::canvas() const
{
    return UICanvas::RootOf(gameObject());
}

bool Graphic::IsRaycastLocationValid(Vector2 local, const Rect& rect) const
{
    return rect.Contains(local);
}

} // namespace Engine
