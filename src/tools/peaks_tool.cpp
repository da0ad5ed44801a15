// Measures the peaks of a piece of music for the peak-timed triggers (ReadJsonFile) and writes them as a peaks
// file (a PeaksData record).
//
//   peaks_tool SOUND OUT.json [--dt S] [--prominent F] [--max-peaks N] [--cut-off HZ]
//
// The sound is decoded to one channel, passed through a one-pole low-pass filter at --cut-off Hz (0: none;
// 200 by default, which keeps the beat and drops the melody's detail) and reduced to a loudness envelope: the
// root mean square of each step of --dt seconds (0.02). A step whose loudness is a local maximum is a peak when
// its prominence (how far it rises above the higher of the lowest points between it and a louder step on either
// side) is at least --prominent (0.25) times the loudest step. At most --max-peaks (256) peaks are kept, the most
// prominent ones; each is placed at the loudest sample of its step. Exit 0 when the file was written, 1 when the
// sound cannot be decoded or the file cannot be written, 2 on bad arguments.
#include "engine/audio/AudioDecoder.h"
#include "engine/core/Files.h"
#include "engine/core/JsonRecord.h"
#include "triggers/PeaksData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace
{

int Usage()
{
    std::fputs("usage: peaks_tool SOUND OUT.json [--dt S] [--prominent F] [--max-peaks N] [--cut-off HZ]\n", stderr);
    return 2;
}

template <typename T> bool Parse(std::string_view text, T& out)
{
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && at == end;
}

struct Peak
{
    float time;
    float prominence;
};

std::vector<float> Measure(const Engine::DecodedAudio& audio, Oskelle::PeaksData& settings)
{
    std::vector<float> samples = audio.samples;
    if (settings.cut_off > 0)
    {
        const float a = 1 - float(std::exp(-2 * std::numbers::pi * settings.cut_off / audio.frequency));
        float y = 0;
        for (float& x : samples)
            x = y += a * (x - y);
    }
    const std::size_t step = std::max<std::size_t>(1, std::size_t(std::lround(settings.dt * audio.frequency)));
    std::vector<float> loudness;
    std::vector<std::size_t> loudestSample;
    for (std::size_t from = 0; from < samples.size(); from += step)
    {
        const std::size_t to = std::min(samples.size(), from + step);
        double sum = 0;
        std::size_t loudest = from;
        for (std::size_t i = from; i < to; ++i)
        {
            sum += double(samples[i]) * samples[i];
            if (std::abs(samples[i]) > std::abs(samples[loudest]))
                loudest = i;
        }
        loudness.push_back(float(std::sqrt(sum / double(to - from))));
        loudestSample.push_back(loudest);
    }
    const float top = loudness.empty() ? 0 : *std::max_element(loudness.begin(), loudness.end());
    std::vector<Peak> peaks;
    if (top <= 0)
        return {};
    const std::size_t n = loudness.size();
    for (std::size_t k = 0; k < n; ++k)
    {
        const float v = loudness[k];
        if ((k > 0 && loudness[k - 1] >= v) || (k + 1 < n && loudness[k + 1] > v))
            continue;
        float leftLow = v, rightLow = v;
        for (std::size_t j = k; j-- > 0 && loudness[j] <= v;)
            leftLow = std::min(leftLow, loudness[j]);
        for (std::size_t j = k + 1; j < n && loudness[j] <= v; ++j)
            rightLow = std::min(rightLow, loudness[j]);
        // At the ends of the sound the missing side is silence.
        if (k == 0)
            leftLow = 0;
        if (k + 1 == n)
            rightLow = 0;
        const float prominence = v - std::max(leftLow, rightLow);
        if (prominence >= settings.prominent * top && prominence > 0)
            peaks.push_back({float(double(loudestSample[k]) / audio.frequency), prominence});
    }
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.prominence > b.prominence; });
    if (settings.max_peaks >= 0 && peaks.size() > std::size_t(settings.max_peaks))
        peaks.resize(std::size_t(settings.max_peaks));
    std::vector<float> times;
    for (const Peak& p : peaks)
        times.push_back(std::round(p.time * 1000) / 1000);
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    Oskelle::PeaksData data{.dt = 0.02f, .prominent = 0.25f, .max_peaks = 256, .cut_off = 200};
    for (int i = 3; i < argc; i += 2)
    {
        const std::string_view option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const std::string_view value = argv[i + 1];
        bool ok = false;
        if (option == "--dt")
            ok = Parse(value, data.dt) && data.dt > 0;
        else if (option == "--prominent")
            ok = Parse(value, data.prominent) && data.prominent >= 0;
        else if (option == "--max-peaks")
            ok = Parse(value, data.max_peaks) && data.max_peaks >= 0;
        else if (option == "--cut-off")
            ok = Parse(value, data.cut_off) && data.cut_off >= 0;
        if (!ok)
            return Usage();
    }
    std::string error;
    std::optional<Engine::DecodedAudio> audio = Engine::DecodeAudio(argv[1], &error);
    if (!audio)
    {
        std::fprintf(stderr, "peaks_tool: %s\n", error.c_str());
        return 1;
    }
    data.duration = float(std::round(audio->Length() * 1000) / 1000);
    data.peaks = Measure(*audio, data);
    const std::filesystem::path out = argv[2];
    if (!Engine::Files::WriteText(out, Engine::JsonRecord::ToJson(data, 2) + "\n", &error))
    {
        std::fprintf(stderr, "peaks_tool: %s\n", error.c_str());
        return 1;
    }
    // The measurement can be made again at any time; no earlier version is kept beside it.
    std::error_code ec;
    std::filesystem::remove(Engine::Files::PreviousVersion(out), ec);
    std::printf("%s: %zu peaks in %.3f s\n", out.string().c_str(), data.peaks.size(), double(data.duration));
    return 0;
}
