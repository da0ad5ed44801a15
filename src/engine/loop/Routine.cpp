/*
 * Runs coroutines as routines owned by components. Start takes a pooled task, links it to its
 * owner and resumes the coroutine until it waits; the awaiter then files an entry with the task's
 * new wait number. Each frame point resumes the entries whose number still matches, so stopping a
 * routine needs no search through the lists. End invalidates the task's handles and entries, frees
 * the coroutine and wakes the routines waiting for it.
 */
#include "engine/loop/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <exception>

namespace Engine
{

namespace
{
// The process-wide pool of routine tasks: never shrinks, so stale handles and entries stay checkable.
struct TaskPool
{
    // A deque keeps its elements in place when it grows, so pointers to tasks stay valid.
    std::deque<Detail::RoutineTask> tasks;
    Detail::RoutineTask* freeList = nullptr;

    Detail::RoutineTask& Allocate()
    {
        // A reused task keeps its generation and wait number; resetting them could make old
        // handles match again.
        if (Detail::RoutineTask* t = freeList)
        {
            freeList = t->nextFree;
            t->nextFree = nullptr;
            return *t;
        }
        return tasks.emplace_back();
    }
    void Free(Detail::RoutineTask& t)
    {
        t.nextFree = freeList;
        freeList = &t;
    }
};

TaskPool& Pool()
{
    static TaskPool pool;
    return pool;
}

constexpr double TimeTolerance = 1e-6;
} // namespace

Routine& Routine::operator=(Routine&& o) noexcept
{
    // Without this test, assigning a routine to itself would destroy its own frame.
    if (this != &o)
    {
        if (_handle)
            _handle.destroy();
        _handle = o._handle;
        o._handle = {};
    }
    return *this;
}

Routine::~Routine()
{
    if (_handle)
        _handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept
{
    promise_type& p = _handle.promise();
    // The inner routine shares the outer one's task, so both stop together. Returning its handle
    // starts it at once, and the continuation leads back when it ends.
    p.task = awaiting.promise().task;
    p.continuation = awaiting;
    return _handle;
}

void Routine::promise_type::unhandled_exception()
{
    std::string what = "unknown error";
    try
    {
        // Rethrows the exception being handled to get at its type.
        throw;
    }
    catch (const std::exception& e)
    {
        what = e.what();
    }
    catch (...)
    {
    }
    // The owner is null when the routine was stopped while running.
    std::string where = task && task->owner ? task->owner->gameObject().Path() : std::string("(no owner)");
    Log::Error("Routine on \"{}\" ended by an error: {}", where, what);
    // Keeps the final awaiter from resuming an awaiting routine, so an error in an inner routine
    // ends the whole chain.
    if (task)
        task->failed = true;
}

bool RoutineRef::IsRunning() const { return _task && _task->alive && _task->generation == _generation; }

void RoutineRef::await_suspend(std::coroutine_handle<Routine::promise_type> awaiting) const noexcept
{
    Detail::RoutineTask& waiter = RoutineScheduler::Suspending(awaiting);
    _task->waiters.push_back({&waiter, ++waiter.waitNumber});
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept
{
    Detail::RoutineTask& t = RoutineScheduler::Suspending(h);
    RoutineScheduler& s = *t.scheduler;
    s._timed.push_back({&t, ++t.waitNumber, s._time.frameTime() + seconds, false});
}

void WaitForUnscaledSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept
{
    Detail::RoutineTask& t = RoutineScheduler::Suspending(h);
    RoutineScheduler& s = *t.scheduler;
    s._timed.push_back({&t, ++t.waitNumber, s._time.unscaledTime() + seconds, true});
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept
{
    Detail::RoutineTask& t = RoutineScheduler::Suspending(h);
    // The pointer refers to the WaitUntil object inside the suspended coroutine, so it may be
    // followed only while the wait number matches.
    t.scheduler->_conditions.push_back({&t, ++t.waitNumber, &condition});
}

RoutineScheduler::RoutineScheduler(const Time& time) : _time(time) {}

// The pool is shared by all schedulers, hence the comparison with this one.
RoutineScheduler::~RoutineScheduler()
{
    // Routines normally end with their owners; anything left is freed here without resuming it.
    for (Detail::RoutineTask& t : Pool().tasks)
        if (t.alive && t.scheduler == this && !t.running)
            End(t, false);
}

RoutineRef RoutineScheduler::Start(Component& owner, Routine routine)
{
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    Detail::RoutineTask& t = Pool().Allocate();
    t.scheduler = this;
    t.owner = &owner;
    t.root = t.leaf = h;
    t.alive = true;
    t.running = t.done = t.stopRequested = t.failed = false;
    t.waiters.clear();
    h.promise().task = &t;
    t.ownerPrev = nullptr;
    t.ownerNext = owner._routines;
    if (t.ownerNext)
        t.ownerNext->ownerPrev = &t;
    owner._routines = &t;
    ++_runningCount;
    // Taken before Resume, which may already end the routine and change the generation.
    RoutineRef ref(&t, t.generation);
    Resume(t);
    return ref;
}

void RoutineScheduler::Stop(RoutineRef routine)
{
    if (!routine.IsRunning())
        return;
    Detail::RoutineTask& t = *routine._task;
    if (t.running)
    {
        // It is on the stack: it ends when it next waits.
        t.stopRequested = true;
        // Done now rather than in End, so the task no longer points to an owner that may be gone
        // by then.
        Unlink(t);
        return;
    }
    t.scheduler->End(t, false);
}

void RoutineScheduler::StopAll(Component& owner)
{
    // Reads the list's head anew each time. Both branches unlink it, so the loop advances even if
    // ending a routine changes the list.
    while (Detail::RoutineTask* t = owner._routines)
    {
        if (t->running)
        {
            t->stopRequested = true;
            Unlink(*t);
        }
        else
            t->scheduler->End(*t, false);
    }
}

void RoutineScheduler::Unlink(Detail::RoutineTask& t)
{
    if (!t.owner)
        return;
    if (t.ownerPrev)
        t.ownerPrev->ownerNext = t.ownerNext;
    else
        t.owner->_routines = t.ownerNext;
    if (t.ownerNext)
        t.ownerNext->ownerPrev = t.ownerPrev;
    t.ownerPrev = t.ownerNext = nullptr;
    t.owner = nullptr;
}

void RoutineScheduler::End(Detail::RoutineTask& t, bool finished)
{
    if (!t.alive)
        return;
    // Cleared first, so a destructor that stops this routine again finds nothing to do.
    t.alive = false;
    ++t.waitNumber;
    ++t.generation;
    Unlink(t);
    // Moved out because the task returns to the pool below, and a resumed waiter may start a
    // routine that reuses it.
    std::vector<Detail::RoutineTask::Waiter> waiters = std::move(t.waiters);
    t.waiters.clear();
    Routine::Handle root = t.root;
    t.root = t.leaf = {};
    --_runningCount;
    // Destroying the frame runs the destructors of its locals (and of routines awaited inside it).
    root.destroy();
    Pool().Free(t);
    for (const auto& w : waiters)
    {
        Detail::RoutineTask& waiter = *w.task;
        // Skips waiters that were themselves stopped in the meantime.
        if (!waiter.alive || waiter.waitNumber != w.waitNumber)
            continue;
        if (finished && !waiter.running)
            waiter.scheduler->Resume(waiter);
        else
            waiter.scheduler->_nextFrame.push_back(NewWait(waiter));
    }
}

void RoutineScheduler::ResumeFrame()
{
    // Waits begun during this step are resumed from the next frame on.
    std::vector<TimedEntry> timed;
    std::vector<ConditionEntry> conditions;
    // The locals first take the empty spare buffers, then trade them for the current waits,
    // leaving _timed and _conditions empty to collect new ones.
    timed.swap(_timedProcessing);
    conditions.swap(_conditionsProcessing);
    timed.swap(_timed);
    conditions.swap(_conditions);

    ResumeAll(_nextFrame);

    for (const TimedEntry& e : timed)
    {
        // An outdated entry is dropped by not copying it back.
        if (e.task->waitNumber != e.waitNumber)
            continue;
        double now = e.unscaled ? _time.unscaledTime() : _time.frameTime();
        // The tolerance absorbs rounding: a wait until 2.5 ends at 2.4999999 instead of a frame
        // later.
        if (now + TimeTolerance >= e.until)
            Resume(*e.task);
        else
            _timed.push_back(e);
    }
    for (const ConditionEntry& e : conditions)
    {
        if (e.task->waitNumber != e.waitNumber)
            continue;
        bool met = (*e.condition)();
        // The condition may have ended the routine.
        if (e.task->waitNumber != e.waitNumber)
            continue;
        if (met)
            Resume(*e.task);
        else
            _conditions.push_back(e);
    }
    // Keep the buffers' capacity for the next frame.
    timed.clear();
    conditions.clear();
    _timedProcessing.swap(timed);
    _conditionsProcessing.swap(conditions);
}

} // namespace Engine
