#include "engine/core/Json.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

std::string Tool()
{
    return std::string(OSKELLE_BINARY_DIR) + "/peaks_tool";
}

struct Click
{
    double at;
    float loudness;
};

/// A mono 16-bit WAV of `seconds` at 22050 Hz: noise of `noiseLevel`, and at each click 8 ms of a full pulse.
void WriteClickTrack(const std::filesystem::path& file, double seconds, const std::vector<Click>& clicks,
                     float noiseLevel = 0.01f)
{
    const int rate = 22050;
    std::vector<std::int16_t> samples(std::size_t(seconds * rate));
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> faint(-noiseLevel, noiseLevel);
    for (std::int16_t& s : samples)
        s = std::int16_t(faint(noise) * 32767);
    for (const Click& c : clicks)
        for (std::size_t i = std::size_t(c.at * rate); i < std::size_t((c.at + 0.008) * rate) && i < samples.size(); ++i)
            samples[i] = std::int16_t(c.loudness * 32767);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class PeaksTool : public Testing::EngineTest
{
protected:
    std::filesystem::path track = data.File("clicks.wav");
    std::filesystem::path out = data.File("clicks.json");
    /// The peaks file the tool wrote with these options; fails the test when it did not.
    nlohmann::json Measure(const std::string& options = "")
    {
        Testing::ShellOutput run = Testing::Shell(Tool() + " " + track.string() + " " + out.string() + options);
        EXPECT_EQ(run.status, 0) << run.out;
        std::optional<nlohmann::json> doc = Engine::Json::Parse(Testing::ReadFile(out));
        EXPECT_TRUE(doc);
        return doc ? *doc : nlohmann::json::object();
    }
    static std::vector<float> Peaks(const nlohmann::json& doc) { return doc.at("peaks").get<std::vector<float>>(); }
};

// Clicks of different loudness over faint noise are found at their moments, within one step of the envelope; the
// file says how it was measured; the smallest allowed number of peaks keeps the loudest clicks, still in time order.
TEST_F(PeaksTool, FindsTheClicksOfAClickTrackAtTheirMoments)
{
    const std::vector<Click> clicks{{0.25, 0.9f}, {0.8, 0.5f}, {1.5, 0.7f}, {2.05, 0.95f}, {2.6, 0.6f}};
    WriteClickTrack(track, 3.0, clicks);
    const nlohmann::json doc = Measure();
    const std::vector<float> peaks = Peaks(doc);
    ASSERT_EQ(peaks.size(), clicks.size()) << doc.dump();
    for (std::size_t i = 0; i < clicks.size(); ++i)
        EXPECT_NEAR(peaks[i], clicks[i].at, 0.02) << i;
    EXPECT_NEAR(doc.at("duration").get<float>(), 3.0f, 1e-3);
    EXPECT_NEAR(doc.at("dt").get<float>(), 0.02f, 1e-6);
    EXPECT_EQ(doc.at("max_peaks").get<int>(), 256);
    EXPECT_EQ(doc.at("cut_off").get<int>(), 200);
    std::vector<std::string> keys;
    const nlohmann::ordered_json written = nlohmann::ordered_json::parse(Testing::ReadFile(out));
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    EXPECT_THAT(keys, ::testing::ElementsAre("duration", "dt", "prominent", "max_peaks", "cut_off", "peaks"))
        << "in the order the game's record reads them";

    const std::vector<float> loudest = Peaks(Measure(" --max-peaks 2 --dt 0.01"));
    ASSERT_EQ(loudest.size(), 2u);
    EXPECT_NEAR(loudest[0], 0.25, 0.01);
    EXPECT_NEAR(loudest[1], 2.05, 0.01);
}

// A higher prominence threshold keeps only the clicks that stand out that far; silence has no peaks.
TEST_F(PeaksTool, TheProminenceThresholdDropsTheQuieterClicksAndSilenceHasNone)
{
    WriteClickTrack(track, 2.0, {{0.5, 0.9f}, {1.0, 0.4f}, {1.5, 0.9f}});
    EXPECT_EQ(Peaks(Measure()).size(), 3u);
    EXPECT_EQ(Peaks(Measure(" --prominent 0.6")).size(), 2u);
    WriteClickTrack(track, 1.0, {}, 0);
    EXPECT_EQ(Peaks(Measure()).size(), 0u);
}

// A missing or undecodable sound exits 1 and writes nothing; wrong options exit 2.
TEST_F(PeaksTool, RefusesBadSoundsAndBadOptions)
{
    EXPECT_EQ(Testing::Shell(Tool() + " " + data.File("none.wav").string() + " " + out.string() + " 2>&1").status, 1);
    std::ofstream(track) << "not a sound";
    EXPECT_EQ(Testing::Shell(Tool() + " " + track.string() + " " + out.string() + " 2>&1").status, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    WriteClickTrack(track, 1.0, {{0.5, 0.9f}});
    EXPECT_EQ(Testing::Shell(Tool() + " " + track.string() + " " + out.string() + " --dt 0 2>&1").status, 2);
    EXPECT_EQ(Testing::Shell(Tool() + " " + track.string() + " " + out.string() + " --colour red 2>&1").status, 2);
    EXPECT_EQ(Testing::Shell(Tool() + " " + track.string() + " 2>&1").status, 2);
}

} // namespace
