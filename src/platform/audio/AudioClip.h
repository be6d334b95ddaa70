#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace rs {

// A sound, decoded by SDL_mixer (WAV, OGG, FLAC, Opus...) into the open output's format, or, for a
// music clip (a file below "music/"), kept encoded and streamed while it plays. A file that is
// missing or broken is logged as an error naming the file; the clip is then empty (IsValid() false)
// and plays as silence. Clips are loaded while audio is open (AudioSystem sees to it).
//
// SDL_mixer cannot change a sound's pitch while it plays, so a sound effect also keeps a few copies
// of itself played a little slower and faster (variants 1 to kPitches.size(); variant 0 is the sound
// itself), resampled once when the clip is loaded with SDL's own audio conversion. A copy pitched up
// is shorter; each variant has its own Length.
class AudioClip {
public:
    // Playback speed (and so pitch) of variants 1, 2, ...: about a semitone down and up at most.
    static constexpr std::array<float, 4> kPitches = {0.94f, 0.97f, 1.03f, 1.06f};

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
    // Seconds; 0 for an empty clip. A variant out of range stands for the sound itself.
    float Length(int variant = 0) const;
    // 1 + the pitch variants: 1 for music and empty clips.
    int VariantCount() const { return 1 + static_cast<int>(variants_.size()); }
    // Playback speed of `variant` (1 for the sound itself).
    static float Pitch(int variant);

    Mix_Chunk* Chunk(int variant = 0) const;
    // The encoded file of a music clip (SDL_mixer streams from it), else null.
    const std::shared_ptr<const std::string>& Encoded() const { return encoded_; }

private:
    struct Variant {
        std::shared_ptr<Mix_Chunk> chunk;
        float length = 0.0f;
    };
    void MakeVariants(int rate, std::uint16_t format, int channels);

    std::string name_;
    float length_ = 0.0f;
    std::shared_ptr<Mix_Chunk> chunk_;
    std::vector<Variant> variants_;
    std::shared_ptr<const std::string> encoded_;
};

} // namespace rs
