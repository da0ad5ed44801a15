/*
 * Runs a character's walk as a small state machine and reports its changes through call lists.
 * Move starts a walk and Stop ends one; both pass Guard, which refuses them while the character is
 * frozen or not live. Contacts arrive through the listeners OnEnable adds to a
 * CollideEventTrigger, and Update ends a walk that touches an obstacle once enough seconds are
 * counted. For a helper action, PrepareExecute stores the helper and freezes the character,
 * DoExecute hands over to the helper, and AnimateEnd thaws the character and switches back on what
 * these steps and AnimateBegan switched off.
 */
#include "motion/PlayerMove.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/GameObjectMotion.h"
#include "motion/PlayerHelper.h"
#include "motion/Pseudo3DSetter.h"
#include "services/PlayingCount.h"
#include "triggers/AnimatorEventTrigger.h"
#include "triggers/CollideEventTrigger.h"
#include "triggers/GameObjectList.h"
#include "triggers/GameObjectSetter.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(PlayerMove);

void PlayerMove::Bind(Engine::TypeBuilder<PlayerMove>& t)
{
    using P = PlayerMove;
    Engine::Registry::Enum<eCollideType>("PlayerMove::eCollideType",
                                         {{"Managed", eCollideType::Managed}, {"None", eCollideType::None}});
    t.Base<PausableBehaviour>()
        .Field("playID", &P::playID)
        .Field("tTouch", &P::tTouch)
        .Field("CollideType", &P::CollideType)
        .Field("animatorEventTrigger", &P::animatorEventTrigger)
        .Field("gameObjectMotion", &P::gameObjectMotion)
        .Field("prepareFixPos", &P::prepareFixPos)
        .Field("backwardFixPos", &P::backwardFixPos)
        .Field("OnMoveEventTrigger", &P::OnMoveEventTrigger)
        .Field("OnStopEventTrigger", &P::OnStopEventTrigger)
        .Field("OnNotAllowEventTrigger", &P::OnNotAllowEventTrigger)
        .Field("collideObstacle", &P::collideObstacle)
        .Field("avoidanceStrength", &P::avoidanceStrength)
        .Method("Move", &P::Move)
        .Method("Stop", &P::Stop)
        .Method<bool>("Freeze", &P::Freeze)
        .Method<Engine::Transform*>("StopAt", &P::StopAt)
        .Method<PlayerHelper*>("PrepareExecute", &P::PrepareExecute)
        .Method("DoExecute", &P::DoExecute)
        .Method("AnimateBegan", &P::AnimateBegan)
        .Method("AnimateEnd", &P::AnimateEnd)
        .Method("ExecuteBegan", &P::ExecuteBegan)
        .Method("ExecuteEnd", &P::ExecuteEnd)
        .Method("ExecuteCancel", &P::ExecuteCancel)
        .Method("ExecutePause", &P::ExecutePause)
        .Method("ExecuteResume", &P::ExecuteResume)
        .Method("ShakeHead", &P::ShakeHead);
}

// Gates Move, Stop and Update. PrepareExecute and DoExecute test isActiveAndEnabled instead,
// because they have to work on a frozen character.
bool PlayerMove::Guard() const { return isActiveAndEnabled() && !_freezed; }

void PlayerMove::FaceMarker()
{
    if (GameObjectMotion* motion = gameObjectMotion.Get())
        motion->FaceTo(tTouch.Get());
}

void PlayerMove::Move()
{
    if (!Guard())
        return;
    if (Managed())
        _moving = true;
    FaceMarker();
    OnMoveEventTrigger.Invoke(this);
}

void PlayerMove::Stop()
{
    if (!Guard())
        return;
    if (Managed())
        _moving = false;
    // Move does not reset the timer, so a second Move during a walk keeps the seconds already
    // counted.
    _timeElapsed = 0;
    OnStopEventTrigger.Invoke(this);
}

void PlayerMove::Freeze(bool freeze)
{
    // Stop has to run before the flag is set: Guard rejects it on a frozen character, which would
    // leave _moving true and skip OnStopEventTrigger.
    if (freeze)
        Stop();
    _freezed = freeze;
}

void PlayerMove::StopAt(Engine::Transform* pos)
{
    if (pos)
        transform().SetPosition(pos->position());
    Stop();
}

void PlayerMove::PrepareExecute(PlayerHelper* helper)
{
    if (!isActiveAndEnabled() || !helper)
        return;
    // Thawed for one call so that Stop passes Guard even when the character was already frozen. It
    // is frozen again before the count is raised, so the stop handler that Start adds to the count
    // returns at Guard and OnStopEventTrigger does not fire a second time.
    _freezed = false;
    Stop();
    _freezed = true;
    PlayingCount::AddToRunning();
    // Stop clears this for a Managed controller alone, and its listeners may have called Move
    // while the character was thawed.
    _moving = false;
    if (Engine::Rigidbody2D* body = GetComponent<Engine::Rigidbody2D>())
        body->SetVelocity({});
    if (CollideEventTrigger* contacts = GetComponent<CollideEventTrigger>())
        contacts->SetEnabled(false);
    // DoExecute takes no argument and reads the helper from here, so it must be stored before the
    // branch below.
    _tempHelper = Engine::Ref<PlayerHelper>(helper);
    const PlayerHelperAction* action = helper->GetAction();
    const Engine::Transform* start = action ? action->posBegan.Get() : nullptr;
    // Without a start position there is nowhere to go first, so the action starts at once.
    // Otherwise this call leaves the character frozen, and DoExecute is due on arrival.
    if (!start)
        DoExecute();
    else if (GameObjectSetter* marker = prepareFixPos.Get())
        marker->SetPosition(start->position());
}

void PlayerMove::DoExecute()
{
    if (!isActiveAndEnabled())
        return;
    PlayerHelper* helper = _tempHelper.Get();
    const PlayerHelperAction* action = helper ? helper->GetAction() : nullptr;
    if (Engine::Transform* start = action ? action->posBegan.Get() : nullptr)
        if (GameObjectMotion* motion = gameObjectMotion.Get())
        {
            // Switched off after the turn; AnimateEnd switches it back on. With no start position
            // the motion stays as it is until AnimateBegan.
            motion->FaceAlong(start);
            motion->SetEnabled(false);
        }
    // Takes back the AddToRunning of PrepareExecute before the helper's own work begins.
    PlayingCount::RemoveFromRunning();
    if (helper)
        helper->OnDoExecute();
}

void PlayerMove::AnimateBegan()
{
    if (AnimatorEventTrigger* relay = animatorEventTrigger.Get())
        relay->TimeLineOverrideBegan();
    if (Pseudo3DSetter* depth = GetComponent<Pseudo3DSetter>())
        depth->SetEnabled(false);
    if (Engine::Rigidbody2D* body = GetComponent<Engine::Rigidbody2D>())
    {
        // Read before it is zeroed, since AnimateEnd restores the gravity scale from this field.
        _originalGravityScale = body->gravityScale();
        body->SetGravityScale(0);
        body->SetVelocity({});
    }
    if (Engine::Collider2D* collider = GetComponent<Engine::Collider2D>())
        collider->SetEnabled(false);
    if (CollideEventTrigger* contacts = GetComponent<CollideEventTrigger>())
        contacts->SetEnabled(false);
    if (GameObjectMotion* motion = gameObjectMotion.Get())
        motion->SetEnabled(false);
}

// Serves both the end and the cancelling of an action, through ExecuteEnd and ExecuteCancel.
// Enabling the Pseudo3DSetter makes it place the depth again from the height the animation ended
// at.
void PlayerMove::AnimateEnd()
{
    if (Pseudo3DSetter* depth = GetComponent<Pseudo3DSetter>())
        depth->SetEnabled(true);
    if (CollideEventTrigger* contacts = GetComponent<CollideEventTrigger>())
        contacts->SetEnabled(true);
    if (Engine::Collider2D* collider = GetComponent<Engine::Collider2D>())
        collider->SetEnabled(true);
    if (Engine::Rigidbody2D* body = GetComponent<Engine::Rigidbody2D>())
    {
        body->SetGravityScale(_originalGravityScale);
        body->SetVelocity({});
    }
    if (GameObjectMotion* motion = gameObjectMotion.Get())
        motion->SetEnabled(true);
    if (AnimatorEventTrigger* relay = animatorEventTrigger.Get())
        relay->TimeLineOverrideEnded();
    // Ends the freeze of PrepareExecute. It comes last, so Move is refused until the components
    // above are back.
    _freezed = false;
}

void PlayerMove::ShakeHead()
{
    if (GameObjectList* list = GetComponent<GameObjectList>())
        list->Trigger(0);
}

void PlayerMove::PushBack(Engine::Vector2 point, Engine::Vector2 normal)
{
    GameObjectSetter* marker = backwardFixPos.Get();
    if (!marker)
        return;
    // Turned before it is placed, because placing it runs the call list that moves the character,
    // which then finds the new direction. The contact is two-dimensional, so z comes from the
    // character.
    marker->transform().SetRight({normal.x, normal.y, 0});
    marker->SetPosition(Engine::Vector3{point.x, point.y, transform().position().z});
}

void PlayerMove::OnTriggerEnter(Engine::Collider2D* other)
{
    if (!other || other->gameObject().tag() == "ItemCollider")
        return;
    const Engine::Transform* marker = tTouch.Get();
    // Compared by object, not by collider: touching a collider on the marker's own object counts
    // as arrival.
    if (marker && &other->gameObject() == &marker->gameObject())
    {
        Stop();
        FaceMarker();
    }
}

void PlayerMove::OnCollisionEnter(const Engine::Collision2D& c)
{
    const Engine::GameObject* other = c.gameObject();
    if (!other)
        return;
    const std::string& tag = other->tag();
    if (tag == "Obstacle")
        collideObstacle = true;
    else if (tag == "Wall")
    {
        // Without a contact there is no point or normal to push back from, so the hit is ignored
        // whole and the walk goes on.
        if (c.contacts.empty())
            return;
        // Copied before the listeners run. They may destroy this controller, so self is tested
        // after each call that fires them.
        const Engine::ContactPoint contact = c.contacts.front();
        const Engine::Ref<PlayerMove> self(this);
        Stop();
        if (self)
            OnNotAllowEventTrigger.Invoke(this);
        if (self)
            PushBack(contact.point, contact.normal);
    }
    else if (tag == "Finish")
        Stop();
}

void PlayerMove::OnCollisionStay(const Engine::Collision2D& c)
{
    const Engine::GameObject* other = c.gameObject();
    if (!_moving || !other || other->tag() != "Obstacle")
        return;
    // The flag is shared by all obstacles: when two are touched and one is left, OnCollisionExit
    // clears it, and the next stay on the other raises it again during a walk.
    collideObstacle = true;
    const Engine::Collider2D* otherCollider = c.collider.Get();
    const Engine::Transform* marker = tTouch.Get();
    // The loop body returns on its first pass, so one contact is handled; with an empty list the
    // walk goes on.
    if (otherCollider && marker && otherCollider->OverlapPoint(marker->position().xy()))
        for (const Engine::ContactPoint& contact : c.contacts)
        {
            // The goal lies inside the obstacle: it cannot be reached.
            const Engine::Ref<PlayerMove> self(this);
            Stop();
            if (self)
                PushBack(contact.point, contact.normal);
            if (self)
                OnNotAllowEventTrigger.Invoke(this);
            return;
        }
    FaceMarker();
}

void PlayerMove::OnCollisionExit(const Engine::Collision2D& c)
{
    if (const Engine::GameObject* other = c.gameObject(); other && other->tag() == "Obstacle")
        collideObstacle = false;
}

void PlayerMove::OnEnable()
{
    if (!Managed())
        return;
    CollideEventTrigger* contacts = GetComponent<CollideEventTrigger>();
    if (!contacts)
        return;
    // Kept so that OnDisable unsubscribes from this same trigger without asking CollideType, which
    // may have changed since.
    _listenedTrigger = Engine::Ref<CollideEventTrigger>(contacts);
    const Engine::Ref<PlayerMove> self(this);
    // The key `this` is what Remove looks up later. Going through self makes the handler do
    // nothing once the controller is destroyed.
    contacts->delegateOnTriggerEnter2D.Add(this, [self](Engine::Collider2D* other) {
        if (PlayerMove* p = self.Get())
            p->OnTriggerEnter(other);
    });
    contacts->delegateOnTriggerExit2D.Add(this, [](Engine::Collider2D*) {});
    contacts->delegateOnCollisionEnter2D.Add(this, [self](const Engine::Collision2D& c) {
        if (PlayerMove* p = self.Get())
            p->OnCollisionEnter(c);
    });
    contacts->delegateOnCollisionStay2D.Add(this, [self](const Engine::Collision2D& c) {
        if (PlayerMove* p = self.Get())
            p->OnCollisionStay(c);
    });
    contacts->delegateOnCollisionExit2D.Add(this, [self](const Engine::Collision2D& c) {
        if (PlayerMove* p = self.Get())
            p->OnCollisionExit(c);
    });
}

void PlayerMove::OnDisable()
{
    CollideEventTrigger* contacts = _listenedTrigger.Get();
    _listenedTrigger.Reset();
    if (!contacts)
        return;
    contacts->delegateOnTriggerEnter2D.Remove(this);
    contacts->delegateOnTriggerExit2D.Remove(this);
    contacts->delegateOnCollisionEnter2D.Remove(this);
    contacts->delegateOnCollisionStay2D.Remove(this);
    contacts->delegateOnCollisionExit2D.Remove(this);
}

void PlayerMove::Start()
{
    PlayingCount* count = PlayingCount::Instance();
    if (!count)
        return;
    _listenedCount = count;
    const Engine::Ref<PlayerMove> self(this);
    // A rise of the playing count halts the walk. The listener stays while the component is
    // disabled; Guard makes Stop return then.
    count->delegateOnAddPlaying.Add(this, [self](PlayingCount&) {
        if (PlayerMove* p = self.Get())
            p->Stop();
    });
}

void PlayerMove::Update()
{
    if (!Guard())
        return;
    // The timer counts the whole walk, not the time spent touching. After 3 s in the open, the
    // first Update that finds an obstacle touched stops the walk; after 0.5 s, the character can
    // press on for another 1.5 s.
    if (collideObstacle && _timeElapsed >= kObstacleGiveUp)
    {
        Stop();
        return;
    }
    if (_moving)
        _timeElapsed += static_cast<float>(time().deltaTime());
}

void PlayerMove::OnDestroy()
{
    // The stored pointer is raw, so it is compared with the current instance before use; a count
    // that is gone or replaced is not dereferenced.
    if (_listenedCount && PlayingCount::Instance() == _listenedCount)
        _listenedCount->delegateOnAddPlaying.Remove(this);
    _listenedCount = nullptr;
}

} // namespace Oskelle
