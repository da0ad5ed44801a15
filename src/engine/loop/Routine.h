#pragma once

#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace Engine
{

class Component;
class RoutineScheduler;
class Time;

namespace Detail
{
struct RoutineTask;
}

/// A resumable routine: a C++20 coroutine returning Routine.
///
///     Engine::Routine Lamp::coBlink(int times)
///     {
///         for (int i = 0; i < times; ++i)
///         {
///             Toggle();
///             co_await Engine::WaitForSeconds{0.5};
///         }
///     }
///
/// A Routine value is a routine not yet started. Start it on a component (Component::StartRoutine), which
/// owns it from then on and ends it when its object is deactivated or destroyed; or co_await it from inside
/// another routine, which runs it there and goes on when it ends. Dropping a Routine that never started
/// frees it. Inside a routine, `this` and anything captured stay valid only as long as the owner lives,
/// which the owner guarantees by ending the routine first.
class Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    /// Whether this holds a routine (not started, or awaited and still running).
    bool IsValid() const { return bool(_handle); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

    /// Gives up the coroutine frame (the scheduler takes it over when the routine starts).
    Handle Release()
    {
        Handle h = _handle;
        _handle = {};
        return h;
    }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

/// A started routine: a handle that reads as not running once the routine ended or was stopped.
/// co_await it from another routine to go on when it ends (at once if it already has).
class RoutineRef
{
public:
    RoutineRef() = default;
    bool IsRunning() const;
    void Reset() { _task = nullptr; }
    bool operator==(const RoutineRef& o) const = default;

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> awaiting) const noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    RoutineRef(Detail::RoutineTask* task, std::uint32_t generation) : _task(task), _generation(generation) {}
    Detail::RoutineTask* _task = nullptr;
    std::uint32_t _generation = 0;
};

namespace Detail
{

/// The bookkeeping of one started routine. Tasks live in a process-wide pool and are never freed, so a
/// RoutineRef or a scheduler entry can always be checked against the generation and wait number.
struct RoutineTask
{
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::coroutine_handle<Routine::promise_type> root;
    /// The innermost coroutine: the one suspended on the current wait.
    std::coroutine_handle<Routine::promise_type> leaf;
    /// Changes when the task ends; RoutineRef compares it.
    std::uint32_t generation = 1;
    /// Changes with every wait and when the task ends; a scheduler entry with another number is stale.
    std::uint32_t waitNumber = 0;
    bool alive = false;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    bool failed = false;
    RoutineTask* ownerPrev = nullptr;
    RoutineTask* ownerNext = nullptr;
    RoutineTask* nextFree = nullptr;
    struct Waiter
    {
        RoutineTask* task;
        std::uint32_t waitNumber;
    };
    std::vector<Waiter> waiters;
};

} // namespace Detail

struct Routine::promise_type
{
    Detail::RoutineTask* task = nullptr;
    /// The routine that awaits this one, when it runs inside another.
    std::coroutine_handle<promise_type> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept
        {
            promise_type& p = h.promise();
            if (p.continuation && !p.task->failed && !p.task->stopRequested)
                return p.continuation;
            p.task->done = true;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

/// Resumes the routine at the next routine step of the frame (after the updates); a routine that waits
/// from inside that step is resumed in the next frame's.
struct WaitForNextFrame
{
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes the routine at the end of the current frame, after drawing (from inside that step: the next
/// frame's end).
struct WaitForEndOfFrame
{
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes the routine after the next physics step (and its contact reports). No step runs while the time
/// scale is 0, so neither does this.
struct WaitForPhysicsStep
{
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes the routine at the first routine step at which `seconds` of scaled time have passed since the
/// frame in which it began to wait (compared with a tolerance of a microsecond).
/// 0 or less goes on at once without waiting a frame. Stands still while the time scale is 0.
struct WaitForSeconds
{
    double seconds = 0;
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

/// As WaitForSeconds, in real (unscaled) seconds, so it keeps counting while the time scale is 0.
struct WaitForUnscaledSeconds
{
    double seconds = 0;
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

/// Tests `condition` in every frame routine step and resumes the routine when it is true.
/// Goes on at once when it is already true.
struct WaitUntil
{
    std::function<bool()> condition;
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

/// Runs the routines of one world: starts them, keeps their waits and resumes them at the points of the
/// frame the world calls. Main thread only.
class RoutineScheduler
{
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` on `owner` up to its first wait and returns a handle to it. Not running when the
    /// routine ended before its first wait or `routine` is empty.
    RoutineRef Start(Component& owner, Routine routine);
    /// Ends the routine; a routine that stops itself ends at its next wait.
    void Stop(RoutineRef routine);
    /// Ends every routine `owner` started (when it is deactivated, destroyed, or asked to).
    void StopAll(Component& owner);

    /// Frame points, called by the world in its frame order.
    void ResumePhysicsStep() { ResumeAll(_physicsStep); }
    void ResumeFrame();
    void ResumeEndOfFrame() { ResumeAll(_endOfFrame); }

    /// Routines started and not ended.
    std::size_t RunningCount() const { return _runningCount; }

private:
    friend struct WaitForNextFrame;
    friend struct WaitForEndOfFrame;
    friend struct WaitForPhysicsStep;
    friend struct WaitForSeconds;
    friend struct WaitForUnscaledSeconds;
    friend struct WaitUntil;
    friend class RoutineRef;
    friend struct Routine::promise_type;

    struct Entry
    {
        Detail::RoutineTask* task;
        std::uint32_t waitNumber;
    };
    struct TimedEntry
    {
        Detail::RoutineTask* task;
        std::uint32_t waitNumber;
        double until;
        bool unscaled;
    };
    struct ConditionEntry
    {
        Detail::RoutineTask* task;
        std::uint32_t waitNumber;
        const std::function<bool()>* condition;
    };

    static Detail::RoutineTask& Suspending(std::coroutine_handle<Routine::promise_type> h)
    {
        Detail::RoutineTask& t = *h.promise().task;
        t.leaf = h;
        return t;
    }
    static Entry NewWait(Detail::RoutineTask& t) { return {&t, ++t.waitNumber}; }

    void Resume(Detail::RoutineTask& task)
    {
        task.running = true;
        task.leaf.resume();
        task.running = false;
        if (task.done || task.stopRequested) [[unlikely]]
            End(task, !task.stopRequested && !task.failed);
    }
    void ResumeAll(std::vector<Entry>& list)
    {
        if (list.empty())
            return;
        _processing.swap(list);
        for (const Entry& e : _processing)
            if (e.task->waitNumber == e.waitNumber) [[likely]]
                Resume(*e.task);
        _processing.clear();
    }
    /// Frees the task's coroutines and wakes the routines waiting on it: at once when it finished by
    /// itself, at the next frame routine step when it was stopped.
    void End(Detail::RoutineTask& task, bool finished);
    void Unlink(Detail::RoutineTask& task);

    const Time& _time;
    std::vector<Entry> _nextFrame, _endOfFrame, _physicsStep, _processing;
    std::vector<TimedEntry> _timed, _timedProcessing;
    std::vector<ConditionEntry> _conditions, _conditionsProcessing;
    std::size_t _runningCount = 0;
};

inline void WaitForNextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept
{
    Detail::RoutineTask& t = RoutineScheduler::Suspending(h);
    t.scheduler->_nextFrame.push_back(RoutineScheduler::NewWait(t));
}
inline void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept
{
    Detail::RoutineTask& t = RoutineScheduler::Suspending(h);
    t.scheduler->_endOfFrame.push_back(RoutineScheduler::NewWait(t));
}
inline void WaitForPhysicsStep::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept
{
    Detail::RoutineTask& t = RoutineScheduler::Suspending(h);
    t.scheduler->_physicsStep.push_back(RoutineScheduler::NewWait(t));
}

} // namespace Engine
