// Frames of the shipped mail box screen ("MailBox", 1280 x 720 headless) while its request to the mail service
// hangs (a loopback listener that never answers, bounded at 15 s as shipped), against the same screen after its
// request was refused (nobody listens: it fails at once and the box shows the same mail). The request runs on a
// worker, so the frames cost the same; the counters give the mean and the longest frame in milliseconds, the last
// benchmark the ratio of the means.

#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "services/GlobalObject.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace
{

double hangingMean = 0, refusedMean = 0;

/// A loopback port that takes connections into its backlog and never answers.
struct SilentListener
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentListener()
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 16);
        socklen_t length = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
    }
    ~SilentListener() { close(fd); }
};

void Frames(benchmark::State& state, bool hanging, double* mean)
{
    Engine::Log::SetConsole(false);
    const auto folder = std::filesystem::temp_directory_path() / ("oskelle-bench-mail-" + std::to_string(getpid()));
    Engine::DataFolder::Set(folder);
    Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR);
    SilentListener silent;
    const int port = hanging ? silent.port : 9; // 9: nothing listens on the discard port of the loopback
    setenv("OSKELLE_MAIL_SERVER", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    {
        Engine::World world({.frameDelta = 1.0 / 60});
        Oskelle::InstallGame(world, {.media = {.headless = true, .width = 1280, .height = 720, .audio = false}});
        Oskelle::GlobalObject::Instance()->localizationManager->SetCurrentLanguage(Oskelle::LocalizationManager::SimpleChinese);
        world.scenes().LoadScene("MailBox");
        world.RunFrames(30);
        double longest = 0, total = 0;
        long frames = 0;
        for (auto _ : state)
        {
            const auto begin = std::chrono::steady_clock::now();
            world.Frame();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            longest = std::max(longest, ms);
            total += ms;
            ++frames;
        }
        state.counters["mean_ms"] = total / std::max(1L, frames);
        state.counters["longest_ms"] = longest;
        *mean = total / std::max(1L, frames);
    }
    unsetenv("OSKELLE_MAIL_SERVER");
    std::filesystem::remove_all(folder);
}

void MailBoxWaitingForAHangingService(benchmark::State& state)
{
    Frames(state, true, &hangingMean);
}
BENCHMARK(MailBoxWaitingForAHangingService)->Iterations(300)->Unit(benchmark::kMillisecond);

void MailBoxAfterARefusedRequest(benchmark::State& state)
{
    Frames(state, false, &refusedMean);
}
BENCHMARK(MailBoxAfterARefusedRequest)->Iterations(300)->Unit(benchmark::kMillisecond);

void Ratio(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(hangingMean);
    state.counters["waiting_over_refused"] = benchmark::Counter(refusedMean > 0 ? hangingMean / refusedMean : 0);
}
BENCHMARK(Ratio)->Iterations(1);

} // namespace
