#pragma once

#include <cstdint>

namespace Engine
{

/// The world's clock. All times are in seconds. Scaled time is game time: it runs at `timeScale` times
/// the real rate and stands still at 0. The world advances the clock once at the start of every frame.
class Time
{
public:
    /// Scaled seconds since the last frame (inside a physics step: the fixed step).
    double deltaTime() const { return _inPhysicsStep ? _fixedDeltaTime : _deltaTime; }
    /// Scaled seconds per frame averaged over the last frames (each new frame weighs a fifth), for steady
    /// movement under an uneven frame rate; 0 in a frame in which scaled time stands still.
    double smoothDeltaTime() const { return _deltaTime > 0 ? _smoothDeltaTime : 0; }
    /// Real seconds since the last frame, not affected by the time scale.
    double unscaledDeltaTime() const { return _unscaledDeltaTime; }
    /// Scaled seconds since the world started (inside a physics step: the time of that step).
    double time() const { return _inPhysicsStep ? _fixedTime : _time; }
    double unscaledTime() const { return _unscaledTime; }
    /// Scaled time at the start of the current frame, also inside physics steps.
    double frameTime() const { return _time; }
    /// Scaled time of the last physics step.
    double fixedTime() const { return _fixedTime; }
    /// The physics step, 0.02 s by default.
    double fixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(double seconds);
    /// 1 is real time, 0 freezes scaled time (and with it physics steps and scaled waits).
    double timeScale() const { return _timeScale; }
    void SetTimeScale(double scale);
    /// Frames begun since the world started; the first frame is 1.
    std::int64_t frameCount() const { return _frameCount; }
    /// Frames per second the real-time loop paces itself to; 0 or less means as fast as possible.
    int targetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    /// A frame never advances scaled time by more than this (so a stall does not run a burst of physics steps).
    double maximumDeltaTime() const { return _maximumDeltaTime; }
    void SetMaximumDeltaTime(double seconds);
    /// When above 0, every frame takes exactly this many real seconds whatever the clock says (headless
    /// and test runs, so a run is deterministic). 0 uses the real clock.
    double fixedFrameDelta() const { return _fixedFrameDelta; }
    void SetFixedFrameDelta(double seconds) { _fixedFrameDelta = seconds > 0 ? seconds : 0; }
    bool inPhysicsStep() const { return _inPhysicsStep; }

private:
    friend class World;
    /// Starts a frame that took `realSeconds` of real time.
    void BeginFrame(double realSeconds);

    double _deltaTime = 0, _unscaledDeltaTime = 0, _smoothDeltaTime = 0;
    double _time = 0, _unscaledTime = 0, _fixedTime = 0;
    double _fixedDeltaTime = 0.02;
    double _timeScale = 1;
    double _maximumDeltaTime = 1.0 / 3.0;
    double _fixedFrameDelta = 0;
    double _physicsAccumulator = 0;
    std::int64_t _frameCount = 0;
    int _targetFrameRate = 60;
    bool _inPhysicsStep = false;
};

} // namespace Engine
