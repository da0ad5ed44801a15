/*
 * Turns the object in Update so that the axis chosen by eyeDir points at the target, and lets
 * GetDir hand out that same axis as a vector. Left and down have no axis of their own: they are
 * the negated right and up in both switches, which must therefore stay in step.
 */
#include "motion/LookAt.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "values/GameObjectValue.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(LookAt);

void LookAt::Bind(Engine::TypeBuilder<LookAt>& t)
{
    Engine::Registry::Enum<EyeDir>(
        "LookAt::EyeDir",
        {{"right", EyeDir::right}, {"left", EyeDir::left}, {"up", EyeDir::up}, {"down", EyeDir::down}});
    t.Base<PausableBehaviour>()
        .Field("target", &LookAt::target)
        .Field("eyeDir", &LookAt::eyeDir)
        .Field("freezeZ", &LookAt::freezeZ)
        .Field("minDistance", &LookAt::minDistance)
        .Method<GameObjectValue*>("GetDir", &LookAt::GetDir);
}

void LookAt::GetDir(GameObjectValue* gov)
{
    if (!gov)
        return;
    const Engine::Transform& tr = transform();
    switch (eyeDir)
    {
    case EyeDir::up: gov->AssignVector3(tr.up()); break;
    case EyeDir::right: gov->AssignVector3(tr.right()); break;
    case EyeDir::left: gov->AssignVector3(-tr.right()); break;
    case EyeDir::down: gov->AssignVector3(-tr.up()); break;
    }
}

void LookAt::Update()
{
    const Engine::GameObject* aim = target.Get();
    if (!aim)
        return;
    Engine::Transform& tr = transform();
    Engine::Vector3 d = aim->transform().position() - tr.position();
    // Flattened before the distance test, so with freezeZ minDistance is measured in x and y
    // alone.
    if (freezeZ)
        d.z = 0;
    // Both sides are squared: a minDistance of 4 means 2 units. At 0, coinciding positions still
    // return here, so no zero vector is normalized.
    if (d.SqrLength() <= minDistance)
        return;
    const Engine::Vector3 n = d.Normalized();
    switch (eyeDir)
    {
    case EyeDir::up: tr.SetUp(n); break;
    case EyeDir::right: tr.SetRight(n); break;
    case EyeDir::left: tr.SetRight(-n); break;
    case EyeDir::down: tr.SetUp(-n); break;
    }
}

} // namespace Oskelle
