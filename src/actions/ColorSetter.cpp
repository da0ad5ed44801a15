/*
 * Both SetColor overloads end in _SetColor, which alone touches the renderers and alone checks
 * that the component is live. A null value or an unknown code returns before that and leaves the
 * colours as they were.
 */
#include "actions/ColorSetter.h"

#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "values/GameObjectValue.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ColorSetter);

void ColorSetter::Bind(Engine::TypeBuilder<ColorSetter>& t)
{
    using C = ColorSetter;
    // Two methods share the name SetColor, so the template argument picks the overload to
    // register.
    t.Field("spriteRendererList", &C::spriteRendererList)
        .Field("spriteShapeRendererList", &C::spriteShapeRendererList)
        .Field("mateerialList", &C::mateerialList)
        .Method<GameObjectValue*>("SetColor", &C::SetColor)
        .Method<std::string>("SetColor", &C::SetColor)
        .Method<Engine::Color>("_SetColor", &C::_SetColor);
}

void ColorSetter::SetColor(GameObjectValue* vc)
{
    if (vc)
        _SetColor(vc->colorVar);
}

void ColorSetter::SetColor(const std::string& code)
{
    if (code == "white")
        _SetColor(Engine::Color::White());
}

void ColorSetter::_SetColor(Engine::Color c)
{
    if (!isActiveAndEnabled())
        return;
    // Empty references are skipped in both lists, so one gap does not keep the rest from being
    // coloured.
    for (const auto& renderer : spriteRendererList)
        if (renderer)
            renderer->SetColor(c);
    for (const auto& renderer : spriteShapeRendererList)
        if (renderer)
            renderer->SetColor(c);
}

} // namespace Oskelle
