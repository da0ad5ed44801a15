#pragma once

#include "base/PausableBehaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <cstdint>
#include <vector>

namespace Engine
{
class Transform;
}

namespace Oskelle::Path
{

/// Walks its object through a list of points at a constant speed, one step a frame (at the end of the frame,
/// standing still while paused), and reports the start and the end of each walk. A walk spends one step on
/// each point it arrives at (a point is reached within a squared distance of 0.1) and ends on the last one.
class PathFollower : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<PathFollower>
    {
    };
    using DelegateOnStart = Engine::Delegate<>;
    using DelegateOnCompleted = Engine::Delegate<>;

    /// Nothing calls it.
    DelegateOnStart delegateOnStart;
    /// Called when the last point is reached, before OnCompleted.
    DelegateOnCompleted delegateOnCompleted;
    /// Units per second.
    float speed = 10;
    /// Fired when a walk starts (one frame after Follow).
    TriggerEvent OnStart;
    /// Fired when a walk reaches its last point, or is ended by Stop or StopAtPreviousPoint.
    TriggerEvent OnCompleted;

    static void Bind(Engine::TypeBuilder<PathFollower>& t);

    /// Walks the points from the first; nothing for one point or none. Ends the walk that is running.
    void Follow(const std::vector<Engine::Vector3>& pointsToFollow);
    /// The same at `speed`, only while the object is active.
    void Follow(const std::vector<Engine::Vector3>& pointsToFollow, float speed);
    /// Ends the walk without an event.
    void StopFollowing();
    /// Ends the walk and fires OnCompleted.
    void Stop();
    /// Ends the walk, puts the walker back on the first point and fires OnCompleted.
    void StopAtPreviousPoint();
    /// Walks back from the point being approached to the first one.
    void Inverse();
    void SetSpeed(float s);
    int StartIndex() const { return 0; }
    int EndIndex() const { return static_cast<int>(pointsToFollow.size()) - 1; }
    bool IsEndPoint(int pointIndex) const { return pointIndex == EndIndex(); }
    /// The next index, or -1 at the end.
    int GetNextIndex(int currentIndex) const { return currentIndex < EndIndex() ? currentIndex + 1 : -1; }

    /// Moves the walker toward the point by at most speed times the smoothed frame time, never past it.
    virtual void MoveTo(int pointIndex);
    /// Whether the walker is within a squared distance of 0.1 of the point.
    virtual bool IsOnPoint(int pointIndex);
    /// The point as the walker goes to it; unchanged here.
    virtual Engine::Vector3 ConvertPointIfNeeded(Engine::Vector3 point);

    /// The walker (the own transform once Follow ran); null before.
    Engine::Transform* walker() const { return _transform.Get(); }
    const std::vector<Engine::Vector3>& points() const { return pointsToFollow; }
    int currentIndex() const { return _currentIndex; }
    /// Whether the walk's own code is running (its events are being fired).
    bool IsInWalkStep() const { return _inWalkStep; }

protected:
    std::vector<Engine::Vector3> pointsToFollow;
    int _currentIndex = 0;
    Engine::Ref<Engine::Transform> _transform;

    /// `point` toward `target` by at most `maxStep`, landing on it when it is nearer.
    static Engine::Vector3 StepToward(Engine::Vector3 point, Engine::Vector3 target, float maxStep);
    float StepLength() const;

private:
    Engine::Routine coWalk(std::uint32_t walk);
    /// Ends the running walk: its routine, and any event code of it still on the stack.
    void EndWalk();

    /// Counts walks; a walk whose number is no longer current stops at once, also inside its own events.
    std::uint32_t _walk = 0;
    bool _inWalkStep = false;
};

} // namespace Oskelle::Path
