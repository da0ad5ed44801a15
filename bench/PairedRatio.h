#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <type_traits>

/// Calls `f` and hands back what it returns (0 for nothing), so that the caller decides when it is freed.
template <typename F>
auto PairedRatioKeep(F& f)
{
    if constexpr (std::is_void_v<decltype(f())>)
        return f(), 0;
    else
        return f();
}

/// Times `measured` and `baseline` alternately in every iteration, so both see the same machine load, and
/// reports their mean milliseconds as "<measuredName>_ms" and "<baselineName>_ms" and their ratio as "ratio".
/// What either returns (a parsed document, say) is freed outside the timed spans.
template <typename Measured, typename Baseline>
void PairedRatio(benchmark::State& state, const std::string& measuredName, Measured&& measured,
                 const std::string& baselineName, Baseline&& baseline)
{
    using Clock = std::chrono::steady_clock;
    double measuredSeconds = 0, baselineSeconds = 0;
    for (auto _ : state)
    {
        // Each result is freed before the other call is timed, so that both find the same free memory.
        auto timed = [](auto& f)
        {
            auto t0 = Clock::now();
            auto result = PairedRatioKeep(f);
            auto t1 = Clock::now();
            benchmark::DoNotOptimize(result);
            return std::chrono::duration<double>(t1 - t0).count();
        };
        measuredSeconds += timed(measured);
        baselineSeconds += timed(baseline);
    }
    state.counters[measuredName + "_ms"] = measuredSeconds * 1000 / double(state.iterations());
    state.counters[baselineName + "_ms"] = baselineSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = baselineSeconds > 0 ? measuredSeconds / baselineSeconds : 0;
}
