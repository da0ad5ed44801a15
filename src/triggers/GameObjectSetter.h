#pragma once

#include "base/PausableBehaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"

#include <cstdint>
#include <string>

namespace Engine
{
class Rigidbody2D;
class Sprite;
class Transform;
} // namespace Engine

namespace Oskelle
{

class GameObjectValue;

/// One-step commands on its own object, for call lists: place it (from a transform, a screen point, a typed value),
/// turn it, re-parent it, scale it, switch it or its children, destroy it, and set its body, sprite, text, fill
/// colour and volume. The collision trigger applies three of them to the object it touched.
///
/// Unless a command says otherwise it does nothing while the object is not active in the hierarchy. Placing
/// commands add `positionOffset` where they say so. A command that needs a part the object lacks (a body for mass
/// and type, a sprite renderer, a text mesh, a filled sprite shape, an audio source) logs an error and changes
/// nothing; the velocity commands quietly do nothing without a body. Positions are world positions unless local.
class GameObjectSetter : public PausableBehaviour
{
public:
    /// Where the object goes when the component is created: a screen edge at its present height or across, its
    /// world z kept.
    enum class InitPosition : std::int32_t
    {
        Any = 0,
        Left = 1,
        Right = 2,
        Top = 3,
        Bottom = 4,
        Center = 5,
    };

    struct TriggerEvent : Engine::CallList<GameObjectSetter>
    {
    };

    Engine::Vector3 positionOffset;
    InitPosition initPostion = InitPosition::Any;
    TriggerEvent OnStart;
    /// After a placing command.
    TriggerEvent OnSetPosition;
    /// After a turning command.
    TriggerEvent OnSetRotation;
    TriggerEvent OnSetLocalScale;
    TriggerEvent OnSetParent;

    static void Bind(Engine::TypeBuilder<GameObjectSetter>& t);

    /// Position = `t`'s position + offset.
    void SetPosition(Engine::Transform* t);
    /// Position = `p` + offset (code only: call lists hold no vectors).
    void SetPosition(Engine::Vector3 p);
    /// By the value's type: an object (its transform, as above), a transform (its position + offset) or a
    /// Vector3 (+ offset); any other type logs "Invalid GameObjectValue for SetPosition" and moves nothing.
    /// OnSetPosition fires after each case once more, so twice for an object value.
    void SetPosition(GameObjectValue* v);
    /// SetPosition with x replaced (the offset added to all three), also on an inactive object's command path.
    void SetPositionX(float x);
    void SetPositionZ(float z);
    /// Local position = the value's vector3Var + offset.
    void SetLocalPosition(GameObjectValue* v);
    /// Local position = (local x + offset x, local y + offset y, z + offset z).
    void SetLocalPositionZ(float z);
    /// The interface element's pivot goes to where `t` is on the screen (no offset).
    void SetRectPosition(Engine::Transform* t);
    /// The interface element's pivot goes to the screen point of that world position through the main camera.
    void SetRectPositionFromWorld(Engine::Transform* transformInWorld);
    /// Position = the world point (through the main camera) of where `t` is on the screen, at this object's z,
    /// + offset.
    void SetPositionFromScreen(Engine::Transform* t);
    /// Even inactive: re-parents to `t`'s parent keeping the world placement, then copies `t`'s local position,
    /// rotation and scale.
    void SetTransform(Engine::Transform* t);

    void SetLocalEulerAngleZ(float z);
    void SetEulerAngleZ(float z);
    /// World rotation = `t`'s.
    void SetRotation(Engine::Transform* t);
    /// Even inactive: turns about z so that the object's up side points at `t`. Fires nothing.
    void LookAt(Engine::Transform* t);

    /// Parent = `t` (none: a root), keeping the world placement.
    void SetParent(Engine::Transform* t);
    /// SetParent(t) at the end of the frame.
    void SetParentNextFrame(Engine::Transform* t);
    void SetParentToParent(Engine::Transform* t);
    /// Parent = `t`; OnSetParent; local position = offset; OnSetPosition.
    void SetParentAndCenter(Engine::Transform* t);
    void SetParentAndCenter(GameObjectValue* gov);
    void SetParentAndCenterToParent(Engine::Transform* t);
    void SetParentAndCenterToParent(GameObjectValue* gov);

    void SetLocalScale(Engine::Transform* t);
    void SetLocalScale(GameObjectValue* s);
    /// The local scale's y from a Float value's `floatVar`; x and z stay.
    void SetLocalScaleY(GameObjectValue* s);

    /// Even inactive: activates or deactivates the object by the value's boolVar.
    void SetActive(GameObjectValue* v);
    /// Even inactive: every direct child.
    void AllChildrenSetActive(bool active);
    /// Deactivates the object, then destroys it.
    void DestroyGameObject();
    /// Even inactive: exchanges the world positions through both objects' SetPosition(p) (each adds its own offset
    /// and fires its own OnSetPosition); `obj` needs a GameObjectSetter.
    void Swap(Engine::GameObject* obj);

    void SetRigidBody2DMass(GameObjectValue* gov);
    /// Velocity = (v.x, v.y) (code only).
    void SetRigidBody2DVelocity(Engine::Vector3 v);
    void SetRigidBody2DVelocity(GameObjectValue* v);
    void SetRigidBody2DVelocityX(float vx);
    void SetRigidBody2DVelocityX(Engine::Rigidbody2D* r);
    void SetRigidBody2DVelocityX(GameObjectValue* v);
    void SetRigidBody2DVelocityY(float vy);
    void SetRigidBody2DVelocityY(GameObjectValue* v);
    void AddRigidBody2DVelocity(GameObjectValue* v);
    /// 0 dynamic, 1 kinematic, 2 static.
    void SetRigidBodyType2D(int type);
    /// The engine has no camera rig with a follow target: does nothing, and says so once a run.
    void SetVirtualCammeraTarget(Engine::Transform* target);
    /// Even inactive: the fill of the object's sprite shape (every vertex of its mesh) = the value's colorVar.
    void SetMeshVertexColor(GameObjectValue* v);
    /// Even inactive: the object's text mesh shows the localized text of the key `t`.
    void SetTextMeshText(const std::string& t);
    /// Even inactive.
    void SetSpriteRendererSprite(Engine::AssetRef<Engine::Sprite> s);
    void SetSpriteRendererColor(GameObjectValue* gov);
    void SetAudioSourceVolume(GameObjectValue* gov);

    void Awake() override;
    void Start() override;

private:
    bool Active() const;
    void PlaceAt(Engine::Vector3 position);
    void ParentAndCenter(Engine::Transform* parent);
    Engine::Rigidbody2D* Body() const;
    /// The object's component T, or null with the error naming `command`.
    template <typename T> T* Needed(const char* command, const char* part) const;
    void PlaceRectAtScreen(Engine::Vector2 screen);
};

} // namespace Oskelle
