/*
 * Filters the 2D contacts of this object and turns them into call lists and delegate calls.
 * Trigger contacts must pass the root test; in Default mode they are then counted in `_counted` on
 * enter and taken out on exit, while Center and Whole are judged again on each stay and keep their
 * state in a flag. Solid contacts skip root, mode and counting. The calls made here may destroy
 * this component, so handlers that go on afterwards hold a Ref to it and test that first.
 * `gameObjectOther` is set while a contact begin is handled, and the operations on the other
 * object read it.
 */
#include "triggers/CollideEventTrigger.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "triggers/GameObjectSetter.h"
#include "values/GameObjectValue.h"

#include <algorithm>
#include <string_view>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(CollideEventTrigger);

namespace
{
/// Whether `p` lies in `r`, edges included.
bool Covers(const Engine::Rect& r, Engine::Vector2 p)
{
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}
} // namespace

void CollideEventTrigger::Bind(Engine::TypeBuilder<CollideEventTrigger>& t)
{
    using C = CollideEventTrigger;
    Engine::Registry::Enum<Type>("CollideEventTrigger::Type",
                                 {{"Default", Type::Default}, {"Center", Type::Center}, {"Whole", Type::Whole}});
    // `SetRoot` is registered twice under one name; the two entries differ in their argument type.
    t.Base<PausableBehaviour>()
        .Field("description", &C::description)
        .Field("TriggerType", &C::TriggerType)
        .Field("tagContainString", &C::tagContainString)
        .Field("TriggerOnceForTheSameTag", &C::TriggerOnceForTheSameTag)
        .Field("colliderTag", &C::colliderTag)
        .Field("collidePos", &C::collidePos)
        .Field("target", &C::target)
        .Field("root", &C::root)
        .Field("OnEnterEvent", &C::OnEnterEvent)
        .Field("OnExitEvent", &C::OnExitEvent)
        .Field("OnStayEvent", &C::OnStayEvent)
        .Field("OnNotStayEvent", &C::OnNotStayEvent)
        .Method<Engine::Transform*>("ColliderSetParent", &C::ColliderSetParent)
        .Method<Engine::Transform*>("ColliderSetPosition", &C::ColliderSetPosition)
        .Method<Engine::Transform*>("ColliderSetParentAndCenter", &C::ColliderSetParentAndCenter)
        .Method<GameObjectValue*>("GetCollidePosition", &C::GetCollidePosition)
        .Method<GameObjectValue*>("GetGameObjectOther", &C::GetGameObjectOther)
        .Method<Engine::GameObject*>("CheckOnStay", &C::CheckOnStay)
        .Method<float>("ScaleBoxCollider2D", &C::ScaleBoxCollider2D)
        .Method<float>("DisableWithTime", &C::DisableWithTime)
        .Method("ForceDetect", &C::ForceDetect)
        .Method<Engine::Transform*>("SetRoot", &C::SetRoot)
        .Method<GameObjectValue*>("SetRoot", &C::SetRoot);
}

bool CollideEventTrigger::TagMatches(const std::string& tag) const
{
    if (colliderTag.empty())
        return true;
    // Walks the pieces without copying them. With "Player;Enemy" and the tag "Enemy", the first
    // cut is 6 and "Player" differs; dropping 7 characters leaves "Enemy", where no ";" is found,
    // so `substr` takes the whole rest and it matches. Spaces around a ";" are part of the piece.
    std::string_view rest = colliderTag;
    while (true)
    {
        const std::size_t cut = rest.find(';');
        if (rest.substr(0, cut) == tag)
            return true;
        if (cut == std::string_view::npos)
            return false;
        rest.remove_prefix(cut + 1);
    }
}

Engine::Collider2D* CollideEventTrigger::OwnCollider() const { return GetComponent<Engine::Collider2D>(); }

bool CollideEventTrigger::UnderRoot(const Engine::GameObject& other) const
{
    // An unset root, or one that has been destroyed, lets every object through.
    const Engine::Transform* r = root.Get();
    return !r || other.IsChildOf(r->gameObject());
}

bool CollideEventTrigger::ObjectFilter(const Engine::GameObject* other) const
{
    // A target that was destroyed reads as null here, so the filter falls back to the tag just as
    // if no target had been set. A null `other` fails both ways.
    if (const Engine::GameObject* only = target.Get())
        return other == only;
    return other && TagMatches(other->tag());
}

void CollideEventTrigger::PlaceMarker(const Engine::GameObject& other)
{
    // The marker's up direction is set to nothing, which leaves its rotation as it was.
    if (Engine::Transform* marker = collidePos.Get())
        marker->SetPosition(other.transform().position());
}

void CollideEventTrigger::FireEnter()
{
    // A call in OnEnterEvent may destroy this component, and `_enterListeners` is one of its
    // members, so it is read only if the Ref still holds.
    const Engine::Ref<CollideEventTrigger> self(this);
    OnEnterEvent.Invoke(this);
    if (self)
        _enterListeners.Invoke(this);
}

bool CollideEventTrigger::Uncount(Engine::Collider2D* other)
{
    // A null `other` means the collider is gone and can't be matched by address, so the first
    // entry whose collider is dead is taken instead. Which dead entry goes makes no difference,
    // since just the number of those left matters. One call removes one entry.
    auto it = other ? std::find_if(_counted.begin(), _counted.end(),
                                   [other](const Engine::Ref<Engine::Collider2D>& c) { return c.Get() == other; })
                    : std::find_if(_counted.begin(), _counted.end(),
                                   [](const Engine::Ref<Engine::Collider2D>& c) { return !c.IsAlive(); });
    if (it == _counted.end())
        return false;
    _counted.erase(it);
    _count = static_cast<int>(_counted.size());
    return true;
}

void CollideEventTrigger::OnTriggerEnter2D(Engine::Collider2D& other)
{
    if (!enabled())
        return;
    Engine::GameObject& otherObject = other.gameObject();
    if (!UnderRoot(otherObject))
        return;
    const Engine::Ref<CollideEventTrigger> self(this);
    // Set before any call goes out, so that ColliderSetParent, GetCollidePosition and the like
    // find the other object; cleared again at the end if this component still exists.
    gameObjectOther = &otherObject;
    PlaceMarker(otherObject);
    // Center and Whole are left out because their enter depends on coverage, which OnTriggerStay2D
    // judges.
    if (OnEnterEvent.IsSetUp() && TriggerType == Type::Default && ObjectFilter(&otherObject))
    {
        // `_count` is read before this contact is added: the first contact sees 0 and fires, a
        // second one at the same time sees 1 and stays silent. A living target switches the rule
        // off.
        const bool suppressed = !target.IsAlive() && TriggerOnceForTheSameTag && _count > 0;
        // A suppressed contact is counted as well; otherwise the exit could not tell when the last
        // one ends.
        _counted.emplace_back(&other);
        _count = static_cast<int>(_counted.size());
        if (!suppressed)
        {
            delegateOnTriggerEnter2D.Invoke(&other);
            if (self)
                FireEnter();
        }
    }
    if (self)
        gameObjectOther = nullptr;
}

void CollideEventTrigger::OnTriggerStay2D(Engine::Collider2D& other)
{
    Engine::GameObject& otherObject = other.gameObject();
    if (!UnderRoot(otherObject))
        return;
    const Engine::Ref<CollideEventTrigger> self(this);
    if (TriggerType != Type::Default)
    {
        Engine::Collider2D* own = OwnCollider();
        const Engine::Rect theirs = other.bounds();
        bool covered = false;
        if (TriggerType == Type::Whole && own)
        {
            const Engine::Rect mine = own->bounds();
            // Two opposite corners are enough for upright rectangles. If theirs spans 0 to 10 on
            // both axes, mine from 2 to 5 is covered, while mine from 8 to 12 is not, because its
            // upper corner lies outside.
            covered = Covers(theirs, {mine.x, mine.y}) && Covers(theirs, {mine.xMax(), mine.yMax()});
        }
        else if (TriggerType == Type::Center)
            covered = Covers(theirs, transform().position().xy());
        // The flag turns a state that is tested on every stay into single events: enter fires when
        // coverage starts, and not again while the flag is set. Whole and Center have separate
        // flags.
        bool& entered = TriggerType == Type::Whole ? _hasWholeEnter : _hasCenterEnter;
        if (!entered && covered && OnEnterEvent.IsSetUp())
        {
            // The flag changes before the calls run, since they may destroy this component and the
            // reference would then point into freed memory.
            entered = true;
            FireEnter();
        }
        else if (entered && !covered && OnExitEvent.IsSetUp())
        {
            entered = false;
            OnExitEvent.Invoke(this);
        }
        if (!self)
            return;
    }
    if (ObjectFilter(&otherObject))
        delegateOnTriggerStay2D.Invoke(&other);
}

void CollideEventTrigger::OnTriggerExit2D(Engine::Collider2D* other)
{
    // An exit whose collider was destroyed is judged by the contact it ends, if that one was counted.
    Engine::GameObject* otherObject = other ? &other->gameObject() : nullptr;
    if (otherObject && !UnderRoot(*otherObject))
        return;
    // Center and Whole report their exit from OnTriggerStay2D, when coverage is lost.
    if (!OnExitEvent.IsSetUp() || TriggerType != Type::Default)
        return;
    const int before = _count;
    // Uncounting comes before the object filter, so a contact that was counted on enter leaves the
    // count even if the other object's tag has changed since.
    const bool counted = Uncount(other);
    if (!otherObject && !counted)
        return;
    // Skipped for a destroyed collider: there is no object left to test, and its contact passed
    // this filter when it was counted.
    if (otherObject && !ObjectFilter(otherObject))
        return;
    // With the once-per-tag rule the exit waits for the last contact in progress.
    if (!target.IsAlive() && TriggerOnceForTheSameTag && (counted ? before >= 2 : before >= 1))
        return;
    const Engine::Ref<CollideEventTrigger> self(this);
    delegateOnTriggerExit2D.Invoke(other);
    if (self)
        OnExitEvent.Invoke(this);
}

void CollideEventTrigger::OnCollisionEnter2D(const Engine::Collision2D& collision)
{
    if (!enabled())
        return;
    Engine::GameObject* otherObject = collision.gameObject();
    if (!otherObject)
        return;
    const Engine::Ref<CollideEventTrigger> self(this);
    gameObjectOther = otherObject;
    PlaceMarker(*otherObject);
    if (OnEnterEvent.IsSetUp() && ObjectFilter(otherObject))
    {
        // The call list runs before the delegate here, the reverse of the trigger handlers, and
        // may destroy this component, hence the check in between.
        FireEnter();
        if (self)
            delegateOnCollisionEnter2D.Invoke(collision);
    }
    if (self)
        gameObjectOther = nullptr;
}

void CollideEventTrigger::OnCollisionStay2D(const Engine::Collision2D& collision)
{
    if (enabled() && ObjectFilter(collision.gameObject()))
        delegateOnCollisionStay2D.Invoke(collision);
}

void CollideEventTrigger::OnCollisionExit2D(const Engine::Collision2D& collision)
{
    if (!OnExitEvent.IsSetUp() || !ObjectFilter(collision.gameObject()))
        return;
    const Engine::Ref<CollideEventTrigger> self(this);
    OnExitEvent.Invoke(this);
    if (self)
        delegateOnCollisionExit2D.Invoke(collision);
}

void CollideEventTrigger::OnEnable()
{
    if (Engine::Collider2D* own = OwnCollider())
        own->SetEnabled(true);
    // Counting starts afresh, so entries left from before the component was disabled can't
    // suppress an enter under the once-per-tag rule.
    _counted.clear();
    _count = 0;
}

void CollideEventTrigger::OnDisable()
{
    if (Engine::Collider2D* own = OwnCollider())
        own->SetEnabled(false);
}

// Runs `act` on the other object's GameObjectSetter. Nothing happens if this object is inactive,
// no contact begin is being handled, or the other object has no such component.
template <typename F> void CollideEventTrigger::WithOther(F&& act)
{
    Engine::GameObject* other = gameObjectOther.Get();
    if (!gameObject().activeInHierarchy() || !other)
        return;
    if (auto* setter = other->GetComponent<GameObjectSetter>())
        act(*setter);
}

void CollideEventTrigger::ColliderSetParent(Engine::Transform* t)
{
    WithOther([t](GameObjectSetter& s) { s.SetParent(t); });
}

void CollideEventTrigger::ColliderSetPosition(Engine::Transform* t)
{
    WithOther([t](GameObjectSetter& s) { s.SetPosition(t); });
}

void CollideEventTrigger::ColliderSetParentAndCenter(Engine::Transform* t)
{
    WithOther([t](GameObjectSetter& s) { s.SetParentAndCenter(t); });
}

void CollideEventTrigger::GetCollidePosition(GameObjectValue* v)
{
    Engine::GameObject* other = gameObjectOther.Get();
    Engine::Collider2D* own = OwnCollider();
    if (!v || !other || !own || !gameObject().activeInHierarchy())
        return;
    Engine::Collider2D* theirs = other->GetComponent<Engine::Collider2D>();
    if (!theirs)
        return;
    std::optional<Engine::Vector2> point;
    // If either collider is a trigger, the point comes from the other collider's shape, measured
    // from this object's position. Two solid colliders use the first contact point they report; if
    // there is none, `point` stays empty and `v` keeps its old value.
    if (own->isTrigger() || theirs->isTrigger())
        point = theirs->ClosestPoint(transform().position().xy());
    else if (auto contacts = own->GetContactPoints(theirs); !contacts.empty())
        point = contacts.front().point;
    if (point)
        v->AssignVector3(Engine::Vector3{point->x, point->y, transform().position().z});
}

void CollideEventTrigger::GetGameObjectOther(GameObjectValue* gov)
{
    if (gov && gameObject().activeInHierarchy())
    {
        if (Engine::GameObject* other = gameObjectOther.Get())
            gov->AssignGameObject(other);
        else
            gov->AssignGameObjectNULL();
    }
}

void CollideEventTrigger::CheckOnStay(Engine::GameObject* obj)
{
    bool staying = false;
    if (Engine::Collider2D* own = OwnCollider(); own && obj)
    {
        std::vector<Engine::Collider2D*> touching = own->GetContacts();
        // The `min` keeps `resize` from growing the vector: with 3 colliders, a plain resize to 5
        // would append two null pointers, which the search below would dereference. With 8, the
        // last three are not looked at.
        touching.resize(std::min<std::size_t>(touching.size(), 5));
        staying = std::any_of(touching.begin(), touching.end(),
                              [obj](const Engine::Collider2D* c) { return &c->gameObject() == obj; });
    }
    (staying ? OnStayEvent : OnNotStayEvent).Invoke(this);
}

void CollideEventTrigger::ScaleBoxCollider2D(float scale)
{
    // The factor applies to the current size, so calls add up: 2 and then 2 again gives four times
    // the original sides.
    if (auto* box = GetComponent<Engine::BoxCollider2D>())
        box->SetSize(box->size() * scale);
}

void CollideEventTrigger::DisableWithTime(float delay)
{
    Engine::Collider2D* own = OwnCollider();
    if (!isActiveAndEnabled() || !own)
        return;
    own->SetEnabled(false);
    // The action runs later, when the collider may be gone, so it captures a Ref and not the raw
    // pointer.
    const Engine::Ref<Engine::Collider2D> collider(own);
    DelayActionCall(delay, [collider] {
        if (Engine::Collider2D* c = collider.Get())
            c->SetEnabled(true);
    });
}

void CollideEventTrigger::ForceDetect()
{
    if (gameObject().activeInHierarchy())
        StartRoutine(coForceDetect());
}

Engine::Routine CollideEventTrigger::coForceDetect()
{
    // The Ref is kept across the wait because the collider may be destroyed before the frame ends.
    // If there is no collider, it stays empty and both steps do nothing.
    const Engine::Ref<Engine::Collider2D> collider(OwnCollider());
    if (Engine::Collider2D* c = collider.Get())
        c->SetEnabled(false);
    co_await Engine::WaitForEndOfFrame{};
    if (Engine::Collider2D* c = collider.Get())
        c->SetEnabled(true);
}

// Passing null clears the root, after which trigger contacts with any object pass.
void CollideEventTrigger::SetRoot(Engine::Transform* t) { root = t; }

void CollideEventTrigger::SetRoot(GameObjectValue* gov)
{
    // A null value object leaves the present root in place.
    if (gov)
        root = gov->transformVar;
}

void CollideEventTrigger::SetupEventListener(std::function<void(CollideEventTrigger*)> listener)
{
    // These listeners run from FireEnter, so they hear solid contacts and Center or Whole enters
    // as well as Default ones.
    _enterListeners.Add(this, std::move(listener));
}

} // namespace Oskelle
