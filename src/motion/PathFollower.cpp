/*
 * Walks the object through a list of points with one routine, coWalk, which either moves a step or
 * advances to the next point on each pass. _walk numbers the walks: EndWalk raises it, and coWalk
 * compares its own number after raising events, because a listener may have ended or replaced the
 * walk. The points and _currentIndex outlive a walk, which lets Inverse and StopAtPreviousPoint
 * work after it has stopped.
 */
#include "motion/PathFollower.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/PathLog.h"

#include <algorithm>

namespace Oskelle::Path
{

ENGINE_REGISTER_TYPE(PathFollower);

void PathFollower::Bind(Engine::TypeBuilder<PathFollower>& t)
{
    t.Base<PausableBehaviour>()
        .Field("speed", &PathFollower::speed)
        .Field("pointsToFollow", &PathFollower::pointsToFollow)
        .Field("_currentIndex", &PathFollower::_currentIndex)
        .Field("_transform", &PathFollower::_transform)
        .Field("OnStart", &PathFollower::OnStart)
        .Field("OnCompleted", &PathFollower::OnCompleted)
        .Method("StopFollowing", &PathFollower::StopFollowing)
        .Method("Stop", &PathFollower::Stop)
        .Method("StopAtPreviousPoint", &PathFollower::StopAtPreviousPoint)
        .Method("Inverse", &PathFollower::Inverse)
        .Method<float>("SetSpeed", &PathFollower::SetSpeed);
}

void PathFollower::Follow(const std::vector<Engine::Vector3>& points)
{
    // Refused before anything changes, so a walk in progress continues; a caller that wants it
    // ended calls StopFollowing first.
    if (points.size() <= 1)
        return;
    pointsToFollow = points;
    _transform = &transform();
    // Must precede StartRoutine: it stops all routines and raises the number the new walk is
    // given.
    EndWalk();
    _currentIndex = 0;
    StartRoutine(coWalk(_walk));
}

void PathFollower::Follow(const std::vector<Engine::Vector3>& points, float newSpeed)
{
    // On an inactive object neither the speed nor the walk changes.
    if (!gameObject().activeInHierarchy())
        return;
    speed = newSpeed;
    Follow(points);
}

void PathFollower::EndWalk()
{
    ++_walk;
    StopAllRoutines();
}

void PathFollower::StopFollowing()
{
    EndWalk();
}

void PathFollower::Stop()
{
    EndWalk();
    // Listeners are told of completion although the end was not reached; StopFollowing is the
    // silent way to end a walk.
    OnCompleted.Invoke(this);
}

void PathFollower::StopAtPreviousPoint()
{
    EndWalk();
    if (Engine::Transform* t = _transform.Get(); t && !pointsToFollow.empty())
        t->SetPosition(pointsToFollow.front());
    OnCompleted.Invoke(this);
}

void PathFollower::Inverse()
{
    if (pointsToFollow.empty())
        return;
    int from = std::clamp(_currentIndex, 0, EndIndex());
    // Goes back from the point being approached: with A, B, C, D and index 2 the new list is C, B,
    // A. At index 0 only A remains, which Follow refuses, so the forward walk continues.
    std::vector<Engine::Vector3> back(pointsToFollow.rend() - from - 1, pointsToFollow.rend());
    Follow(back);
}

void PathFollower::SetSpeed(float s)
{
    speed = s;
}

Engine::Vector3 PathFollower::StepToward(Engine::Vector3 point, Engine::Vector3 target, float maxStep)
{
    Engine::Vector3 gap = target - point;
    float distance = gap.Length();
    // Returning the target prevents overshooting: from 0 to 10 a step of 2 gives 2, a step of 12
    // gives 10. The zero test avoids a division by zero when maxStep is negative.
    if (distance <= maxStep || distance == 0)
        return target;
    return point + gap * (maxStep / distance);
}

float PathFollower::StepLength() const
{
    return speed * static_cast<float>(time().smoothDeltaTime());
}

void PathFollower::MoveTo(int pointIndex)
{
    Engine::Transform* t = _transform.Get();
    if (!t || pointIndex < 0 || pointIndex > EndIndex())
        return;
    t->SetPosition(StepToward(t->position(), pointsToFollow[pointIndex], StepLength()));
}

bool PathFollower::IsOnPoint(int pointIndex)
{
    Engine::Transform* t = _transform.Get();
    if (!t || pointIndex < 0 || pointIndex > EndIndex())
        return false;
    // The limit is on the squared distance, so a point counts as reached within about 0.32 units
    // and the walk can end that far short of the last one.
    return (t->position() - pointsToFollow[pointIndex]).SqrLength() < 0.1f;
}

Engine::Vector3 PathFollower::ConvertPointIfNeeded(Engine::Vector3 point)
{
    return point;
}

Engine::Routine PathFollower::coWalk(std::uint32_t walk)
{
    co_await Engine::WaitForNextFrame{};
    _inWalkStep = true;
    PathLog::Info("[{0}] Follow(), Speed:{1}", gameObject().name(), speed);
    OnStart.Invoke(this);
    // The events may have started another walk or ended this one; then this one ends here.
    while (walk == _walk)
    {
        // The list and index are bound fields and may change between passes. The inner max keeps
        // the upper bound from falling below 0 for an empty list.
        _currentIndex = std::clamp(_currentIndex, 0, std::max(EndIndex(), 0));
        if (IsOnPoint(_currentIndex))
        {
            if (IsEndPoint(_currentIndex))
            {
                delegateOnCompleted.Invoke();
                // Checked again because the delegate may have started another walk, for which
                // completion must not be reported.
                if (walk == _walk)
                    OnCompleted.Invoke(this);
                if (walk == _walk)
                    PathLog::Info("PathFollower completed!");
                break;
            }
            ++_currentIndex;
        }
        else
            MoveTo(_currentIndex);
        // Cleared before the wait, so a walk stopped while waiting does not leave the flag set.
        _inWalkStep = false;
        co_await New_WaitForEndOfFrame();
        _inWalkStep = true;
    }
    _inWalkStep = false;
}

} // namespace Oskelle::Path
