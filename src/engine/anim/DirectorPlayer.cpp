/*
 * Moves a playhead over a timeline and drives the bound objects from it. Play or Evaluate builds
 * the graph, whose track entries point into the timeline and hold the resolved bindings; Update
 * then hands a scaled delta to Step. Step moves the time, sets poses and active flags through
 * EvaluateAt, brings the sounds in line and sends the passed signals last, so receivers see the
 * objects already at the new time. Receivers may call back into the player: _generation tells Step
 * when one of them has stopped, restarted or replaced the playback. A stopped player is one that
 * is Paused and has no valid graph.
 */
#include "engine/anim/DirectorPlayer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

// Only silences the outputs; unlike Stop, it applies no post-playback state to activation tracks.
DirectorPlayer::~DirectorPlayer()
{
    StopAudio();
}

void DirectorPlayer::SetTimeline(std::shared_ptr<const TimelineAsset> timeline)
{
    if (timeline == _timeline)
        return;
    // Must run before the swap: the graph's entries point at tracks of the old timeline, and Stop
    // still reads their post-playback settings.
    Stop();
    _timeline = std::move(timeline);
    ++_generation;
    // Stop clamped the time to the old timeline's duration, so it is worked out again for the new
    // one.
    _time = std::min(_initialTime, duration());
}

// Compares addresses, not contents: an equal track of another timeline, or a copy of a track, does
// not count.
bool DirectorPlayer::Owns(const TimelineTrack& track) const
{
    if (!_timeline)
        return false;
    for (const TimelineTrack& t : _timeline->tracks)
        if (&t == &track)
            return true;
    return false;
}

bool DirectorPlayer::SetBinding(const TimelineTrack& track, std::shared_ptr<TimelineBinding> binding)
{
    if (!Owns(track))
    {
        Log::Error("PlayableDirector: the track {} is not part of the current timeline", track.ToString());
        return false;
    }
    if (!track.HasOutput())
    {
        Log::Error("PlayableDirector: the track {} takes no binding", track.ToString());
        return false;
    }
    if (binding)
    {
        // The binding is checked against the one interface its track type uses, so that Resolve's
        // cast later succeeds. A Range track has none, so fits stays false.
        TimelineBinding* b = binding.get();
        bool fits = false;
        switch (track.type)
        {
        case TimelineTrackType::Animation:
            fits = dynamic_cast<AnimationTarget*>(b);
            break;
        case TimelineTrackType::Activation:
            fits = dynamic_cast<ActivationTarget*>(b);
            break;
        case TimelineTrackType::Audio:
            fits = dynamic_cast<AudioTrackOutput*>(b);
            break;
        case TimelineTrackType::Signal:
            fits = dynamic_cast<SignalTrackOutput*>(b);
            break;
        case TimelineTrackType::Range:
            break;
        }
        if (!fits)
        {
            Log::Error("PlayableDirector: the track {} cannot be bound to that object", track.ToString());
            return false;
        }
    }
    // Entries are found by track address across all timelines ever bound, not just the current
    // one.
    auto it = std::find_if(_bindings.begin(), _bindings.end(), [&](const Binding& e) { return e.track == &track; });
    if (it == _bindings.end())
        _bindings.push_back({_timeline, &track, std::move(binding)});
    else
        it->binding = std::move(binding);
    // Drop entries that bind nothing, and with them the timelines only they kept alive.
    std::erase_if(_bindings, [](const Binding& e) { return !e.binding; });
    // A graph that is already built takes the change at once. The old object's sound is stopped
    // first, while t.binding still holds that object; Resolve then replaces the pointers and
    // forgets the playing clip, so the next step starts the sound on the new output.
    for (TrackState& t : _graph.tracks)
        if (t.track == &track)
        {
            if (t.audio && t.playingAudio >= 0)
                t.audio->StopClip();
            Resolve(t);
            if (t.activation && !t.activeBefore)
                t.activeBefore = t.activation->IsActive();
        }
    return true;
}

std::shared_ptr<TimelineBinding> DirectorPlayer::GetBinding(const TimelineTrack& track) const
{
    for (const Binding& e : _bindings)
        if (e.track == &track)
            return e.binding;
    return nullptr;
}

void DirectorPlayer::SetTime(double seconds)
{
    // Without a timeline the duration is 0, so the time becomes 0 whatever is asked.
    _time = std::clamp(seconds, 0.0, duration());
}

// Sets at most one interface pointer, the one of the track's type, even when the object implements
// several. The rest of the player tests these pointers instead of the type. An unbound track gets
// null in all of them and is passed over.
void DirectorPlayer::Resolve(TrackState& t)
{
    t.binding = GetBinding(*t.track);
    TimelineBinding* b = t.binding.get();
    t.animation = t.track->type == TimelineTrackType::Animation ? dynamic_cast<AnimationTarget*>(b) : nullptr;
    t.activation = t.track->type == TimelineTrackType::Activation ? dynamic_cast<ActivationTarget*>(b) : nullptr;
    t.audio = t.track->type == TimelineTrackType::Audio ? dynamic_cast<AudioTrackOutput*>(b) : nullptr;
    t.signals = t.track->type == TimelineTrackType::Signal ? dynamic_cast<SignalTrackOutput*>(b) : nullptr;
    t.playingAudio = -1;
}

void DirectorPlayer::Build()
{
    // The old entries are set aside to carry over activeBefore; root speed, emitted marks and
    // playing clips start afresh.
    std::vector<TrackState> old = std::move(_graph.tracks);
    _graph = Graph{.valid = true};
    for (const TimelineTrack& track : _timeline->tracks)
    {
        TrackState t{.track = &track};
        Resolve(t);
        // One map per clip, empty for a clip without animation, so that clipMaps[i] always belongs
        // to clips[i].
        for (const TimelineClip& c : track.clips)
            t.clipMaps.push_back(c.animation ? t.table.Map(*c.animation) : PropertyBindingTable::ClipMap{});
        if (track.curves)
            t.curvesMap = t.table.Map(*track.curves);
        t.emitted.assign(track.signals.size(), 0);
        // A rebuild during playback keeps what the objects were before it started.
        auto before = std::find_if(old.begin(), old.end(), [&](const TrackState& o) { return o.track == &track; });
        // By now the player may have switched the object itself, so reading its flag again would
        // make Revert restore the timeline's value instead of the original one.
        if (before != old.end())
            t.activeBefore = before->activeBefore;
        else if (t.activation)
            t.activeBefore = t.activation->IsActive();
        _graph.tracks.push_back(std::move(t));
    }
}

void DirectorPlayer::StopAudio()
{
    for (TrackState& t : _graph.tracks)
    {
        if (t.audio && t.playingAudio >= 0)
            t.audio->StopClip();
        // With -1 the next UpdateAudio takes the clip under the playhead as new and starts it at
        // the matching offset, which is how sounds come back after a pause.
        t.playingAudio = -1;
    }
}

void DirectorPlayer::DestroyGraph()
{
    StopAudio();
    _graph = Graph{};
}

void DirectorPlayer::Play()
{
    if (!_timeline)
    {
        Log::Warning("PlayableDirector: no timeline to play");
        return;
    }
    // A playing director is left alone, so a repeated Play neither restarts it nor ends a step
    // that is sending signals.
    if (_state == PlayState::Playing && _graph.valid)
        return;
    ++_generation;
    // No graph means a fresh start from the initial time, and _fresh lets the first step fire
    // signals lying exactly there. An existing graph, from a pause or an earlier Evaluate, is kept
    // and play goes on from the current time.
    if (!_graph.valid)
    {
        Build();
        _time = std::min(_initialTime, duration());
        _fresh = true;
    }
    _state = PlayState::Playing;
    // Shows the start pose right away; sounds and signals wait for the first Update.
    EvaluateAt(_time);
}

// Leaves _generation alone, so when a signal receiver pauses the player, the remaining signals of
// that step still go out.
void DirectorPlayer::Pause()
{
    _state = PlayState::Paused;
    StopAudio();
}

void DirectorPlayer::Resume()
{
    // With a graph only the state changes, and nothing is evaluated until the next Update.
    if (_graph.valid)
        _state = PlayState::Playing;
    else
        Play();
}

void DirectorPlayer::Stop()
{
    // Counted even without a graph, so a Step that is sending signals ends as soon as the receiver
    // that called this returns.
    ++_generation;
    if (_graph.valid)
        for (TrackState& t : _graph.tracks)
        {
            // Muted tracks are skipped here as in EvaluateAt: the timeline did not drive them, so
            // it does not settle them either.
            if (!t.activation || t.track->muted)
                continue;
            switch (t.track->postPlayback)
            {
            case ActivationPostPlayback::Active:
                t.activation->SetActive(true);
                break;
            case ActivationPostPlayback::Inactive:
                t.activation->SetActive(false);
                break;
            case ActivationPostPlayback::Revert:
                if (t.activeBefore)
                    t.activation->SetActive(*t.activeBefore);
                break;
            case ActivationPostPlayback::LeaveAsIs:
                break;
            }
        }
    // Comes after the loop above, which needs the track entries and their remembered flags.
    DestroyGraph();
    _state = PlayState::Paused;
    _fresh = false;
    _time = std::min(_initialTime, duration());
}

void DirectorPlayer::Evaluate()
{
    if (!_timeline)
        return;
    if (!_graph.valid)
        Build();
    EvaluateAt(_time);
}

void DirectorPlayer::RebuildGraph()
{
    if (!_timeline)
        return;
    // Build forgets which clips are playing, so their sounds have to be stopped while the old
    // entries still know them.
    StopAudio();
    Build();
}

void DirectorPlayer::SetRootSpeed(double speed)
{
    // Without a graph the call has no effect, and each Build sets the speed back to 1.
    if (_graph.valid)
        _graph.rootSpeed = speed;
}

void DirectorPlayer::Update(double deltaTime, double unscaledDeltaTime)
{
    if (!_enabled || _state != PlayState::Playing || !_graph.valid || _updateMode == DirectorUpdateMode::Manual)
        return;
    // Both DSPClock and UnscaledGameTime take the unscaled delta.
    double clock = _updateMode == DirectorUpdateMode::GameTime ? deltaTime : unscaledDeltaTime;
    Step(clock * _graph.rootSpeed);
}

void DirectorPlayer::Step(double delta)
{
    const double length = duration();
    const double from = _time;
    double to = from + delta;
    bool wrapped = false, ended = false;
    // The stretches of time this step passes, each (lo, hi], in order.
    struct Window
    {
        double lo, hi;
    };
    Window windows[2];
    int windowCount = 0;
    if (delta < 0)
        to = std::max(0.0, to); // backwards: no signals
    else if (to >= length)
    {
        if (_wrapMode == DirectorWrapMode::Loop && length > 0)
        {
            // A step longer than the whole timeline counts as one wrap.
            windows[windowCount++] = {from, length};
            // In a 10 second timeline, a step of 1 from 9.5 gives the windows (9.5, 10] and (-1,
            // 0.5] and ends at 0.5. The lower bound of -1 lets a signal at exactly 0 fire on each
            // pass.
            to = std::fmod(to, length);
            windows[windowCount++] = {-1, to}; // from 0, inclusive
            wrapped = true;
        }
        else
        {
            // While holding at the end, later steps give the empty window (length, length], so
            // signals at the very end do not fire again.
            windows[windowCount++] = {from, length};
            to = length;
            ended = _wrapMode == DirectorWrapMode::None;
        }
    }
    else
        windows[windowCount++] = {from, to};
    _time = to;
    EvaluateAt(_time);
    UpdateAudio(wrapped);

    // Signals are gathered first and sent afterwards, because a receiver may rebuild or destroy
    // the track entries being looped over. The shared pointer keeps a receiver alive even if an
    // earlier one unbinds it.
    struct Pending
    {
        std::shared_ptr<TimelineBinding> keep;
        SignalTrackOutput* receiver;
        const TimelineSignal* signal;
        const TimelineTrack* track;
        double at;
    };
    std::vector<Pending> pending;
    const bool fresh = _fresh;
    // Cleared even by a backwards step, which has no windows and so fires nothing.
    _fresh = false;
    for (int w = 0; w < windowCount; ++w)
    {
        size_t first = pending.size();
        for (TrackState& t : _graph.tracks)
        {
            if (!t.signals || t.track->muted)
                continue;
            const auto& signals = t.track->signals;
            for (size_t i = 0; i < signals.size(); ++i)
            {
                const TimelineSignal& s = signals[i];
                bool passed = s.time > windows[w].lo && s.time <= windows[w].hi;
                // The window leaves out its lower bound, so a start at 0 would miss a signal at 0.
                // When play starts at 5, a retroactive signal at 3 fires here as well.
                if (w == 0 && fresh && (s.time == from || (s.retroactive && s.time < from)))
                    passed = true;
                if (!passed || (s.emitOnce && t.emitted[i]))
                    continue;
                // Marked at once, so an emitOnce signal cannot fire in both windows of a wrapping
                // step. The marks last until the next Build, so looping does not clear them.
                t.emitted[i] = 1;
                pending.push_back({t.binding, t.signals, &s, t.track, s.time});
            }
        }
        // Sorts only this window's signals: after a wrap, one at 9.5 must stay ahead of one at
        // 0.5. Signals at equal times keep their track order.
        std::stable_sort(pending.begin() + first, pending.end(),
                         [](const Pending& a, const Pending& b) { return a.at < b.at; });
    }
    const unsigned generation = _generation;
    std::shared_ptr<const TimelineAsset> keepTimeline = _timeline; // the signals and tracks stay valid
    for (const Pending& p : pending)
    {
        p.receiver->OnSignal(*p.signal, *p.track);
        if (_generation != generation)
            return; // a receiver stopped, restarted or replaced the timeline
    }
    // Comes after the signals, so those at the very end still go out before the graph is
    // destroyed.
    if (ended)
        Stop();
}

void DirectorPlayer::EvaluateAt(double time)
{
    for (TrackState& t : _graph.tracks)
    {
        if (t.track->muted)
            continue;
        if (t.animation)
            EvaluateAnimation(t, time);
        else if (t.activation)
        {
            const auto& clips = t.track->clips;
            // The object is on only while some clip covers the time, so gaps between clips switch
            // it off.
            bool active =
                std::any_of(clips.begin(), clips.end(), [&](const TimelineClip& c) { return c.Covers(time); });
            t.activation->SetActive(active);
        }
    }
}

void DirectorPlayer::EvaluateAnimation(TrackState& t, double time)
{
    const TimelineTrack& track = *t.track;
    // The table spans the properties of the track's curves and all its clips, and the pose buffer
    // is reused from track to track.
    _pose.Reset(t.table.size());
    if (track.curves)
        _pose.AddClip(*track.curves, t.curvesMap, track.curves->LocalTime(time), 1);
    const auto& clips = track.clips;
    bool any = false;
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const TimelineClip& c = clips[i];
        if (!c.Covers(time) || !c.animation)
            continue;
        // Overlapping neighbours cross-fade over the overlap.
        float weight = 1;
        // With clips at 0 to 4 and 3 to 6, time 3.25 gives the second 0.25 / 1 = 0.25 here and the
        // first 0.75 / 1 = 0.75 below, so the two add up to 1. Only direct neighbours in the list
        // are compared, so this relies on clips being in start order.
        if (i > 0 && clips[i - 1].end() > c.start)
            weight *= static_cast<float>(std::clamp((time - c.start) / (clips[i - 1].end() - c.start), 0.0, 1.0));
        if (i + 1 < clips.size() && clips[i + 1].start < c.end())
            weight *= static_cast<float>(std::clamp((c.end() - time) / (c.end() - clips[i + 1].start), 0.0, 1.0));
        // At the very edge of an overlap the weight comes out as 0; the floor keeps it just above
        // that.
        _pose.AddClip(*c.animation, t.clipMaps[i], c.animation->LocalTime(c.LocalTime(time)), std::max(weight, 1e-6f));
        any = true;
    }
    if (!any && !clips.empty())
    {
        // Outside every clip: the last clip that ended before, or the first one when none did.
        const TimelineClip* c = nullptr;
        size_t index = 0;
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].end() <= time)
            {
                c = &clips[i];
                index = i;
            }
        // A gap between two clips is governed by the earlier clip's post mode; the pre mode counts
        // only before any clip has ended. In that case index is still 0, which matches the first
        // clip.
        ClipExtrapolation mode = c ? c->postExtrapolation : clips.front().preExtrapolation;
        if (!c)
            c = &clips.front();
        if (c->animation && mode != ClipExtrapolation::None)
        {
            // Modes other than Loop hold the clip's nearer edge.
            double at = time < c->start ? c->start : c->end();
            if (mode == ClipExtrapolation::Loop && c->duration > 0)
            {
                // For a clip at 2 lasting 3, time 9 gives fmod(7, 3) = 1 and so 3. Time 1 gives
                // -1, which is lifted to 2 and so 4: before its start the loop runs towards the
                // clip's beginning.
                double into = std::fmod(time - c->start, c->duration);
                at = c->start + (into < 0 ? into + c->duration : into);
            }
            _pose.AddClip(*c->animation, t.clipMaps[index], c->animation->LocalTime(c->LocalTime(at)), 1);
        }
    }
    _pose.Write(t.table, *t.animation);
}

void DirectorPlayer::UpdateAudio(bool restart)
{
    for (TrackState& t : _graph.tracks)
    {
        if (!t.audio || t.track->muted)
            continue;
        // After a wrap the same clip may lie under the playhead again; without this stop its index
        // would look unchanged and the sound would run on instead of starting over.
        if (restart && t.playingAudio >= 0)
        {
            t.audio->StopClip();
            t.playingAudio = -1;
        }
        int now = -1;
        const auto& clips = t.track->clips;
        // Where clips overlap, the last one in the list wins, since an output plays one clip at a
        // time.
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].Covers(_time))
                now = static_cast<int>(i);
        if (now == t.playingAudio)
            continue;
        if (t.playingAudio >= 0)
            t.audio->StopClip();
        t.playingAudio = now;
        // The offset is the playhead's place within the clip, so a step that lands in the middle
        // of a clip starts its sound there.
        if (now >= 0)
            t.audio->PlayClip(clips[now], clips[now].LocalTime(_time));
    }
}

} // namespace Engine
