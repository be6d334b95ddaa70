/*
 * Turns the bytes of a sound file into a clip by one of two routes: music keeps its encoded bytes
 * for streaming, while an effect is decoded to a chunk and then resampled into pitch variants. A
 * failure to load is logged and gives a clip that has its name but no sound, so callers test
 * IsValid rather than catch an error. The mixer must be open before Load, because decoding,
 * lengths and resampling all depend on its rate, format and channel count.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>

namespace rs {

bool AudioClip::IsMusicPath(std::string_view path) {
    // The slash before "music" in the second test makes it match a whole folder name:
    // "music/a.ogg" and "assets/music/a.ogg" are music, "mymusic/a.ogg" is not.
    return path.starts_with("music/") || path.find("/music/") != std::string_view::npos;
}

AudioClip AudioClip::LoadFile(const std::string& path) {
    std::string error;
    const std::optional<std::string> bytes = Assets::ReadText(path, error);
    if (!bytes) {
        Log::Error("Sound clip '" + path + "': " + error);
        AudioClip empty;
        empty.name_ = path;
        return empty;
    }
    return Load(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), path,
                IsMusicPath(path));
}

AudioClip AudioClip::Load(std::span<const std::uint8_t> bytes, std::string_view name, bool music) {
    AudioClip clip;
    clip.name_ = std::string(name);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Returns 0 while no output is open; the rate, format and channels it fills in are needed
    // below to turn bytes into seconds.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        Log::Error("Sound clip '" + clip.name_ + "': audio is not open; the clip plays as silence");
        return clip;
    }
    if (music) {
        // SDL_RWFromConstMem does not copy its memory, and the caller's bytes may be gone by the
        // time the clip plays, so the clip streams from a copy of its own.
        auto encoded =
            std::make_shared<const std::string>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        SDL_RWops* rw = SDL_RWFromConstMem(encoded->data(), static_cast<int>(encoded->size()));
        Mix_Music* stream = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (stream == nullptr) {
            Log::Error("Sound clip '" + clip.name_ + "': not a readable music file (" + Mix_GetError() + ")");
            return clip;
        }
        // The stream is opened just to prove the file readable and to measure it. SDL_mixer gives
        // a negative duration when it cannot tell, which becomes 0, so a valid music clip may have
        // length 0.
        const double duration = Mix_MusicDuration(stream);
        Mix_FreeMusic(stream);
        clip.length_ = duration > 0.0 ? static_cast<float>(duration) : 0.0f;
        clip.encoded_ = std::move(encoded);
        return clip;
    }
    // Closed here, not by SDL_mixer: it leaves the source open when it cannot read the file.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw != nullptr) {
        SDL_RWclose(rw);
    }
    if (chunk == nullptr) {
        Log::Error("Sound clip '" + clip.name_ + "': not a readable sound file (" + Mix_GetError() + ")");
        return clip;
    }
    // Bytes in one sample for every channel. With 16-bit stereo at 44100 Hz that is 4, so a chunk
    // of 176400 bytes is 44100 frames, or 1 second.
    const int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    clip.length_ = static_cast<float>(static_cast<double>(chunk->alen) / frameBytes / rate);
    // Copies of the clip share the chunk, and the last one frees it. It must be set before
    // MakeVariants, which reads chunk_.
    clip.chunk_ = std::shared_ptr<Mix_Chunk>(chunk, Mix_FreeChunk);
    clip.MakeVariants(rate, format, channels);
    return clip;
}

float AudioClip::Pitch(int variant) {
    // Variants count from 1: 1 gives 0.94, 4 gives 1.06, and 0 or 5 gives 1. Being static, this
    // knows nothing of a clip's own variants, so test VariantCount first: a clip without variants
    // still sounds at its own pitch.
    return variant >= 1 && variant <= static_cast<int>(kPitches.size()) ? kPitches[variant - 1] : 1.0f;
}

float AudioClip::Length(int variant) const {
    return variant >= 1 && variant <= static_cast<int>(variants_.size()) ? variants_[variant - 1].length
                                                                         : length_;
}

// The pointer is still owned by the clip, which must be kept alive while the chunk plays. It is
// null for music and empty clips.
Mix_Chunk* AudioClip::Chunk(int variant) const {
    return variant >= 1 && variant <= static_cast<int>(variants_.size()) ? variants_[variant - 1].chunk.get()
                                                                         : chunk_.get();
}

void AudioClip::MakeVariants(int rate, std::uint16_t format, int channels) {
    // Played `pitch` times faster: the decoded sound is read as if it had been recorded at
    // rate x pitch and converted back to the output's rate, which SDL does deterministically.
    const int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    if (frameBytes <= 0 || chunk_->alen < static_cast<Uint32>(frameBytes)) {
        return; // nothing to play at any pitch
    }
    // The resampler holds back the last few hundred frames even when flushed: a tail of silence
    // pushes the sound itself out, and the result is cut to the sound's own length.
    const std::vector<Uint8> tail(static_cast<std::size_t>(4096 * frameBytes), 0);
    for (const float pitch : kPitches) {
        // At an output of 44100 Hz, pitch 1.06 claims the sound was recorded at 46746 Hz;
        // converting that to 44100 leaves fewer frames, so it plays faster and higher.
        const int from = static_cast<int>(std::lround(rate * static_cast<double>(pitch)));
        SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), from, format,
                                                     static_cast<Uint8>(channels), rate);
        if (stream == nullptr) {
            Log::Error("Sound clip '" + name_ + "': cannot make its pitch variants (" + SDL_GetError() +
                       "); it plays at one pitch");
            variants_.clear();
            return;
        }
        // The order matters: sound, then silence, then flush. A failed step skips the rest and
        // leaves buffer null, which ends in the error branch below.
        const bool put = SDL_AudioStreamPut(stream, chunk_->abuf, static_cast<int>(chunk_->alen)) == 0 &&
                         SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size())) == 0 &&
                         SDL_AudioStreamFlush(stream) == 0;
        // Room for the converted sound; the stream hands it out in parts.
        const auto frames = static_cast<std::size_t>(chunk_->alen / static_cast<Uint32>(frameBytes));
        // The frame count is rounded before it is turned into bytes, so room holds whole frames:
        // 44100 frames at pitch 1.06 become 41604, or 166416 bytes at 4 bytes each. Output beyond
        // this, from the silent tail, is never fetched.
        const std::size_t room =
            static_cast<std::size_t>(std::lround(static_cast<double>(frames) / static_cast<double>(pitch))) *
            static_cast<std::size_t>(frameBytes);
        auto* buffer = static_cast<Uint8*>(put ? SDL_malloc(room) : nullptr);
        int got = 0;
        while (buffer != nullptr && static_cast<std::size_t>(got) < room) {
            const int part = SDL_AudioStreamGet(stream, buffer + got, static_cast<int>(room) - got);
            if (part <= 0) {
                break;
            }
            got += part;
        }
        SDL_FreeAudioStream(stream);
        // Reached when the stream refused its input, memory ran out or no output came. The
        // variants already made are dropped too, so a clip has all of them or none and variant
        // numbers keep matching kPitches.
        if (got <= 0) {
            SDL_free(buffer);
            Log::Error("Sound clip '" + name_ + "': cannot make its pitch variants (" + SDL_GetError() +
                       "); it plays at one pitch");
            variants_.clear();
            return;
        }
        // Owned the way SDL_mixer frees a chunk it allocated itself: Mix_FreeChunk releases both.
        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (chunk == nullptr) {
            SDL_free(buffer);
            variants_.clear();
            return;
        }
        // Cuts off a partial frame at the end: 10 bytes of 4-byte frames become 8.
        const int length = got - got % frameBytes;
        chunk->allocated = 1;
        chunk->abuf = buffer;
        chunk->alen = static_cast<Uint32>(length);
        chunk->volume = chunk_->volume;
        variants_.push_back(Variant{std::shared_ptr<Mix_Chunk>(chunk, Mix_FreeChunk),
                                    static_cast<float>(static_cast<double>(length) / frameBytes / rate)});
    }
}

} // namespace rs
