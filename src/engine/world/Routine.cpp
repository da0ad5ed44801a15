/*
 * Runs coroutines as tasks of a process-wide pool and resumes them when what they wait for comes
 * about. Starting a routine hands its coroutine frame to a pooled task, links that task to its
 * owner and runs it up to its first wait. A new wait entry holds the task and a fresh wait number,
 * in a scheduler list or with the task being awaited; once the numbers differ the entry is stale
 * and is skipped. Ending a task raises its wait number and generation, destroys its frame, gives
 * back its slot and then wakes the tasks awaiting it.
 */
#include "engine/world/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Behaviour.h"

#include <deque>
#include <exception>

namespace Engine
{

namespace Detail
{
/// The part of a task's bookkeeping that the frame loop does not touch.
struct RoutineLinks
{
    Behaviour* owner = nullptr;
    RoutineTask* ownerPrev = nullptr;
    RoutineTask* ownerNext = nullptr;
    RoutineTask* nextFree = nullptr;
    // The outermost coroutine, while the task's leaf is the innermost. Ending the task destroys
    // this one, and the routines awaited inside it go with its locals.
    std::coroutine_handle<Routine::promise_type> root;
    struct Waiter
    {
        RoutineTask* task;
        std::uint32_t waitNumber;
    };
    std::vector<Waiter> waiters;
};
} // namespace Detail

namespace
{
using Task = Detail::RoutineTask;
using Links = Detail::RoutineLinks;

// The process-wide pool of routine tasks: never shrinks, so stale handles and entries stay checkable.
struct TaskPool
{
    // Growing a deque at its end leaves its elements in place, so task pointers held by entries
    // and RoutineRefs stay valid.
    std::deque<Task> tasks;
    std::deque<Links> links;
    Task* freeList = nullptr;

    Task& Allocate()
    {
        if (Task* t = freeList)
        {
            freeList = links[t->index].nextFree;
            links[t->index].nextFree = nullptr;
            return *t;
        }
        Task& t = tasks.emplace_back();
        // Both deques grow together, so the first task gets index 0 and its links are links[0].
        t.index = static_cast<std::uint32_t>(links.size());
        links.emplace_back();
        return t;
    }
    void Free(Task& t)
    {
        links[t.index].nextFree = freeList;
        freeList = &t;
    }
};

TaskPool& Tasks()
{
    static TaskPool pool;
    return pool;
}

Links& LinksOf(const Task& t) { return Tasks().links[t.index]; }

// In seconds: a wait until 2.5 is over at 2.4999995, so rounding in the summed frame times does
// not cost an extra frame.
constexpr double TimeTolerance = 1e-6;

} // namespace

Detail::RoutineTask* RoutineScheduler::FirstOf(const Behaviour& owner) { return owner._firstRoutine; }

void RoutineScheduler::SetFirst(Behaviour& owner, Task* first) { owner._firstRoutine = first; }

void* Routine::promise_type::operator new(std::size_t size)
{
    return Engine::Pool::Allocate(size, Engine::Pool::Arena::Routines);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept
{
    Engine::Pool::Free(frame, size, Engine::Pool::Arena::Routines);
}

Routine& Routine::operator=(Routine&& o) noexcept
{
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
    // The awaited routine runs as part of the awaiting one's task.
    _handle.promise().continuation = awaiting;
    // Returning the handle makes the awaited routine run at once in place of the awaiting one. The
    // task's leaf is only updated when the inner routine itself waits.
    return _handle;
}

void Routine::promise_type::unhandled_exception()
{
    std::string what = "unknown error";
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        what = e.what();
    }
    catch (...)
    {
    }
    Task* task = RoutineScheduler::current.Task();
    Behaviour* owner = task ? LinksOf(*task).owner : nullptr;
    std::string where = owner ? owner->gameObject().Path() : std::string("(no owner)");
    Log::Error("Routine on \"{}\" ended by an error: {}", where, what);
    // With Failed set, the final suspend does not go on with an awaiting routine, so an error in a
    // nested routine ends the whole task.
    if (task)
        task->flags |= Task::Failed;
}

bool Detail::RoutineTask::IsRunning() const
{
    // A routine that started or woke another is still on the stack: if A starts B, the chain is B,
    // then A, and both count as running.
    for (const CurrentRoutine* c = &RoutineScheduler::current; c; c = c->outer)
        if (c->Task() == this)
            return true;
    return false;
}

bool RoutineRef::await_ready() const noexcept
{
    return !IsRunning() && RoutineScheduler::MayGoOnAtOnce();
}

bool RoutineRef::IsRunning() const
{
    // The slot may serve another routine by now; its generation then differs from the one kept
    // here.
    return _task && _task->Has(Task::Alive) && _task->generation == _generation;
}

void RoutineRef::await_suspend(std::coroutine_handle<Routine::promise_type> awaiting) const noexcept
{
    if (!IsRunning())
    {
        // Ended already, but the waiter went on at once too often in this frame.
        RoutineScheduler::Wait<RoutineScheduler::NextFrame>(awaiting);
        return;
    }
    Task& waiter = RoutineScheduler::Suspending(awaiting);
    // Raising the number makes the waiter's earlier entries stale, and End compares the new one
    // before waking it.
    LinksOf(*_task).waiters.push_back({&waiter, ++waiter.waitNumber});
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
    // Only a pointer to the condition is kept. End raises the wait number before destroying the
    // frame, so an ended routine's entry is dropped before the pointer is followed.
    t.scheduler->_conditions.push_back({&t, ++t.waitNumber, &condition});
}

RoutineScheduler::RoutineScheduler(const Time& time) : _time(time) {}

bool RoutineScheduler::GoesOnTooOften()
{
    Task* task = current.Task();
    // Spun keeps the message to one per started routine; End clears it with the other flags.
    if (task && !task->Has(Task::Spun))
    {
        task->flags |= Task::Spun;
        Behaviour* owner = LinksOf(*task).owner;
        Log::Error("Routine on \"{}\" went on without waiting more than {} times in one frame; from now on it "
                   "waits for the next frame each time this happens",
                   owner ? owner->gameObject().Path() : std::string("(no owner)"), MaxAtOnce);
    }
    return false;
}

void RoutineScheduler::Append(Task& t, Step step)
{
    RoutineScheduler& s = *t.scheduler;
    std::vector<Entry>& list = step == PhysicsStep ? s._physicsStep : step == NextFrame ? s._nextFrame : s._endOfFrame;
    list.push_back(NewWait(t));
}

// The pool is shared by all schedulers, so only tasks of this one are ended.
RoutineScheduler::~RoutineScheduler()
{
    // Routines normally end with their owners; anything left is freed here without resuming it.
    for (Task& t : Tasks().tasks)
        if (t.Has(Task::Alive) && t.scheduler == this && !t.IsRunning())
            End(t, false);
}

RoutineRef RoutineScheduler::Start(Behaviour& owner, Routine routine)
{
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    Task& t = Tasks().Allocate();
    Links& l = LinksOf(t);
    t.scheduler = this;
    t.leaf = h;
    // The wait number and generation are not reset for a reused slot, which keeps entries and
    // references from its previous routine stale.
    t.flags = Task::Alive;
    l.owner = &owner;
    l.root = h;
    l.waiters.clear();
    l.ownerPrev = nullptr;
    l.ownerNext = FirstOf(owner);
    if (l.ownerNext)
        LinksOf(*l.ownerNext).ownerPrev = &t;
    SetFirst(owner, &t);
    ++_runningCount;
    // Made before the first resume: a routine that ends without waiting raises the generation, and
    // this reference then correctly reads as not running.
    RoutineRef ref(&t, t.generation);
    Resume(t);
    return ref;
}

void RoutineScheduler::RequestEnd(Task& t)
{
    if (t.IsRunning())
    {
        // It is on the stack: it ends when it next waits.
        t.flags |= Task::StopRequested;
        MarkEnded(&t, Task::StopRequested);
        // Taken off the list now, although it ends later, because StopAll loops until the owner's
        // list is empty.
        Unlink(t);
        return;
    }
    t.scheduler->End(t, false);
}

void RoutineScheduler::Stop(RoutineRef routine)
{
    if (routine.IsRunning())
        RequestEnd(*routine._task);
}

void RoutineScheduler::StopAll(Behaviour& owner)
{
    while (Task* t = FirstOf(owner))
        RequestEnd(*t);
}

void RoutineScheduler::Unlink(Task& t)
{
    Links& l = LinksOf(t);
    // A running task that was asked to stop was unlinked then, and End comes here a second time.
    if (!l.owner)
        return;
    if (l.ownerPrev)
        LinksOf(*l.ownerPrev).ownerNext = l.ownerNext;
    else
        SetFirst(*l.owner, l.ownerNext);
    if (l.ownerNext)
        LinksOf(*l.ownerNext).ownerPrev = l.ownerPrev;
    l.ownerPrev = l.ownerNext = nullptr;
    l.owner = nullptr;
}

void RoutineScheduler::End(Task& t, bool finished)
{
    if (!t.Has(Task::Alive))
        return;
    t.flags = 0;
    ++t.waitNumber;
    ++t.generation;
    ++endCount;
    Unlink(t);
    Links& l = LinksOf(t);
    // Moved out first, since the slot is freed before the waiters wake and a resumed waiter may
    // start a routine in it.
    std::vector<Links::Waiter> waiters = std::move(l.waiters);
    l.waiters.clear();
    Routine::Handle root = l.root;
    l.root = t.leaf = {};
    --_runningCount;
    // Destroying the frame runs the destructors of its locals (and of routines awaited inside it).
    root.destroy();
    Tasks().Free(t);
    for (const auto& w : waiters)
    {
        Task& waiter = *w.task;
        if (!waiter.Has(Task::Alive) || waiter.waitNumber != w.waitNumber)
            continue;
        // A waiter still on the stack cannot be resumed again here, so it is queued like those of
        // a stopped or failed routine.
        if (finished && !waiter.IsRunning())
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
    // The locals first take the empty spare buffers, then trade them for the filled lists. New
    // waits and those not yet due thus collect in the emptied members.
    timed.swap(_timedProcessing);
    conditions.swap(_conditionsProcessing);
    timed.swap(_timed);
    conditions.swap(_conditions);

    ResumeAll(_nextFrame, NextFrame, _nextFrameClean);

    for (const TimedEntry& e : timed)
    {
        // Not pushing a stale entry back is what removes it from the list.
        if (e.task->waitNumber != e.waitNumber)
            continue;
        double now = e.unscaled ? _time.unscaledTime() : _time.frameTime();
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
