#include "platform/audio/AudioClip.h"

#include "platform/Assets.h"
#include "platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace rs {

bool AudioClip::IsMusicPath(std::string_view path) {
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
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        Log::Error("Sound clip '" + clip.name_ + "': audio is not open; the clip plays as silence");
        return clip;
    }
    if (music) {
        auto encoded =
            std::make_shared<const std::string>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        SDL_RWops* rw = SDL_RWFromConstMem(encoded->data(), static_cast<int>(encoded->size()));
        Mix_Music* stream = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (stream == nullptr) {
            Log::Error("Sound clip '" + clip.name_ + "': not a readable music file (" + Mix_GetError() + ")");
            return clip;
        }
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
    const int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    clip.length_ = static_cast<float>(static_cast<double>(chunk->alen) / frameBytes / rate);
    clip.chunk_ = std::shared_ptr<Mix_Chunk>(chunk, Mix_FreeChunk);
    return clip;
}

} // namespace rs
