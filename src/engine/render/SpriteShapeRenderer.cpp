/*
 * Fills the shape of the controller on the same object with one colour. The controller is looked
 * up at each call and not stored, so bounds, content check and drawing follow whichever one is
 * there.
 */
#include "engine/render/SpriteShapeRenderer.h"

#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteShapeController.h"
#include "engine/scene/GameObject.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(SpriteShapeRenderer);

void SpriteShapeRenderer::Bind(TypeBuilder<SpriteShapeRenderer>& t)
{
    RegisterRenderAssetKinds();
    t.Base<RendererComponent>().Field("color", &SpriteShapeRenderer::color);
}

SpriteShapeController* SpriteShapeRenderer::controller() const
{
    return GetComponent<SpriteShapeController>();
}

Rect SpriteShapeRenderer::localBounds() const
{
    const SpriteShapeController* c = controller();
    return c ? c->shape().LocalBounds() : Rect{};
}

// Asking for the triangles may rebuild the shape. Two distinct points have bounds but no
// triangles, so they count as no content.
bool SpriteShapeRenderer::HasContent() const
{
    const SpriteShapeController* c = controller();
    return c && !c->shape().Triangles().empty();
}

void SpriteShapeRenderer::Draw(DrawList& list, Renderer&, const Affine2& placement, float depth)
{
    if (const SpriteShapeController* c = controller())
    {
        SpriteStyle style = BaseStyle(depth);
        style.color = color;
        list.AddShape(c->shape(), placement, style);
    }
}

} // namespace Engine
