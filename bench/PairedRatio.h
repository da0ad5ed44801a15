#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

/// Times `measured` and `baseline` alternately in every iteration, so both see the same machine load, and
/// reports their mean milliseconds as "<measuredName>_ms" and "<baselineName>_ms" and their ratio as "ratio".
template <typename Measured, typename Baseline>
void PairedRatio(benchmark::State& state, const std::string& measuredName, Measured&& measured,
                 const std::string& baselineName, Baseline&& baseline)
{
    using Clock = std::chrono::steady_clock;
    double measuredSeconds = 0, baselineSeconds = 0;
    for (auto _ : state)
    {
        auto t0 = Clock::now();
        measured();
        auto t1 = Clock::now();
        baseline();
        auto t2 = Clock::now();
        measuredSeconds += std::chrono::duration<double>(t1 - t0).count();
        baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters[measuredName + "_ms"] = measuredSeconds * 1000 / double(state.iterations());
    state.counters[baselineName + "_ms"] = baselineSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = baselineSeconds > 0 ? measuredSeconds / baselineSeconds : 0;
}
