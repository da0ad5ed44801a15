#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine
{

class Behaviour;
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
/// A Routine value is a routine not yet started. Start it on a component (Behaviour::StartRoutine), which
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
    /// Whether it names a routine (running or not) since it was made or last Reset.
    bool IsSet() const { return _task != nullptr; }
    void Reset()
    {
        _task = nullptr;
        _generation = 0;
    }
    bool operator==(const RoutineRef& o) const = default;

    bool await_ready() const noexcept;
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

/// What the frame loop needs of one started routine, kept small and together so that resuming many
/// routines walks memory in order. Tasks live in a process-wide pool and are never freed, so a RoutineRef
/// or a scheduler entry can always be checked against the generation and wait number. The rest of a
/// task's bookkeeping (owner, waiters) lives beside the pool (RoutineLinks in Routine.cpp).
struct alignas(32) RoutineTask
{
    enum Flag : std::uint8_t
    {
        Alive = 1,
        /// It went on without waiting too often in one frame, which was logged.
        Spun = 2,
        Done = 4,
        StopRequested = 8,
        Failed = 16,
    };

    RoutineScheduler* scheduler = nullptr;
    /// The innermost coroutine: the one suspended on the current wait.
    std::coroutine_handle<Routine::promise_type> leaf;
    /// Changes with every wait and when the task ends; a scheduler entry with another number is stale.
    std::uint32_t waitNumber = 0;
    /// Changes when the task ends; RoutineRef compares it.
    std::uint32_t generation = 1;
    /// Of the task in the pool.
    std::uint32_t index = 0;
    std::uint8_t flags = 0;

    bool Has(Flag f) const { return (flags & f) != 0; }
    /// Whether its code is on the stack (being resumed, or waiting for a routine it resumed to return).
    bool IsRunning() const;
};

/// A routine waiting for a step of the frame: the coroutine to resume, checked against the task's wait
/// number.
struct StepEntry
{
    RoutineTask* task;
    std::coroutine_handle<Routine::promise_type> leaf;
    std::uint32_t waitNumber;
};

/// The routine whose code runs: its task (a direct resume) or its entry (a step resuming it), and the
/// step of the frame (0 for a direct resume).
struct CurrentRoutine
{
    enum State : std::uint8_t
    {
        /// It waited again for the step that is resuming it.
        Rearmed = 1,
        Done = RoutineTask::Done,
        StopRequested = RoutineTask::StopRequested,
    };
    RoutineTask* task = nullptr;
    StepEntry* entry = nullptr;
    std::uint8_t step = 0;
    std::uint8_t state = 0;
    /// The resume this one runs inside of (a routine that started or woke another).
    CurrentRoutine* outer = nullptr;
    /// Waits and awaited routines that went on at once during this resume.
    std::uint32_t atOnce = 0;

    RoutineTask* Task() const { return entry ? entry->task : task; }
};

} // namespace Detail

/// The promise holds only what the coroutine itself needs; which task it belongs to is known to the
/// scheduler while it runs (RoutineScheduler's current), which keeps frames small.
struct Routine::promise_type
{
    /// The routine that awaits this one, when it runs inside another.
    std::coroutine_handle<promise_type> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        inline std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    /// Frames come from the small-block pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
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
/// 0 or less goes on at once without waiting a frame (but see RoutineScheduler::MaxAtOnce). Stands still while
/// the time scale is 0.
struct WaitForSeconds
{
    double seconds = 0;
    inline bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

/// As WaitForSeconds, in real (unscaled) seconds, so it keeps counting while the time scale is 0.
struct WaitForUnscaledSeconds
{
    double seconds = 0;
    inline bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

/// Tests `condition` in every frame routine step and resumes the routine when it is true.
/// Goes on at once when it is already true.
struct WaitUntil
{
    std::function<bool()> condition;
    inline bool await_ready() const;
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
    RoutineRef Start(Behaviour& owner, Routine routine);
    /// Ends the routine; a routine that stops itself ends at its next wait.
    void Stop(RoutineRef routine);
    /// Ends every routine `owner` started (when it is deactivated, destroyed, or asked to).
    static void StopAll(Behaviour& owner);

    /// Frame points, called by the world in its frame order.
    void ResumePhysicsStep() { ResumeAll(_physicsStep, PhysicsStep, _physicsStepClean); }
    void ResumeFrame();
    void ResumeEndOfFrame() { ResumeAll(_endOfFrame, EndOfFrame, _endOfFrameClean); }

    /// Routines started and not ended.
    std::size_t RunningCount() const { return _runningCount; }

    /// How often one resume of a routine may go on at once (a wait of 0 seconds, a condition already true, an
    /// awaited routine that ended without waiting); past that it waits for the next frame, and the first time
    /// this happens to a routine it is logged. A loop over such waits so cannot hold a frame forever.
    static constexpr std::uint32_t MaxAtOnce = 10000;
    /// Whether the routine being resumed may go on at once once more.
    static bool MayGoOnAtOnce()
    {
        if (++current.atOnce <= MaxAtOnce) [[likely]]
            return true;
        return GoesOnTooOften();
    }

private:
    friend struct WaitForNextFrame;
    friend struct WaitForEndOfFrame;
    friend struct WaitForPhysicsStep;
    friend struct WaitForSeconds;
    friend struct WaitForUnscaledSeconds;
    friend struct WaitUntil;
    friend class RoutineRef;
    friend struct Routine::promise_type;
    friend struct Routine::promise_type::FinalAwaiter;

    using Entry = Detail::StepEntry;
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
        Detail::RoutineTask& t = *current.Task();
        t.leaf = h;
        return t;
    }
    static Entry NewWait(Detail::RoutineTask& t) { return {&t, t.leaf, ++t.waitNumber}; }

    void Resume(Detail::RoutineTask& task)
    {
        using T = Detail::RoutineTask;
        Current outer = current;
        current = {&task, nullptr, NoStep, 0, &outer};
        task.leaf.resume();
        current = outer;
        if (task.flags & (T::Done | T::StopRequested)) [[unlikely]]
            End(task, !(task.flags & (T::StopRequested | T::Failed)));
    }
    enum Step : std::uint8_t
    {
        NoStep = 0,
        PhysicsStep = 1,
        NextFrame = 2,
        EndOfFrame = 3,
    };
    using Current = Detail::CurrentRoutine;
    /// What is being resumed. Every resume goes through Resume or ResumeAll, which set it and put back the
    /// one before.
    static inline Current current;
    friend struct Detail::RoutineTask;
    /// Counts every routine that ended, in any world. Entries of a list can only go stale when a routine
    /// ends, so a step whose list has seen no end since it was last known clean skips the checks.
    static inline std::uint64_t endCount = 0;
    static constexpr std::uint64_t unclean = ~std::uint64_t(0);
    /// Notes on the resumes running `task` that it finished or was asked to stop.
    static void MarkEnded(Detail::RoutineTask* task, std::uint8_t how)
    {
        for (Current* c = &current; c; c = c->outer)
            if (c->Task() == task)
            {
                c->state |= how;
                return;
            }
    }

    /// Registers a wait for step K. A routine that this very step is resuming keeps its entry instead, so a
    /// routine that waits frame after frame costs no appends and no writes.
    template <Step K> static void Wait(std::coroutine_handle<Routine::promise_type> h)
    {
        if (current.step == K) [[likely]]
        {
            if (current.entry->leaf != h) [[unlikely]]
                current.entry->leaf = h;
            current.state |= Current::Rearmed;
        }
        else
        {
            Detail::RoutineTask& t = *current.Task();
            t.leaf = h;
            Append(t, K);
        }
    }
    /// Adds a wait entry for step `step` (out of line: the uncommon path of Wait).
    static void Append(Detail::RoutineTask& t, Step step);
    /// Logs, once per routine, that it went on at once too often; always false.
    static bool GoesOnTooOften();

    /// Resumes every routine waiting on `list`; those that wait on it again are resumed in its next round.
    /// `cleanAt` is the end count at which every entry of the list was known to be live.
    void ResumeAll(std::vector<Entry>& list, Step step, std::uint64_t& cleanAt)
    {
        using T = Detail::RoutineTask;
        if (list.empty())
            return;
        // Waits begun during the step go to `list`, now empty; the entries being resumed are here.
        _processing.swap(list);
        Entry* const begin = _processing.data();
        Entry* const end = begin + _processing.size();
        // Entries that stay move down over those that leave, once one has left.
        Entry* out = begin;
        bool compact = false;
        const std::uint64_t roundStart = endCount;
        Current outer = current;
        current = {nullptr, nullptr, step, 0, &outer};
        for (Entry* e = begin; e != end; ++e)
        {
            if (endCount != cleanAt && e->task->waitNumber != e->waitNumber) [[unlikely]]
            {
                compact = true;
                continue;
            }
            current.entry = e;
            current.state = 0;
            current.atOnce = 0;
            e->leaf.resume();
            const std::uint8_t state = current.state;
            if (state == Current::Rearmed) [[likely]]
            {
                if (compact) [[unlikely]]
                {
                    // Field by field: a whole-struct copy goes through the stack and stalls on it.
                    out->task = e->task;
                    out->leaf = e->leaf;
                    out->waitNumber = e->waitNumber;
                }
                ++out;
                continue;
            }
            compact = true;
            current.entry = nullptr;
            if (state & (Current::Done | Current::StopRequested))
                End(*e->task, !(e->task->flags & (T::StopRequested | T::Failed)));
        }
        current = outer;
        cleanAt = endCount == roundStart ? endCount : unclean;
        _processing.resize(static_cast<std::size_t>(out - begin));
        _processing.insert(_processing.end(), list.begin(), list.end());
        list.swap(_processing);
        _processing.clear();
    }
    /// Frees the task's coroutines and wakes the routines waiting on it: at once when it finished by
    /// itself, at the next frame routine step when it was stopped.
    void End(Detail::RoutineTask& task, bool finished);
    static Detail::RoutineTask* FirstOf(const Behaviour& owner);
    static void SetFirst(Behaviour& owner, Detail::RoutineTask* first);
    /// Takes the task off its owner's list (it keeps running until it ends).
    static void Unlink(Detail::RoutineTask& task);
    /// Asks a task to end: at once, or at its next wait when it is running.
    static void RequestEnd(Detail::RoutineTask& task);

    const Time& _time;
    std::vector<Entry> _nextFrame, _endOfFrame, _physicsStep, _processing;
    std::uint64_t _nextFrameClean = 0, _endOfFrameClean = 0, _physicsStepClean = 0;
    std::vector<TimedEntry> _timed, _timedProcessing;
    std::vector<ConditionEntry> _conditions, _conditionsProcessing;
    std::size_t _runningCount = 0;
};

inline std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept
{
    promise_type& p = h.promise();
    using T = Detail::RoutineTask;
    T* task = RoutineScheduler::current.Task();
    if (p.continuation && !(task->flags & (T::Failed | T::StopRequested)))
    {
        if (RoutineScheduler::MayGoOnAtOnce()) [[likely]]
            return p.continuation;
        RoutineScheduler::Wait<RoutineScheduler::NextFrame>(p.continuation);
        return std::noop_coroutine();
    }
    task->flags |= T::Done;
    RoutineScheduler::MarkEnded(task, T::Done);
    return std::noop_coroutine();
}

inline bool WaitForSeconds::await_ready() const noexcept
{
    return seconds <= 0 && RoutineScheduler::MayGoOnAtOnce();
}
inline bool WaitForUnscaledSeconds::await_ready() const noexcept
{
    return seconds <= 0 && RoutineScheduler::MayGoOnAtOnce();
}
inline bool WaitUntil::await_ready() const
{
    return (!condition || condition()) && RoutineScheduler::MayGoOnAtOnce();
}

inline void WaitForNextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept
{
    RoutineScheduler::Wait<RoutineScheduler::NextFrame>(h);
}
inline void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept
{
    RoutineScheduler::Wait<RoutineScheduler::EndOfFrame>(h);
}
inline void WaitForPhysicsStep::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept
{
    RoutineScheduler::Wait<RoutineScheduler::PhysicsStep>(h);
}

} // namespace Engine
