/*
 * Keeps a fixed table of voices, one per mixer channel and a last one for music, and passes
 * changes on to SDL_mixer while attached. The table decides what is playing: Play fills a slot,
 * Advance moves the clocks and ends or wraps voices, and Halt frees a slot, all without asking the
 * mixer. A handle holds a slot and its generation, so it stops matching once its voice has ended.
 * Detached, the same bookkeeping runs in silence.
 */
#include "platform/audio/AudioChannels.h"

#include "platform/os/AudioDevice.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <utility>

namespace rs {

AudioChannels::~AudioChannels() {
    Detach();
}

void AudioChannels::Attach() {
    StopAll();
    Mix_AllocateChannels(kChannelCount);
    attached_ = true;
}

void AudioChannels::Detach() {
    // Must come before the flag is cleared, since Halt stops channels and frees the music only
    // while attached.
    StopAll();
    attached_ = false;
}

AudioVoice AudioChannels::HandleOf(std::size_t slot) const {
    // The low byte is the slot plus one and the bits above it are the generation: slot 0 in
    // generation 1 gives 257. A low byte of 0 names no voice.
    return AudioVoice{(voices_[slot].generation << 8) | static_cast<std::uint32_t>(slot + 1)};
}

AudioChannels::Voice* AudioChannels::Find(AudioVoice voice) {
    return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

const AudioChannels::Voice* AudioChannels::Find(AudioVoice voice) const {
    const std::size_t slot = (voice.id & 0xFF);
    if (slot == 0 || slot > voices_.size()) {
        return nullptr;
    }
    const Voice& v = voices_[slot - 1];
    return v.active && v.generation == (voice.id >> 8) ? &v : nullptr;
}

// The mixer is stopped before the clip is released, because it may still be reading the clip's
// data.
void AudioChannels::Halt(std::size_t slot) {
    Voice& v = voices_[slot];
    if (attached_) {
        if (slot == kMusicSlot) {
            if (music_ != nullptr) {
                Mix_HaltMusic();
                Mix_FreeMusic(music_);
                music_ = nullptr;
            }
        } else {
            Mix_HaltChannel(static_cast<int>(slot));
            // Angle 0 and distance 0 remove the position effect, so the next sound on this channel
            // does not inherit it.
            Mix_SetPosition(static_cast<int>(slot), 0, 0);
        }
    }
    // Only the end of an active voice raises the generation, which makes the handles given out for
    // it stale.
    if (v.active) {
        ++v.generation;
    }
    v.active = false;
    v.clip.reset();
}

void AudioChannels::ApplyVolume(std::size_t slot) {
    if (!attached_) {
        return;
    }
    const float music = slot == kMusicSlot ? musicVolume_ : 1.0f;
    // The factors multiply: a voice at 0.5 under a master volume of 0.5 gives a quarter of
    // MIX_MAX_VOLUME, which is 32 of 128.
    const int level =
        static_cast<int>(std::lround(voices_[slot].volume * masterVolume_ * music * MIX_MAX_VOLUME));
    if (slot == kMusicSlot) {
        Mix_VolumeMusic(level);
    } else {
        Mix_Volume(static_cast<int>(slot), level);
    }
}

void AudioChannels::Start(std::size_t slot) {
    Voice& v = voices_[slot];
    v.elapsed = 0.0;
    v.startedLooping = v.loop;
    if (!attached_) {
        return;
    }
    ApplyVolume(slot);
    if (slot == kMusicSlot) {
        const auto& encoded = v.clip->Encoded();
        // The stream reads the clip's bytes in place, so the voice must hold the clip while it
        // plays. The 1 passed to the loader makes SDL_mixer close `rw`. If loading fails, the
        // voice still runs on the clock without sound.
        SDL_RWops* rw = SDL_RWFromConstMem(encoded->data(), static_cast<int>(encoded->size()));
        music_ = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (music_ != nullptr) {
            Mix_PlayMusic(music_, v.loop ? -1 : 1);
        }
    } else {
        // The count here is of extra repeats, so 0 plays once, where Mix_PlayMusic takes 1 for a
        // single pass.
        Mix_PlayChannel(static_cast<int>(slot), v.clip->Chunk(v.variant), v.loop ? -1 : 0);
    }
}

AudioVoice AudioChannels::Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume, int variant) {
    if (!clip || !clip->IsValid()) {
        return {};
    }
    if (variant < 0 || variant >= clip->VariantCount()) {
        variant = 0;
    }
    // Advance takes remainders by the length, so a clip without length must not become a voice.
    if (clip->Length(variant) <= 0.0f) {
        return {};
    }
    std::size_t slot = kMusicSlot;
    if (!clip->IsMusic()) {
        slot = 0;
        // The first free slot wins. When all are busy the smallest start order does: among orders
        // 5, 3 and 9 the voice with 3 is cut off.
        for (std::size_t i = 0; i < kMusicSlot; ++i) {
            if (!voices_[i].active) {
                slot = i;
                break;
            }
            if (voices_[i].startOrder < voices_[slot].startOrder) {
                slot = i;
            }
        }
    }
    // Ends the slot's former voice first, so the handle returned below carries a new generation if
    // one was playing.
    Halt(slot);
    Voice& v = voices_[slot];
    v.clip = std::move(clip);
    v.loop = loop;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.variant = variant;
    v.startOrder = nextStartOrder_++;
    v.active = true;
    Start(slot);
    return HandleOf(slot);
}

void AudioChannels::Stop(AudioVoice voice) {
    if (Find(voice) != nullptr) {
        Halt((voice.id & 0xFF) - 1);
    }
}

void AudioChannels::StopAll() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Halt(i);
    }
}

int AudioChannels::Variant(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->variant : -1;
}

bool AudioChannels::IsPlaying(AudioVoice voice) const {
    return Find(voice) != nullptr;
}

void AudioChannels::SetVolume(AudioVoice voice, float volume) {
    if (Voice* v = Find(voice)) {
        v->volume = std::clamp(volume, 0.0f, 1.0f);
        ApplyVolume((voice.id & 0xFF) - 1);
    }
}

void AudioChannels::SetLoop(AudioVoice voice, bool loop) {
    if (Voice* v = Find(voice)) {
        v->loop = loop; // takes effect where the clip ends (see Advance)
    }
}

void AudioChannels::SetPosition(AudioVoice voice, float angle, float distance) {
    // A null handle wraps to a huge slot number here, but Find rejects it before the number is
    // used.
    const std::size_t slot = (voice.id & 0xFF) - 1;
    if (Find(voice) == nullptr || slot == kMusicSlot || !attached_) {
        return;
    }
    // The second fmod brings negative angles into range: -90 becomes 270. Rounding can still give
    // 360, which the remainder below turns into 0.
    const float degrees = std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
    const auto d = static_cast<Uint8>(std::lround(std::clamp(distance, 0.0f, 1.0f) * 255.0f));
    Mix_SetPosition(static_cast<int>(slot), static_cast<Sint16>(std::lround(degrees)) % 360, d);
}

double AudioChannels::Elapsed(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->elapsed : 0.0;
}

std::size_t AudioChannels::PlayingCount() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

std::size_t AudioChannels::PlayingCount(const AudioClip* clip) const {
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [clip](const Voice& v) { return v.active && v.clip.get() == clip; }));
}

void AudioChannels::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Idle slots can be left out because Start applies the volume to each new voice.
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].active) {
            ApplyVolume(i);
        }
    }
}

void AudioChannels::SetMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voices_[kMusicSlot].active) {
        ApplyVolume(kMusicSlot);
    }
}

void AudioChannels::Advance(double seconds) {
    if (seconds <= 0.0) {
        return;
    }
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.active) {
            continue;
        }
        v.elapsed += seconds;
        // Within half a sample of the end is the end (frame times do not add up exactly).
        constexpr double kHalfSample = 0.5 / kAudioSampleRate;
        const double length = v.clip->Length(v.variant);
        if (v.elapsed < length - kHalfSample) {
            continue;
        }
        if (!v.loop) {
            // This also silences a channel that the mixer is still repeating because looping was
            // switched off during play.
            Halt(i);
        } else if (v.startedLooping) {
            // The mixer repeats the sound by itself, so only the clock wraps: 2.5 seconds into a 2
            // second clip becomes 0.5.
            v.elapsed = std::fmod(v.elapsed, length);
        } else {
            // Looping was switched on while it played: go round again from the start.
            const double carry = std::fmod(v.elapsed, length);
            Start(i);
            // Start sets the clock to zero, so the time past the end is put back afterwards.
            v.elapsed = carry;
        }
    }
}

} // namespace rs
