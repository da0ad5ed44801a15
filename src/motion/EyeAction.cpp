/*
 * Once a frame compares the expression number with the Animator's parameter and writes it when
 * they differ, then places each pupil along the direction from its eye to the target. The setters
 * only store values, which the next Update picks up. Enabling switches the Animator on and
 * disabling switches it off, so the two components run together.
 */
#include "motion/EyeAction.h"

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

#include <string>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(EyeAction);

void EyeAction::Bind(Engine::TypeBuilder<EyeAction>& t)
{
    using E = EyeAction;
    t.Field("Id", &E::Id)
        .Field("debug", &E::debug)
        .Field("eyeLeft", &E::eyeLeft)
        .Field("eyeRight", &E::eyeRight)
        .Field("eyeBallLeft", &E::eyeBallLeft)
        .Field("eyeBallRight", &E::eyeBallRight)
        .Field("target", &E::target)
        .Field("offset", &E::offset)
        .Method<Engine::GameObject*>("LookAt", &E::LookAt)
        .Method<int>("SetId", &E::SetId)
        .Method<float>("SetOffset", &E::SetOffset)
        .Method("resetEyeBall", &E::resetEyeBall);
}

void EyeAction::LookAt(Engine::GameObject* t) { target = Engine::Ref<Engine::GameObject>(t); }
void EyeAction::SetId(int id) { Id = id; }
void EyeAction::SetOffset(float o) { offset = o; }

void EyeAction::resetEyeBall()
{
    for (Engine::GameObject* ball : {eyeBallLeft.Get(), eyeBallRight.Get()})
        if (ball)
        {
            const Engine::Vector3 p = ball->transform().localPosition();
            // A later Update moves the pupils off centre again while a target is set.
            ball->transform().SetLocalPosition({0, 0, p.z});
        }
}

void EyeAction::OnEnable()
{
    if (Engine::Animator* animator = GetComponent<Engine::Animator>())
    {
        animator->SetEnabled(true);
        // Written at once, so that the Animator does not run with an old number until the first
        // Update; the debug text is not refreshed by this write.
        animator->SetInteger("Id", Id);
    }
}

void EyeAction::OnDisable()
{
    // The eyes are left at scale one, whatever scale they had while enabled.
    for (Engine::GameObject* eye : {eyeLeft.Get(), eyeRight.Get()})
        if (eye)
            eye->transform().SetLocalScale(Engine::Vector3::One());
    if (Engine::Animator* animator = GetComponent<Engine::Animator>())
        animator->SetEnabled(false);
}

void EyeAction::Update()
{
    // Comparing with the Animator's own value also restores the number after something else has
    // changed the parameter. Without an Animator the debug text is never written.
    if (Engine::Animator* animator = GetComponent<Engine::Animator>(); animator && animator->GetInteger("Id") != Id)
    {
        animator->SetInteger("Id", Id);
        if (Engine::Text* text = debug.Get())
            text->SetText(std::to_string(Id) + " ");
    }
    if (!target.Get())
        return;
    Follow(eyeLeft.Get(), eyeBallLeft.Get());
    Follow(eyeRight.Get(), eyeBallRight.Get());
}

void EyeAction::Follow(Engine::GameObject* eye, Engine::GameObject* ball) const
{
    if (!eye || !ball)
        return;
    const Engine::SpriteRenderer* sprite = eye->GetComponent<Engine::SpriteRenderer>();
    // An eye without a sprite counts as width 0, which puts its pupil at the centre in x and y.
    const float w = sprite ? sprite->bounds().width : 0.0f;
    const Engine::Transform& et = eye->transform();
    const Engine::Vector3 to = target.Get()->transform().position() - et.position();
    Engine::Vector3 d{to.x, to.y, 0};
    const float len = d.Length();
    // Only the direction counts, not the distance. A target practically on the eye gives a zero
    // vector, which avoids dividing by almost nothing and centres the pupil in x and y.
    d = len > 0.00001f ? d / len : Engine::Vector3{};
    const Engine::Vector3 l = et.InverseTransformVector(d);
    const float z = ball->transform().localPosition().z;
    // For an eye with no rotation or scaling, offset 0.1, width 2 and a target straight to the
    // right give a local x of 0.1 * 2 * 1 = 0.2 and a y of 0.
    ball->transform().SetLocalPosition({offset * w * l.x, offset * w * l.y, z + offset * w * l.z});
}

} // namespace Oskelle
