#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace Engine
{
class Text;
} // namespace Engine

namespace Oskelle
{

/// Moves a character's two pupils toward a target once a frame and feeds an expression number to the integer
/// parameter "Id" of the Animator on its object. Each eye has a sprite whose width scales the pupil's travel; a
/// pupil's position is set in its eye's local frame.
class EyeAction : public Engine::Component
{
public:
    std::int32_t Id = 0;
    /// When set, shows the expression number each time it is fed.
    Engine::Ref<Engine::Text> debug;
    Engine::Ref<Engine::GameObject> eyeLeft;
    Engine::Ref<Engine::GameObject> eyeRight;
    Engine::Ref<Engine::GameObject> eyeBallLeft;
    Engine::Ref<Engine::GameObject> eyeBallRight;
    /// None: the pupils stay where they are.
    Engine::Ref<Engine::GameObject> target;
    /// Pupil travel as a fraction of the eye's width.
    float offset = 0.1f;

    static void Bind(Engine::TypeBuilder<EyeAction>& t);

    void LookAt(Engine::GameObject* t);
    /// The Animator hears it on the next frame.
    void SetId(int id);
    void SetOffset(float o);
    /// Both pupils to their eye's centre in x and y, keeping their local z.
    void resetEyeBall();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Follow(Engine::GameObject* eye, Engine::GameObject* ball) const;
};

} // namespace Oskelle
