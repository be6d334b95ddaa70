/*
 * Holds named clips and plays one at a time into a pose shared by them all. AddClip binds the
 * clip's tracks to pose slots up front; Play and Stop only change which entry is current and where
 * its time stands. Update does the work: it advances the current entry, collects the events passed
 * and writes the sampled tracks. Clips are referred to by their index in clips_, with -1 for none.
 */
#include "platform/animation/AnimationPlayer.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace rs {

void AnimationPlayer::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) {
        return;
    }
    if (name.empty()) {
        name = clip->Name();
    }
    Entry entry;
    entry.name = std::move(name);
    // One slot index per track, in track order, which Update relies on to pair them. Clips that
    // animate the same property of the same path share a slot.
    for (const ClipTrack& track : clip->Tracks()) {
        entry.trackBindings.push_back(pose_.Bind(track.path, track.property));
    }
    entry.clip = std::move(clip);
    const int existing = Find(entry.name);
    if (existing >= 0) {
        // Replacing in place keeps the indices of the other clips, and the default, valid. The new
        // entry starts at time 0 and speed 1, so a playing clip of that name is stopped.
        clips_[static_cast<size_t>(existing)] = std::move(entry);
        if (playing_ == existing) {
            playing_ = -1;
        }
    } else {
        clips_.push_back(std::move(entry));
    }
    if (default_ < 0) {
        default_ = 0;
    }
    // Room for the events of a usual update, so that reporting them need not allocate; more than
    // 16 still fit by growing.
    events_.reserve(16);
}

bool AnimationPlayer::SetDefaultClip(std::string_view name) {
    const int index = FindOrWarn(name);
    if (index >= 0) {
        default_ = index;
    }
    return index >= 0;
}

std::string_view AnimationPlayer::DefaultClip() const {
    return default_ >= 0 ? std::string_view(clips_[static_cast<size_t>(default_)].name) : std::string_view{};
}

int AnimationPlayer::Find(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimationPlayer::FindOrWarn(std::string_view name) const {
    const int index = Find(name);
    if (index < 0) {
        Log::Warning("Animation: no clip named \"" + std::string(name) + "\"");
    }
    return index;
}

bool AnimationPlayer::Play(std::string_view name) {
    int index = default_;
    if (!name.empty()) {
        index = FindOrWarn(name);
    } else if (index < 0) {
        Log::Warning("Animation: no default clip to play");
    }
    if (index < 0) {
        return false;
    }
    // The clip being left is rewound, but the new one starts at its own stored time, so a SetTime
    // before Play takes effect.
    if (playing_ != index) {
        if (playing_ >= 0) {
            clips_[static_cast<size_t>(playing_)].time = 0.0f;
        }
        playing_ = index;
        clips_[static_cast<size_t>(index)].justStarted = true;
    }
    return true;
}

// Rewinds clips that were not playing too, dropping any time set on them in advance.
void AnimationPlayer::Stop() {
    for (Entry& entry : clips_) {
        entry.time = 0.0f;
    }
    playing_ = -1;
}

bool AnimationPlayer::Stop(std::string_view name) {
    const int index = FindOrWarn(name);
    if (index < 0) {
        return false;
    }
    clips_[static_cast<size_t>(index)].time = 0.0f;
    if (playing_ == index) {
        playing_ = -1;
    }
    return true;
}

// An unknown name is simply not playing, so this gives no warning.
bool AnimationPlayer::IsPlaying(std::string_view name) const {
    return playing_ >= 0 && clips_[static_cast<size_t>(playing_)].name == name;
}

bool AnimationPlayer::SetTime(std::string_view name, float seconds) {
    const int index = FindOrWarn(name);
    if (index >= 0) {
        clips_[static_cast<size_t>(index)].time = std::max(seconds, 0.0f);
    }
    return index >= 0;
}

bool AnimationPlayer::SetSpeed(std::string_view name, float speed) {
    const int index = FindOrWarn(name);
    if (index >= 0) {
        // Clamped at zero, so time never runs backwards in Update.
        clips_[static_cast<size_t>(index)].speed = std::max(speed, 0.0f);
    }
    return index >= 0;
}

float AnimationPlayer::GetTime(std::string_view name) const {
    const int index = FindOrWarn(name);
    return index >= 0 ? clips_[static_cast<size_t>(index)].time : 0.0f;
}

float AnimationPlayer::GetSpeed(std::string_view name) const {
    const int index = FindOrWarn(name);
    return index >= 0 ? clips_[static_cast<size_t>(index)].speed : 0.0f;
}

void AnimationPlayer::Update(float dt) {
    // Cleared before the early return, so a stopped player does not hand out its last events and
    // pose again.
    events_.clear();
    pose_.ClearWritten();
    if (playing_ < 0) {
        return;
    }
    Entry& entry = clips_[static_cast<size_t>(playing_)];
    const AnimationClip& clip = *entry.clip;
    auto report = [this](const AnimationEvent& event) { events_.push_back(&event); };
    // Events at time 0 are reported in the first update after Play, and only when the clip starts
    // from its beginning; one started midway by SetTime skips them.
    if (entry.justStarted && entry.time == 0.0f) {
        for (const AnimationEvent& event : clip.Events()) {
            if (event.time <= 0.0f) {
                report(event);
            }
        }
    }
    entry.justStarted = false;
    const float previous = entry.time;
    entry.time += std::max(dt, 0.0f) * entry.speed;
    // Length 1, time 0.95 and dt 0.1 at speed 1 give 1.05: finished, with events collected from
    // 0.95 up to 1, not 1.05. Speed 0 is excluded so that a clip held at its end stays playing.
    const bool finished = !clip.IsLooping() && entry.time >= clip.Length() && entry.speed > 0.0f;
    clip.EventsCrossed(previous, finished ? clip.Length() : entry.time, report);

    // entry.time is not wrapped, so for a looping clip it, and GetTime, keep growing past the
    // length; only the sampling time is local.
    const float t = clip.LocalTime(entry.time);
    const std::vector<ClipTrack>& tracks = clip.Tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        pose_.Set(entry.trackBindings[i], AnimationClip::Evaluate(tracks[i], t));
    }
    if (finished) {
        // Done last: IsPlaying() is already false when this update returns, while Pose() and
        // Events() still hold the final frame.
        entry.time = 0.0f;
        playing_ = -1;
    }
}

} // namespace rs
