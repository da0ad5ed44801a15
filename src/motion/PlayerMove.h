#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <cstdint>
#include <string>

namespace Engine
{
class Collider2D;
class Transform;
struct Collision2D;
} // namespace Engine

namespace Oskelle
{

class AnimatorEventTrigger;
class CollideEventTrigger;
class GameObjectMotion;
class GameObjectSetter;
class PlayerHelper;
class PlayingCount;

/// The controller of a player character: keeps its walking state (walking, stopped, frozen), turns it toward the
/// touch marker, stops it at the marker, at a wall, when its goal lies inside an obstacle or after pressing against
/// an obstacle too long, and hands it to helper actions and takes it back. It never moves the body: the components
/// the level wires to OnMoveEventTrigger and OnStopEventTrigger do.
///
/// A Managed controller hears the contacts of the CollideEventTrigger on its own object (which must have
/// OnEnterEvent and OnExitEvent set up, empty or not, to forward them). Every operation does nothing unless the
/// object is active, the component enabled and the controller not frozen.
class PlayerMove : public PausableBehaviour
{
public:
    enum class eCollideType : std::int32_t
    {
        Managed = 0, ///< contacts handled, walking state kept
        None = 1,    ///< neither: the walking timer never runs
    };

    struct TriggerEvent : Engine::CallList<PlayerMove>
    {
    };

    /// Nothing reads it.
    std::string playID = "Player1";
    /// The touch marker the character walks toward.
    Engine::Ref<Engine::Transform> tTouch;
    eCollideType CollideType = eCollideType::Managed;
    /// Released while a scripted animation plays.
    Engine::Ref<AnimatorEventTrigger> animatorEventTrigger;
    Engine::Ref<GameObjectMotion> gameObjectMotion;
    /// Placed at a helper action's start position; its position call list brings the character there.
    Engine::Ref<GameObjectSetter> prepareFixPos;
    /// Placed at a blocking contact and turned along its normal; its position call list moves the character back.
    Engine::Ref<GameObjectSetter> backwardFixPos;
    TriggerEvent OnMoveEventTrigger;
    TriggerEvent OnStopEventTrigger;
    /// A walk refused by a wall or by an obstacle that holds the goal.
    TriggerEvent OnNotAllowEventTrigger;
    /// True while touching an object tagged "Obstacle".
    bool collideObstacle = false;
    /// Nothing reads it.
    float avoidanceStrength = 100;

    /// Seconds of walking after which touching an obstacle stops the character.
    static constexpr float kObstacleGiveUp = 2.0f;

    static void Bind(Engine::TypeBuilder<PlayerMove>& t);

    void Move();
    /// Fires OnStopEventTrigger also when the character was not walking.
    void Stop();
    void Freeze(bool freeze);
    /// Places the character at `pos` (always), then Stop().
    void StopAt(Engine::Transform* pos);
    /// Stops and freezes the character for `helper`'s current action, raises the playing count and either starts
    /// the action (no start position) or sends prepareFixPos to the start position.
    void PrepareExecute(PlayerHelper* helper);
    /// The character reached the start position: it turns along it and the action starts.
    void DoExecute();
    void AnimateBegan();
    /// Also clears the frozen flag.
    void AnimateEnd();
    void ExecuteBegan() { AnimateBegan(); }
    void ExecuteEnd() { AnimateEnd(); }
    void ExecuteCancel() { AnimateEnd(); }
    void ExecutePause() {}
    void ExecuteResume() {}
    /// Fires entry 0 of the GameObjectList on this object.
    void ShakeHead();

    bool moving() const { return _moving; }
    bool freezed() const { return _freezed; }
    float timeElapsed() const { return _timeElapsed; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Guard() const;
    bool Managed() const { return CollideType == eCollideType::Managed; }
    void FaceMarker();
    /// backwardFixPos turned along `normal` and placed at `point` at the character's z.
    void PushBack(Engine::Vector2 point, Engine::Vector2 normal);

    void OnTriggerEnter(Engine::Collider2D* other);
    void OnCollisionEnter(const Engine::Collision2D& c);
    void OnCollisionStay(const Engine::Collision2D& c);
    void OnCollisionExit(const Engine::Collision2D& c);

    bool _moving = false;
    float _timeElapsed = 0;
    bool _freezed = false;
    Engine::Ref<PlayerHelper> _tempHelper;
    float _originalGravityScale = 1;
    /// The count whose rise listeners hold this controller's stop handler.
    PlayingCount* _listenedCount = nullptr;
    /// The trigger whose listeners hold this controller's contact handlers.
    Engine::Ref<CollideEventTrigger> _listenedTrigger;
};

} // namespace Oskelle
