/*
 * Stands in for the objects that animation and timeline players drive, and keeps what it is told
 * so that tests can compare it. Values are stored under the text of their binding, while
 * activations, signals and audio calls are kept in order of arrival.
 */
#pragma once

#include "engine/anim/AnimationTarget.h"
#include "engine/anim/DirectorPlayer.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Testing
{

/// An animated object that records what the players write, by binding text ("Body.sprite", "<self>.position.x").
class RecordingTarget : public Engine::AnimationTarget
{
public:
    /// Values the object starts with, by binding text; what GetFloat reads.
    std::map<std::string, float> initial;
    // Holds only the last value per binding; `writes` also counts repeated ones. Writing never
    // changes `initial`, so GetFloat keeps returning the starting value.
    std::map<std::string, float> floats;
    std::map<std::string, std::string> sprites;
    int writes = 0;

    void SetFloat(const Engine::PropertyBinding& b, float value) override
    {
        floats[b.ToString()] = value;
        ++writes;
    }
    void SetSprite(const Engine::PropertyBinding& b, std::string_view sprite) override
    {
        sprites[b.ToString()] = std::string(sprite);
        ++writes;
    }
    std::optional<float> GetFloat(const Engine::PropertyBinding& b) const override
    {
        auto it = initial.find(b.ToString());
        return it == initial.end() ? std::nullopt : std::optional<float>(it->second);
    }
    float Float(const std::string& key) const
    {
        auto it = floats.find(key);
        // -999 marks a binding that was never written, which keeps it apart from a written 0.
        return it == floats.end() ? -999.0f : it->second;
    }
    std::string Sprite(const std::string& key) const
    {
        auto it = sprites.find(key);
        return it == sprites.end() ? "" : it->second;
    }
};

class RecordingActivation : public Engine::ActivationTarget
{
public:
    bool active = false;
    std::vector<bool> history;
    bool IsActive() const override { return active; }
    void SetActive(bool a) override
    {
        active = a;
        // Repeated calls with the same value are recorded too.
        history.push_back(a);
    }
};

class RecordingSignals : public Engine::SignalTrackOutput
{
public:
    std::vector<std::string> received;
    std::function<void(const Engine::TimelineSignal&)> onSignal;
    void OnSignal(const Engine::TimelineSignal& signal, const Engine::TimelineTrack&) override
    {
        // Recorded before the callback runs, so the callback already finds its signal in the list.
        received.push_back(signal.name);
        if (onSignal)
            onSignal(signal);
    }
};

class RecordingAudio : public Engine::AudioTrackOutput
{
public:
    std::vector<std::string> calls;
    void PlayClip(const Engine::TimelineClip& clip, double offset) override
    {
        // Cuts the offset to four characters without rounding: 1.5 becomes "1.50", 12.345 becomes
        // "12.3".
        calls.push_back(clip.audioClip + "@" + std::to_string(offset).substr(0, 4));
    }
    void StopClip() override { calls.push_back("stop"); }
};

} // namespace Testing
