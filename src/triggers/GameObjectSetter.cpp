/*
 * Runs single commands on the object that holds the component: placing, turning, parenting,
 * scaling, switching and setting its physics or display parts. Call lists reach the commands by
 * the names registered in Bind. Many commands follow one path: leave early on an inactive object
 * or null argument, change the transform or a neighbouring component, then fire the matching call
 * list. PlaceAt, PlaceRectAtScreen and ParentAndCenter hold the steps that several commands share.
 * Listeners may destroy objects, so code that goes on to use a component after firing keeps a Ref
 * to it and tests that first.
 */
#include "triggers/GameObjectSetter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "services/Helper.h"
#include "values/GameObjectValue.h"

#include <cmath>
#include <numbers>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectSetter);

namespace
{
/// Where a transform is on the screen: an interface element's pivot on its screen canvas, else its world
/// position through the main camera. None when neither applies.
std::optional<Engine::Vector2> ScreenPointOf(const Engine::Transform& t)
{
    // An element whose LocalToTarget fails is not given up: it drops to the camera path below and
    // is treated like an object in the world.
    if (const auto* rect = t.gameObject().GetComponent<Engine::RectTransform>())
    {
        Engine::Affine2 toTarget;
        // The pivot is the origin of the element's own space, so mapping (0, 0) gives the pivot's
        // screen point.
        if (rect->LocalToTarget(toTarget))
            return toTarget * Engine::Vector2{0, 0};
    }
    if (Engine::Camera* camera = Engine::Camera::main())
        return camera->WorldToScreenPoint(t.position()).xy();
    return std::nullopt;
}
} // namespace

// The strings are the names the registry knows the members by, separate from the C++ identifiers,
// so changing one changes the name that callers outside the code must use. The template argument
// of Method picks the overload, which is how one name such as SetPosition can be bound once for a
// transform and once for a value.
void GameObjectSetter::Bind(Engine::TypeBuilder<GameObjectSetter>& t)
{
    using S = GameObjectSetter;
    using Tr = Engine::Transform*;
    using V = GameObjectValue*;
    Engine::Registry::Enum<InitPosition>("GameObjectSetter::InitPosition",
                                         {{"Any", InitPosition::Any},
                                          {"Left", InitPosition::Left},
                                          {"Right", InitPosition::Right},
                                          {"Top", InitPosition::Top},
                                          {"Bottom", InitPosition::Bottom},
                                          {"Center", InitPosition::Center}});
    t.Base<PausableBehaviour>()
        .Field("positionOffset", &S::positionOffset)
        .Field("initPostion", &S::initPostion)
        .Field("OnStart", &S::OnStart)
        .Field("OnSetPosition", &S::OnSetPosition)
        .Field("OnSetRotation", &S::OnSetRotation)
        .Field("OnSetLocalScale", &S::OnSetLocalScale)
        .Field("OnSetParent", &S::OnSetParent)
        .Method<Tr>("SetPosition", &S::SetPosition)
        .Method<V>("SetPosition", &S::SetPosition)
        .Method<float>("SetPositionX", &S::SetPositionX)
        .Method<float>("SetPositionZ", &S::SetPositionZ)
        .Method<V>("SetLocalPosition", &S::SetLocalPosition)
        .Method<float>("SetLocalPositionZ", &S::SetLocalPositionZ)
        .Method<Tr>("SetRectPosition", &S::SetRectPosition)
        .Method<Tr>("SetRectPositionFromWorld", &S::SetRectPositionFromWorld)
        .Method<Tr>("SetPositionFromScreen", &S::SetPositionFromScreen)
        .Method<Tr>("SetTransform", &S::SetTransform)
        .Method<float>("SetLocalEulerAngleZ", &S::SetLocalEulerAngleZ)
        .Method<float>("SetEulerAngleZ", &S::SetEulerAngleZ)
        .Method<Tr>("SetRotation", &S::SetRotation)
        .Method<Tr>("LookAt", &S::LookAt)
        .Method<Tr>("SetParent", &S::SetParent)
        .Method<Tr>("SetParentNextFrame", &S::SetParentNextFrame)
        .Method<Tr>("SetParentToParent", &S::SetParentToParent)
        .Method<Tr>("SetParentAndCenter", &S::SetParentAndCenter)
        .Method<V>("SetParentAndCenter", &S::SetParentAndCenter)
        .Method<Tr>("SetParentAndCenterToParent", &S::SetParentAndCenterToParent)
        .Method<V>("SetParentAndCenterToParent", &S::SetParentAndCenterToParent)
        .Method<Tr>("SetLocalScale", &S::SetLocalScale)
        .Method<V>("SetLocalScale", &S::SetLocalScale)
        .Method<V>("SetLocalScaleY", &S::SetLocalScaleY)
        .Method<V>("SetActive", &S::SetActive)
        .Method<bool>("AllChildrenSetActive", &S::AllChildrenSetActive)
        .Method("DestroyGameObject", &S::DestroyGameObject)
        .Method<Engine::GameObject*>("Swap", &S::Swap)
        .Method<V>("SetRigidBody2DMass", &S::SetRigidBody2DMass)
        .Method<V>("SetRigidBody2DVelocity", &S::SetRigidBody2DVelocity)
        .Method<float>("SetRigidBody2DVelocityX", &S::SetRigidBody2DVelocityX)
        .Method<Engine::Rigidbody2D*>("SetRigidBody2DVelocityX", &S::SetRigidBody2DVelocityX)
        .Method<V>("SetRigidBody2DVelocityX", &S::SetRigidBody2DVelocityX)
        .Method<float>("SetRigidBody2DVelocityY", &S::SetRigidBody2DVelocityY)
        .Method<V>("SetRigidBody2DVelocityY", &S::SetRigidBody2DVelocityY)
        .Method<V>("AddRigidBody2DVelocity", &S::AddRigidBody2DVelocity)
        .Method<int>("SetRigidBodyType2D", &S::SetRigidBodyType2D)
        .Method<Tr>("SetVirtualCammeraTarget", &S::SetVirtualCammeraTarget)
        .Method<V>("SetMeshVertexColor", &S::SetMeshVertexColor)
        .Method<std::string>("SetTextMeshText", &S::SetTextMeshText)
        .Method<Engine::AssetRef<Engine::Sprite>>("SetSpriteRendererSprite", &S::SetSpriteRendererSprite)
        .Method<V>("SetSpriteRendererColor", &S::SetSpriteRendererColor)
        .Method<V>("SetAudioSourceVolume", &S::SetAudioSourceVolume);
}

// Looks at the object and its ancestors, so a deactivated parent stops the commands too. The
// component's own enabled state is not asked.
bool GameObjectSetter::Active() const { return gameObject().activeInHierarchy(); }

// Looks only on this object. A miss is logged with the object's path, the command and the part,
// and null comes back, so a caller needs just one pointer test and no message of its own.
template <typename T> T* GameObjectSetter::Needed(const char* command, const char* part) const
{
    T* found = GetComponent<T>();
    if (!found)
        Engine::Log::Error("{}: GameObjectSetter.{} needs a {} on the object", Helper::GetFullPath(&gameObject()),
                           command, part);
    return found;
}

// The quiet counterpart of Needed: the velocity commands use it because a missing body is no error
// for them.
Engine::Rigidbody2D* GameObjectSetter::Body() const { return GetComponent<Engine::Rigidbody2D>(); }

// Converts the position to screen space, replaces one coordinate with an edge, and converts back.
// With a camera 1920 pixels wide, an object at screen (600, 400) set to Right goes to (1920, 400).
// It bypasses PlaceAt, so positionOffset is not added and OnSetPosition does not fire.
void GameObjectSetter::Awake()
{
    // Both values leave the object where it is, so the switch below sees only the four edges and
    // its default case stands for Bottom.
    if (initPostion == InitPosition::Any || initPostion == InitPosition::Center)
        return;
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera)
        return;
    Engine::Transform& tr = transform();
    const Engine::Vector3 start = tr.position();
    Engine::Vector3 screen = camera->WorldToScreenPoint(start);
    switch (initPostion)
    {
    case InitPosition::Left:
        screen.x = 0;
        break;
    case InitPosition::Right:
        screen.x = static_cast<float>(camera->pixelWidth());
        break;
    case InitPosition::Top:
        screen.y = static_cast<float>(camera->pixelHeight());
        break;
    default:
        screen.y = 0;
        break;
    }
    Engine::Vector3 placed = camera->ScreenToWorldPoint(screen);
    // Whatever z the conversion produced is discarded, so the object moves only within its own z
    // plane.
    placed.z = start.z;
    tr.SetPosition(placed);
}

void GameObjectSetter::Start() { OnStart.Invoke(this); }

// The shared last step of world placement. It tests nothing, so callers check Active first, and it
// adds the offset itself, so callers pass the position without it: (2, 3, 0) with offset (0, 1, 0)
// ends at (2, 4, 0).
void GameObjectSetter::PlaceAt(Engine::Vector3 position)
{
    transform().SetPosition(position + positionOffset);
    OnSetPosition.Invoke(this);
}

// Given the object's own transform, this shifts the object by the offset, since the position read
// is its present one.
void GameObjectSetter::SetPosition(Engine::Transform* t)
{
    if (!Active() || !t)
        return;
    PlaceAt(t->position());
}

void GameObjectSetter::SetPosition(Engine::Vector3 p)
{
    if (!Active())
        return;
    PlaceAt(p);
}

void GameObjectSetter::SetPosition(GameObjectValue* v)
{
    if (!Active())
        return;
    if (!v)
    {
        Engine::Log::Error("{} GameObjectValue for SetPosition is null", Helper::GetFullPath(&gameObject()));
        return;
    }
    // The GameObject case fires OnSetPosition inside the nested SetPosition, and a listener may
    // destroy this component. The Ref then tests false and the final Invoke is skipped.
    const Engine::Ref<GameObjectSetter> self(this);
    switch (v->type)
    {
    case GameObjectValue::Type::GameObject:
        if (Engine::GameObject* target = v->gameObjectVar.Get())
            SetPosition(&target->transform());
        break;
    case GameObjectValue::Type::Transform:
        // The offset is added here rather than through PlaceAt, which would fire OnSetPosition a
        // second time for this case.
        if (Engine::Transform* target = v->transformVar.Get())
            transform().SetPosition(target->position() + positionOffset);
        break;
    case GameObjectValue::Type::Vector3:
        transform().SetPosition(v->vector3Var + positionOffset);
        break;
    default:
        Engine::Log::Error("Invalid GameObjectValue for SetPosition");
        break;
    }
    // Every case ends here, also an empty reference or an unfit type, so the event tells listeners
    // that a command ran and not that the object moved.
    if (self)
        OnSetPosition.Invoke(this);
}

// The Active test is left to SetPosition. The present y and z pass through it as well and pick up
// their share of the offset: from (1, 5, 0) with offset (0, 1, 0), x = 3 gives (3, 6, 0).
void GameObjectSetter::SetPositionX(float x)
{
    const Engine::Vector3 p = transform().position();
    SetPosition(Engine::Vector3{x, p.y, p.z});
}

void GameObjectSetter::SetPositionZ(float z)
{
    const Engine::Vector3 p = transform().position();
    SetPosition(Engine::Vector3{p.x, p.y, z});
}

// Unlike SetPosition, this does not look at the value's type; vector3Var is used as it stands.
void GameObjectSetter::SetLocalPosition(GameObjectValue* v)
{
    if (!Active() || !v)
        return;
    transform().SetLocalPosition(v->vector3Var + positionOffset);
    OnSetPosition.Invoke(this);
}

// The offset counts in the parent's units here, because it is added to the local position.
void GameObjectSetter::SetLocalPositionZ(float z)
{
    if (!Active())
        return;
    const Engine::Vector3 p = transform().localPosition();
    transform().SetLocalPosition(Engine::Vector3{p.x, p.y, z} + positionOffset);
    OnSetPosition.Invoke(this);
}

// Moves the element by a difference instead of computing an absolute place, so the anchors need
// not be known. With anchored position (100, 50), local point (10, -4) and scale 2 on both axes,
// the result is (120, 42). If the screen point cannot be converted, the element stays put.
// Checking Active and firing the event are left to the callers.
void GameObjectSetter::PlaceRectAtScreen(Engine::Vector2 screen)
{
    auto* rect = Needed<Engine::RectTransform>("SetRectPosition", "RectTransform");
    Engine::Vector2 local;
    if (!rect || !rect->ScreenPointToLocalPoint(screen, local))
        return;
    // `local` is the point seen from the pivot in the element's own units; the anchored position is in its
    // parent's, which the element's own scale stretches.
    const Engine::Vector3 scale = transform().localScale();
    rect->SetAnchoredPosition(rect->anchoredPosition + Engine::Vector2{local.x * scale.x, local.y * scale.y});
}

void GameObjectSetter::SetRectPosition(Engine::Transform* t)
{
    if (!Active() || !t)
        return;
    if (auto screen = ScreenPointOf(*t))
        PlaceRectAtScreen(*screen);
    // Follows the attempt, not its success: it also fires when no screen point was found.
    OnSetPosition.Invoke(this);
}

// Goes straight through the main camera and skips the canvas branch of ScreenPointOf, so even an
// interface element given here is located by its world position.
void GameObjectSetter::SetRectPositionFromWorld(Engine::Transform* transformInWorld)
{
    Engine::Camera* camera = Engine::Camera::main();
    if (!Active() || !transformInWorld || !camera)
        return;
    PlaceRectAtScreen(camera->WorldToScreenPoint(transformInWorld->position()).xy());
    OnSetPosition.Invoke(this);
}

void GameObjectSetter::SetPositionFromScreen(Engine::Transform* t)
{
    Engine::Camera* camera = Engine::Camera::main();
    if (!Active() || !t || !camera)
        return;
    auto screen = ScreenPointOf(*t);
    // Without a screen point there is nothing to place, and here OnSetPosition stays silent too.
    if (!screen)
        return;
    Engine::Vector3 world = camera->ScreenToWorldPoint(Engine::Vector3{screen->x, screen->y, 0});
    // Only x and y come from the conversion, so the 0 passed as screen depth never reaches the
    // object's z. PlaceAt still adds the offset's z to the one kept here.
    PlaceAt(Engine::Vector3{world.x, world.y, transform().position().z});
}

void GameObjectSetter::SetTransform(Engine::Transform* t)
{
    if (!t)
        return;
    Engine::Transform& tr = transform();
    // The parent has to come first. Local values are relative to it, and re-parenting while
    // keeping the world placement would rewrite any that were set before. If `t` is a root, this
    // object becomes one as well.
    tr.SetParent(t->parent(), true);
    tr.SetLocalPosition(t->localPosition());
    tr.SetLocalRotation(t->localRotation());
    tr.SetLocalScale(t->localScale());
    OnSetPosition.Invoke(this);
}

// Sets the whole local rotation: x and y angles become 0 instead of keeping their values.
void GameObjectSetter::SetLocalEulerAngleZ(float z)
{
    if (!Active())
        return;
    transform().SetLocalEulerAngles(Engine::Vector3{0, 0, z});
    OnSetRotation.Invoke(this);
}

void GameObjectSetter::SetEulerAngleZ(float z)
{
    if (!Active())
        return;
    transform().SetEulerAngles(Engine::Vector3{0, 0, z});
    OnSetRotation.Invoke(this);
}

void GameObjectSetter::SetRotation(Engine::Transform* t)
{
    if (!Active() || !t)
        return;
    transform().SetRotation(t->rotation());
    OnSetRotation.Invoke(this);
}

void GameObjectSetter::LookAt(Engine::Transform* t)
{
    if (!t)
        return;
    const Engine::Vector3 d = t->position() - transform().position();
    // atan2 measures from the x axis, while the up side already stands at 90 degrees, hence the
    // subtraction. A target straight above gives 90 - 90 = 0, no turn; one straight to the right
    // gives 0 - 90 = -90, a quarter turn clockwise. A target at the same x and y also gives -90.
    const float degrees = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float> - 90.0f;
    transform().SetEulerAngles(Engine::Vector3{0, 0, degrees});
}

void GameObjectSetter::SetParent(Engine::Transform* t)
{
    if (!Active())
        return;
    transform().SetParent(t, true);
    OnSetParent.Invoke(this);
}

void GameObjectSetter::SetParentNextFrame(Engine::Transform* t)
{
    if (!Active())
        return;
    const Engine::Ref<Engine::Transform> parent(t);
    // A Ref to a destroyed parent and one made from null both read as null later, so the wish for
    // a root is noted now to tell the two apart.
    const bool toRoot = t == nullptr;
    // SetParent tests Active again when the call runs, so an object deactivated in the meantime
    // keeps its parent.
    NextFrameActionCall([this, parent, toRoot] {
        // A parent destroyed meanwhile is no parent to go to.
        if (toRoot || parent)
            SetParent(parent.Get());
    });
}

// Makes the object a sibling of `t`. A `t` without a parent sends it to the top level.
void GameObjectSetter::SetParentToParent(Engine::Transform* t)
{
    if (!Active() || !t)
        return;
    transform().SetParent(t->parent(), true);
    OnSetParent.Invoke(this);
}

// The shared end of the centring commands; callers check Active. A null parent is accepted and
// puts the object at the top level, where the offset becomes its world position.
void GameObjectSetter::ParentAndCenter(Engine::Transform* parent)
{
    transform().SetParent(parent, true);
    // OnSetParent listeners may destroy this component, and both the transform and the second
    // event are still needed after them.
    const Engine::Ref<GameObjectSetter> self(this);
    OnSetParent.Invoke(this);
    if (!self)
        return;
    // Must follow the re-parenting, which keeps the world placement and so leaves some other local
    // position. If a listener moved the object to yet another parent, it is centred under that
    // one.
    transform().SetLocalPosition(positionOffset);
    OnSetPosition.Invoke(this);
}

void GameObjectSetter::SetParentAndCenter(Engine::Transform* t)
{
    if (!Active())
        return;
    ParentAndCenter(t);
}

// A value holding no transform passes null on, so the object goes to the top level.
void GameObjectSetter::SetParentAndCenter(GameObjectValue* gov)
{
    if (!Active() || !gov)
        return;
    ParentAndCenter(gov->transformVar.Get());
}

void GameObjectSetter::SetParentAndCenterToParent(Engine::Transform* t)
{
    if (!Active() || !t)
        return;
    ParentAndCenter(t->parent());
}

// Here a value holding no transform does nothing, because the overload it calls returns on null.
// That overload also makes the Active test.
void GameObjectSetter::SetParentAndCenterToParent(GameObjectValue* gov)
{
    if (!gov)
        return;
    SetParentAndCenterToParent(gov->transformVar.Get());
}

// Copies the local numbers, not the size seen in the world: a local scale of 2 looks like 2 under
// a parent of scale 1 but like 6 under one of scale 3.
void GameObjectSetter::SetLocalScale(Engine::Transform* t)
{
    if (!Active() || !t)
        return;
    transform().SetLocalScale(t->localScale());
    OnSetLocalScale.Invoke(this);
}

void GameObjectSetter::SetLocalScale(GameObjectValue* s)
{
    if (!Active() || !s)
        return;
    transform().SetLocalScale(s->vector3Var);
    OnSetLocalScale.Invoke(this);
}

void GameObjectSetter::SetLocalScaleY(GameObjectValue* s)
{
    if (!Active() || !s)
        return;
    Engine::Vector3 scale = transform().localScale();
    scale.y = s->floatVar;
    transform().SetLocalScale(scale);
    OnSetLocalScale.Invoke(this);
}

// There is no Active test, since with one the command could never switch an inactive object back
// on.
void GameObjectSetter::SetActive(GameObjectValue* v)
{
    if (v)
        gameObject().SetActive(v->boolVar);
}

void GameObjectSetter::AllChildrenSetActive(bool active)
{
    // Switching a child may run code that changes the children; each index is taken afresh.
    for (std::size_t i = 0; i < gameObject().childCount(); ++i)
        if (Engine::GameObject* child = gameObject().GetChild(i))
            child->SetActive(active);
}

void GameObjectSetter::DestroyGameObject()
{
    if (!Active())
        return;
    // From here on the commands that test Active do nothing, whether or not Destroy takes effect
    // at once.
    gameObject().SetActive(false);
    Engine::Destroy(&gameObject());
}

void GameObjectSetter::Swap(Engine::GameObject* obj)
{
    if (!obj)
        return;
    auto* other = obj->GetComponent<GameObjectSetter>();
    if (!other)
    {
        Engine::Log::Error("{}: GameObjectSetter.Swap needs a GameObjectSetter on {}",
                           Helper::GetFullPath(&gameObject()), Helper::GetFullPath(obj));
        return;
    }
    // Both positions are read before either object moves; read later, the second would already be
    // the changed one. With this object at (0, 0, 0) and offset (0, 1, 0), and the other at (5, 0,
    // 0) without an offset, they end at (5, 1, 0) and (0, 0, 0).
    const Engine::Vector3 mine = transform().position();
    const Engine::Vector3 theirs = obj->transform().position();
    // The first SetPosition fires this object's listeners, which may destroy the other setter
    // before its turn.
    const Engine::Ref<GameObjectSetter> otherRef(other);
    SetPosition(theirs);
    if (otherRef)
        other->SetPosition(mine);
}

void GameObjectSetter::SetRigidBody2DMass(GameObjectValue* gov)
{
    if (!Active() || !gov)
        return;
    if (auto* body = Needed<Engine::Rigidbody2D>("SetRigidBody2DMass", "Rigidbody2D"))
        body->SetMass(gov->floatVar);
}

void GameObjectSetter::SetRigidBody2DVelocity(Engine::Vector3 v)
{
    // An inactive object and a missing body both come out as null, so one test covers the two.
    if (Engine::Rigidbody2D* body = Active() ? Body() : nullptr)
        body->SetVelocity(Engine::Vector2{v.x, v.y});
}

void GameObjectSetter::SetRigidBody2DVelocity(GameObjectValue* v)
{
    if (Engine::Rigidbody2D* body = Active() && v ? Body() : nullptr)
        body->SetVelocity(v->vector2Var);
}

// Keeps the vertical speed: (2, -9) with vx = 5 becomes (5, -9), so a fall goes on undisturbed.
void GameObjectSetter::SetRigidBody2DVelocityX(float vx)
{
    if (Engine::Rigidbody2D* body = Active() ? Body() : nullptr)
        body->SetVelocity(Engine::Vector2{vx, body->velocity().y});
}

// Takes only the x speed of the other body; this object's own y speed stays.
void GameObjectSetter::SetRigidBody2DVelocityX(Engine::Rigidbody2D* r)
{
    if (r)
        SetRigidBody2DVelocityX(r->velocity().x);
}

void GameObjectSetter::SetRigidBody2DVelocityX(GameObjectValue* v)
{
    if (v)
        SetRigidBody2DVelocityX(v->floatVar);
}

void GameObjectSetter::SetRigidBody2DVelocityY(float vy)
{
    if (Engine::Rigidbody2D* body = Active() ? Body() : nullptr)
        body->SetVelocity(Engine::Vector2{body->velocity().x, vy});
}

void GameObjectSetter::SetRigidBody2DVelocityY(GameObjectValue* v)
{
    if (v)
        SetRigidBody2DVelocityY(v->floatVar);
}

// Adds to the velocity directly, so mass plays no part and repeated calls add up: (1, 2) plus (0,
// 5) gives (1, 7), then (1, 12).
void GameObjectSetter::AddRigidBody2DVelocity(GameObjectValue* v)
{
    if (Engine::Rigidbody2D* body = Active() && v ? Body() : nullptr)
        body->SetVelocity(body->velocity() + v->vector2Var);
}

void GameObjectSetter::SetRigidBodyType2D(int type)
{
    if (!Active())
        return;
    auto* body = Needed<Engine::Rigidbody2D>("SetRigidBodyType2D", "Rigidbody2D");
    if (!body)
        return;
    // Checked before the cast, because the cast itself would accept a number outside the range. A
    // type of 3 is logged and the body keeps its present type.
    if (type < 0 || type > 2)
    {
        Engine::Log::Error("{}: GameObjectSetter.SetRigidBodyType2D takes 0, 1 or 2, not {}",
                           Helper::GetFullPath(&gameObject()), type);
        return;
    }
    body->SetBodyType(static_cast<Engine::BodyType>(type));
}

void GameObjectSetter::SetVirtualCammeraTarget(Engine::Transform*)
{
    // One flag shared by all setters, so the message does not repeat for each object.
    static bool told = false;
    if (told)
        return;
    told = true;
    Engine::Log::Info("GameObjectSetter.SetVirtualCammeraTarget: this build has no camera rig with a follow "
                      "target, so the call does nothing");
}

void GameObjectSetter::SetMeshVertexColor(GameObjectValue* v)
{
    if (!v)
        return;
    if (auto* shape = Needed<Engine::SpriteShapeRenderer>("SetMeshVertexColor", "SpriteShapeRenderer"))
        shape->SetColor(v->colorVar);
}

void GameObjectSetter::SetTextMeshText(const std::string& t)
{
    if (auto* text = Needed<Engine::TextMesh>("SetTextMeshText", "TextMesh"))
        text->SetText(Helper::L(t));
}

void GameObjectSetter::SetSpriteRendererSprite(Engine::AssetRef<Engine::Sprite> s)
{
    if (auto* renderer = Needed<Engine::SpriteRenderer>("SetSpriteRendererSprite", "SpriteRenderer"))
        renderer->SetSprite(std::move(s));
}

// A null value is dropped quietly before the renderer is looked up, so only the missing part gets
// logged.
void GameObjectSetter::SetSpriteRendererColor(GameObjectValue* gov)
{
    if (!gov)
        return;
    if (auto* renderer = Needed<Engine::SpriteRenderer>("SetSpriteRendererColor", "SpriteRenderer"))
        renderer->SetColor(gov->colorVar);
}

void GameObjectSetter::SetAudioSourceVolume(GameObjectValue* gov)
{
    if (!gov)
        return;
    // The number is handed over as it is; no range is applied here.
    if (auto* source = Needed<Engine::AudioSource>("SetAudioSourceVolume", "AudioSource"))
        source->SetVolume(gov->floatVar);
}

} // namespace Oskelle
