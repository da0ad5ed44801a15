/*
 * These tests build animation clips from inline JSON and check what playback reads from them:
 * curve values, sprite frames, events and clip length. The Clip helper parses a text and hands it
 * to AnimationClip::FromJson, and each test then questions the finished clip at chosen times. The
 * first test needs no clip and evaluates bare curves instead. The last one feeds in bad entries
 * and compares the logged errors with what remains of the clip.
 */
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AssetReader.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

using Engine::AnimationClip;
using Engine::AnimationCurve;
using Engine::CurveInterpolation;
using Engine::Log;

namespace
{

// The text has to be valid JSON, since parse throws on a syntax error before FromJson sees
// anything. The name "inline" comes back in the error messages that the last test compares.
std::shared_ptr<const AnimationClip> Clip(const char* text)
{
    return AnimationClip::FromJson(nlohmann::json::parse(text), Engine::AssetReader("Animation clip", "inline"));
}

TEST(AnimationCurve, InterpolatesByItsModeAndHoldsOutsideItsKeys)
{
    // The keys are out of time order, so the expected values hold only if the curve sorts them: up
    // from 0 to 2 at time 1, then down to 0 at time 2.
    std::vector<Engine::Keyframe> keys = {{.time = 1, .value = 2}, {.time = 0, .value = 0}, {.time = 2, .value = 0}};
    struct Case
    {
        CurveInterpolation mode;
        float time, value;
    };
    // Linear at 0.25 is a quarter of the way from 0 to 2, so 0.5. Constant keeps the earlier key
    // right up to the next one: 0 at 0.99, 2 at exactly 1. Smooth at 0.25 follows 3t² - 2t³ =
    // 0.15625 of the rise of 2, which gives 0.3125.
    const Case cases[] = {
        {CurveInterpolation::Linear, -1, 0},          {CurveInterpolation::Linear, 0.25f, 0.5f},
        {CurveInterpolation::Linear, 1.5f, 1},        {CurveInterpolation::Linear, 5, 0},
        {CurveInterpolation::Constant, 0.99f, 0},     {CurveInterpolation::Constant, 1, 2},
        {CurveInterpolation::Smooth, 0.5f, 1}, // flat tangents: half-way up at half the time
        {CurveInterpolation::Smooth, 0.25f, 0.3125f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve(keys, c.mode);
        if (c.mode == CurveInterpolation::Smooth)
            curve.SmoothTangents();
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << static_cast<int>(c.mode) << " at " << c.time;
    }
    // A curve without keys yields 0.
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
}

TEST(AnimationClip, VectorCurvesSplitIntoComponentsAndFlagsStep)
{
    auto clip = Clip(R"({"curves": [
        {"path": "Arm", "property": "position", "keys": [[0, [1, 2, 3]], [2, [3, 2, 1]]]},
        {"property": "color", "interpolation": "smooth", "keys": [[0, [1, 1, 1, 1]], [1, [0, 0, 0, 0]]]},
        {"path": "Door", "component": "BoxCollider2D", "property": "enabled", "keys": [[0, true], [1, false]]}
    ]})");
    std::vector<std::string> names;
    for (const auto& c : clip->curves)
        names.push_back(c.binding.ToString());
    // Three position values and four colour values become one curve each, and with the flag that
    // makes eight. Index 3 is therefore color.r and index 7 the flag; the checks below depend on
    // this order.
    EXPECT_EQ(names, (std::vector<std::string>{"Arm.position.x", "Arm.position.y", "Arm.position.z", "<self>.color.r",
                                               "<self>.color.g", "<self>.color.b", "<self>.color.a",
                                               "Door:BoxCollider2D.enabled"}));
    // Time 1 lies halfway between the keys at 0 and 2, where x goes from 1 to 3 and z from 3 to 1,
    // so both read 2.
    EXPECT_FLOAT_EQ(clip->curves[0].curve.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(clip->curves[2].curve.Evaluate(1), 2);
    EXPECT_EQ(clip->curves[3].curve.interpolation(), CurveInterpolation::Smooth);
    EXPECT_EQ(clip->curves[7].binding.kind, Engine::PropertyKind::Flag);
    EXPECT_EQ(clip->curves[7].curve.Evaluate(0.9f), 1) << "flags switch at keys, never in between";
    EXPECT_FLOAT_EQ(clip->length, 2) << "the length defaults to the last key";
}

TEST(AnimationClip, SpriteFramesByRateOrByTime)
{
    auto clip = Clip(R"({"frameRate": 4, "loop": true, "sprites": [
        {"frames": ["a", "b", "c"]},
        {"path": "Eyes", "frames": [{"time": 0.5, "sprite": "open"}, {"time": 0, "sprite": "shut"}]}]})");
    // The frames of the first track start at 0, 0.25 and 0.5 s and the last one also lasts 0.25 s,
    // which gives 0.75.
    EXPECT_FLOAT_EQ(clip->length, 0.75f) << "three frames at 4 a second";
    const auto& body = clip->sprites[0];
    EXPECT_EQ(*body.At(0), "a");
    EXPECT_EQ(*body.At(0.3f), "b");
    // 0.8 s is 0.05 s into the second pass, where the first frame shows again.
    EXPECT_EQ(*body.At(clip->LocalTime(0.8)), "a") << "a looping clip wraps";
    // The frames of "Eyes" are listed latest first, yet "shut" holds from 0 until "open" takes
    // over at exactly 0.5.
    EXPECT_EQ(*clip->sprites[1].At(0.49f), "shut");
    EXPECT_EQ(*clip->sprites[1].At(0.5f), "open");
}

TEST(AnimationClip, EventsFireOncePerPassOverTheWindow)
{
    auto clip = Clip(R"({"length": 1, "loop": true, "events": [
        {"time": 0.5, "function": "Step", "string": "left"}, {"time": 0, "function": "Start"}]})");
    ASSERT_EQ(clip->events.size(), 2u);
    EXPECT_EQ(clip->events[0].functionName, "Start") << "sorted by time";
    // Collects the names in firing order. The end of the window always counts, while an event
    // exactly at its start counts only with includeFrom, so windows laid end to end don't fire an
    // event twice.
    auto fired = [&](double from, double to, bool includeFrom)
    {
        std::vector<std::string> names;
        clip->ForEachEvent(from, to, includeFrom,
                           [&](const Engine::AnimationEvent& e) { names.push_back(e.functionName); });
        return names;
    };
    EXPECT_EQ(fired(0, 0.5, true), (std::vector<std::string>{"Start", "Step"}));
    EXPECT_EQ(fired(0, 0.5, false), std::vector<std::string>{"Step"});
    // The Step at 0.5 is left out as the excluded start. The second pass then brings Start at 1.0
    // and Step at 1.5, both before 1.6.
    EXPECT_EQ(fired(0.5, 1.6, false), (std::vector<std::string>{"Start", "Step"})) << "across the wrap";
    EXPECT_EQ(fired(0.6, 0.9, false), std::vector<std::string>{});
}

TEST(AnimationClip, MalformedEntriesAreReportedAndLeftOut)
{
    // The capture has to exist before the clip is read, because the errors are logged while
    // FromJson runs.
    Engine::LogCapture log;
    Log::SetConsole(false);
    auto clip = Clip(R"({"curves": [{"property": "position.x", "keys": [[0, 1], [1, [1, 2]]]}, {"keys": [[0, 1]]},
        {"property": "scale.x", "interpolation": "bouncy", "keys": [[0, 1]]}],
        "events": [{"time": 1}], "loop": "yes"})");
    // All three curves draw a message, but one of them is still kept: an error inside a curve need
    // not cost the whole curve.
    EXPECT_EQ(clip->curves.size(), 1u);
    EXPECT_TRUE(clip->events.empty());
    EXPECT_FALSE(clip->loop);
    for (const char* text : {"Animation clip \"inline\": key 1 of curve 0 is malformed",
                             "Animation clip \"inline\": curve 1 needs a 'property' and a list of 'keys'",
                             "Animation clip \"inline\": curve 2 has an unknown interpolation 'bouncy'",
                             "Animation clip \"inline\": event 0 needs a 'function'",
                             "Animation clip \"inline\": 'loop' must be true or false"})
        EXPECT_TRUE(log.Has(Log::Level::Error, text)) << text;
}

} // namespace
