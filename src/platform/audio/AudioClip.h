#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace rs {

// A sound, decoded by SDL_mixer (WAV, OGG, FLAC, Opus...) into the open output's format, or, for a
// music clip (a file below "music/"), kept encoded and streamed while it plays. A file that is
// missing or broken is logged as an error naming the file; the clip is then empty (IsValid() false)
// and plays as silence. Clips are loaded while audio is open (AudioSystem sees to it).
class AudioClip {
public:
    AudioClip() = default;

    // Reads the file through the game's file layer (so packed data works).
    static AudioClip LoadFile(const std::string& path);
    // Decodes a file image; `name` is used in error messages and as the clip's name.
    static AudioClip Load(std::span<const std::uint8_t> bytes, std::string_view name, bool music = false);
    // True for paths that are streamed as music.
    static bool IsMusicPath(std::string_view path);

    bool IsValid() const { return chunk_ != nullptr || encoded_ != nullptr; }
    bool IsMusic() const { return encoded_ != nullptr; }
    const std::string& Name() const { return name_; }
    // Seconds; 0 for an empty clip.
    float Length() const { return length_; }

    Mix_Chunk* Chunk() const { return chunk_.get(); }
    // The encoded file of a music clip (SDL_mixer streams from it), else null.
    const std::shared_ptr<const std::string>& Encoded() const { return encoded_; }

private:
    std::string name_;
    float length_ = 0.0f;
    std::shared_ptr<Mix_Chunk> chunk_;
    std::shared_ptr<const std::string> encoded_;
};

} // namespace rs
