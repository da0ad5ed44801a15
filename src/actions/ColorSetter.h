#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class SpriteRenderer;
class SpriteShapeRenderer;
struct Material;
} // namespace Engine

namespace Oskelle
{

class GameObjectValue;

/// Colours a set of sprite and sprite-shape renderers at once.
class ColorSetter : public Engine::Component
{
public:
    std::vector<Engine::Ref<Engine::SpriteRenderer>> spriteRendererList;
    std::vector<Engine::Ref<Engine::SpriteShapeRenderer>> spriteShapeRendererList;
    /// Not read.
    std::vector<std::shared_ptr<const Engine::Material>> mateerialList;

    static void Bind(Engine::TypeBuilder<ColorSetter>& t);

    /// The typed value's colour.
    void SetColor(GameObjectValue* vc);
    /// Opaque white for exactly "white"; any other text does nothing.
    void SetColor(const std::string& code);
    /// While live: every listed sprite renderer, then every sprite-shape renderer, gets the colour.
    void _SetColor(Engine::Color c);
};

} // namespace Oskelle
