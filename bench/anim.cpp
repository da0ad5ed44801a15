// One frame of 200 animated characters through Animator against evaluating the same curves by hand.
// Each character plays a two-state controller (6 curves and a sprite sequence a state, a cross-fade of 0.2 s
// between them every half second) into a target that only counts what it is given. The baseline evaluates the
// curves of the current clip and writes them straight to the same target, which is the least any player has
// to do; the paired benchmark reports the ratio of the two, the cost of the state machine, the blending and
// the reports.

#include "engine/anim/AnimatorPlayer.h"
#include "engine/anim/AssetReader.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace
{

constexpr int Characters = 200;
constexpr float Dt = 1.0f / 60.0f;

class CountingTarget : public Engine::AnimationTarget
{
public:
    double sum = 0;
    void SetFloat(const Engine::PropertyBinding&, float value) override { sum += value; }
    void SetSprite(const Engine::PropertyBinding&, std::string_view sprite) override { sum += sprite.size(); }
    std::optional<float> GetFloat(const Engine::PropertyBinding&) const override { return 0.0f; }
};

std::shared_ptr<const Engine::AnimatorController> Controller()
{
    auto clip = [](float scale)
    {
        nlohmann::json curves = nlohmann::json::array();
        for (const char* p : {"position.x", "position.y", "rotation.z", "scale.x", "scale.y", "color.a"})
            curves.push_back(
                {{"path", "Body"}, {"property", p}, {"keys", {{0, 0}, {0.25, scale}, {0.5, -scale}, {1, 0}}}});
        return nlohmann::json{
            {"loop", true},
            {"curves", curves},
            {"sprites",
             {{{"path", "Body"}, {"frameRate", 8}, {"frames", {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7"}}}}}};
    };
    nlohmann::json c = {{"parameters", {{{"name", "Walk"}, {"type", "flag"}}}},
                        {"layers",
                         {{{"states",
                            {{{"name", "Idle"},
                              {"clip", clip(1)},
                              {"transitions", {{{"to", "Walk"}, {"conditions", {"Walk"}}, {"duration", 0.2}}}}},
                             {{"name", "Walk"},
                              {"clip", clip(2)},
                              {"transitions", {{{"to", "Idle"}, {"conditions", {"!Walk"}}, {"duration", 0.2}}}}}}}}}}};
    return Engine::AnimatorController::FromJson(c, Engine::AssetReader("Animator controller", "bench"));
}

struct Crowd
{
    std::vector<Engine::AnimatorPlayer> animators{Characters};
    CountingTarget target;
    int frame = 0;

    explicit Crowd(const std::shared_ptr<const Engine::AnimatorController>& c)
    {
        for (auto& a : animators)
            a.SetController(c);
    }
    void Frame()
    {
        bool walk = (++frame / 30) % 2 == 1;
        for (auto& a : animators)
        {
            a.SetBool("Walk", walk);
            a.Update(Dt, target);
        }
    }
};

/// The same curves of the current state's clip, evaluated and written by hand.
struct HandWritten
{
    const Engine::AnimatorController& c;
    CountingTarget target;
    int frame = 0;
    double time = 0;

    void Frame()
    {
        ++frame;
        time += Dt;
        const Engine::AnimationClip& clip = *c.layers[0].states[(frame / 30) % 2].clip;
        for (int i = 0; i < Characters; ++i)
        {
            float t = clip.LocalTime(time);
            for (const auto& curve : clip.curves)
                target.SetFloat(curve.binding, curve.curve.Evaluate(t));
            target.SetSprite(clip.sprites[0].binding, *clip.sprites[0].At(t));
        }
    }
};

void BM_AnimatorCrowd(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Crowd crowd(Controller());
    for (auto _ : state)
        crowd.Frame();
    benchmark::DoNotOptimize(crowd.target.sum);
}

void BM_AnimatorRatio(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    auto controller = Controller();
    Crowd crowd(controller);
    HandWritten hand{*controller};
    using Clock = std::chrono::steady_clock;
    Clock::duration player{}, baseline{};
    for (auto _ : state)
    {
        auto t0 = Clock::now();
        crowd.Frame();
        auto t1 = Clock::now();
        hand.Frame();
        auto t2 = Clock::now();
        player += t1 - t0;
        baseline += t2 - t1;
    }
    benchmark::DoNotOptimize(crowd.target.sum + hand.target.sum);
    auto us = [&](Clock::duration d)
    { return std::chrono::duration<double, std::micro>(d).count() / double(state.iterations()); };
    state.counters["animator_frame_us"] = us(player);
    state.counters["baseline_frame_us"] = us(baseline);
    state.counters["ratio"] = us(player) / us(baseline);
}

} // namespace

BENCHMARK(BM_AnimatorCrowd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorRatio)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
