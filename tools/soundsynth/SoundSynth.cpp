#include "SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

namespace rs {
namespace {

constexpr double kRate = SoundSynth::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

double Seconds(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

// Rounds to the nearest whole sample. The zeros matter, because AddTone and AddWrapped add to what
// is already in the buffer.
std::vector<float> Silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kRate)));
}

// A clip of `seconds` whose every sample is `sample(t)`, t its time in seconds. Samples are made in
// order, so the voices a sample function keeps (oscillators, filters, noise) run as in a plain loop.
template <class Sample> std::vector<float> Render(double seconds, Sample&& sample) {
    std::vector<float> out = Silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(sample(Seconds(i)));
    }
    return out;
}

// xorshift32: tiny, and its sequence is the same on every platform.
class Noise {
public:
    // The seed must not be 0: xorshift maps 0 to 0, and every value would then be -1.
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Keeps the upper 24 bits, 0 to 16777215. Dividing by 8388608 gives 0 to just under 2, so
        // the result lies in [-1, 1).
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// A phase accumulator, so the pitch can glide without jumps in the wave.
class Oscillator {
public:
    double Sine(double hz) { return std::sin(Step(hz) * kTwoPi); }
    double Triangle(double hz) {
        double p = Step(hz);
        // Phase 0 gives -1, 0.25 gives 0 and 0.5 gives 1. The wave therefore starts at its lowest
        // point, and callers rely on an attack ramp to avoid a click.
        return 1.0 - 4.0 * std::fabs(p - 0.5);
    }
    // A square wave with rounded edges.
    double SoftSquare(double hz, double hardness) {
        // tanh flattens the peaks: the larger the hardness, the closer to a square. At 2.5 the
        // peak is about 0.99; small values stay near a quieter sine.
        return std::tanh(hardness * std::sin(Step(hz) * kTwoPi));
    }

private:
    // Phase is counted in cycles and wrapped into [0, 1). The value from before the step is
    // returned, so a new oscillator starts at exactly 0. Each call moves time on by one sample, so
    // it must be called once per sample.
    double Step(double hz) {
        double p = phase_;
        phase_ += hz / kRate;
        phase_ -= std::floor(phase_);
        return p;
    }
    double phase_ = 0.0;
};

class LowPass {
public:
    double Process(double x, double cutoffHz) {
        // One-pole smoothing. For a positive cutoff, a lies between 0 and 1, so the output moves
        // towards the input without overshooting. It is worked out anew on each call, which lets
        // the cutoff glide.
        double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
        z_ += a * (x - z_);
        return z_;
    }

private:
    double z_ = 0.0;
};

// Chamberlin state-variable filter; `damping` 2 is gentle, 0.1 rings.
class BandPass {
public:
    double Process(double x, double centreHz, double damping) {
        // This filter becomes unstable at high centres. Capping the centre at a sixth of the
        // sample rate limits f to 2 * sin(30 degrees) = 1; higher requests are lowered without
        // notice.
        double f = 2.0 * std::sin(3.141592653589793 * std::min(centreHz, kRate / 6.0) / kRate);
        // The order matters: low_ uses the previous band_, while high uses the new low_. Swapping
        // the steps changes the filter.
        low_ += f * band_;
        double high = x - low_ - damping * band_;
        band_ += f * high;
        return band_;
    }

private:
    double low_ = 0.0;
    double band_ = 0.0;
};

// Linear attack, then exponential decay with time constant `decay`; 0 before `start`.
double Envelope(double t, double attack, double decay) {
    // Callers delay a part by passing t minus its start, so times before that must give silence.
    if (t < 0.0) {
        return 0.0;
    }
    // Both branches meet at 1 when t equals attack, so there is no step. An attack of 0 is also
    // fine, since the division is then never reached.
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// Exponential glide from `from` to `to` with time constant `tau`.
double Glide(double t, double from, double to, double tau) {
    // With 900 to 110 and tau 0.035, the value after 0.035 s is 110 + 790 * 0.368, about 401. A
    // negative t overshoots `from` steeply.
    return to + (from - to) * std::exp(-t / tau);
}

double Note(int semitonesFromA4) {
    // Twelve semitones double the frequency: 0 is 440 Hz, 3 is about 523 Hz and 12 is 880 Hz.
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Adds a plucked, slightly bright tone that starts at `start`.
void AddTone(std::vector<float>& out, double start, double hz, double attack, double decay, double level,
             double brightness) {
    // Each harmonic needs its own oscillator because each advances its own phase. A brightness of
    // 0 leaves only the fundamental.
    Oscillator fundamental;
    Oscillator second;
    Oscillator third;
    // Mixing runs from the start to the end of the buffer and never lengthens it, so a tone that
    // starts past the end adds nothing. Rounding down may make the first t slightly negative,
    // which Envelope turns into 0.
    auto first = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = first; i < out.size(); ++i) {
        double t = Seconds(i) - start;
        double env = Envelope(t, attack, decay);
        double tone = fundamental.Sine(hz) + brightness * 0.5 * second.Sine(hz * 2.0) +
                      brightness * 0.25 * third.Sine(hz * 3.0);
        out[i] += static_cast<float>(level * env * tone);
    }
}

// Scales to `peak`, then fades the ends so the clip starts and stops on silence.
std::vector<float> Finished(std::vector<float> out, double peak, double fadeIn = 0.001,
                            double fadeOut = 0.01) {
    float max = 0.0f;
    for (float s : out) {
        max = std::max(max, std::fabs(s));
    }
    if (max > 0.0f) {
        auto gain = static_cast<float>(peak / max);
        for (float& s : out) {
            s *= gain;
        }
    }
    auto inFrames = static_cast<std::size_t>(fadeIn * kRate);
    auto outFrames = static_cast<std::size_t>(fadeOut * kRate);
    for (std::size_t i = 0; i < inFrames && i < out.size(); ++i) {
        out[i] *= static_cast<float>(i) / static_cast<float>(inFrames);
    }
    for (std::size_t i = 0; i < outFrames && i < out.size(); ++i) {
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(outFrames);
    }
    return out;
}

// A gun's report: a rounded square body whose pitch drops fast, under a crack of band-passed noise
// that sweeps down with it.
struct GunReport {
    double seconds;
    std::uint32_t seed;
    double bodyFromHz, bodyToHz, bodyGlide, bodyHardness, bodyAttack, bodyDecay;
    double crackFromHz, crackToHz, crackGlide, crackDamping, crackAttack, crackDecay;
    double bodyLevel, crackLevel, peak;
};

std::vector<float> Report(const GunReport& g) {
    Noise noise(g.seed);
    Oscillator body;
    BandPass crack;
    std::vector<float> out = Render(g.seconds, [&](double t) {
        double tone = body.SoftSquare(Glide(t, g.bodyFromHz, g.bodyToHz, g.bodyGlide), g.bodyHardness) *
                      Envelope(t, g.bodyAttack, g.bodyDecay);
        double burst =
            crack.Process(noise.Next(), Glide(t, g.crackFromHz, g.crackToHz, g.crackGlide), g.crackDamping) *
            Envelope(t, g.crackAttack, g.crackDecay);
        return g.bodyLevel * tone + g.crackLevel * burst;
    });
    return Finished(std::move(out), g.peak);
}

std::vector<float> Shot() {
    return Report({0.2, 0x5407u, 900.0, 110.0, 0.035, 2.5, 0.002, 0.045, 3500.0, 700.0, 0.04, 0.9, 0.001,
                   0.03, 0.55, 0.8, 0.7});
}

std::vector<float> Hit() {
    Noise noise(0x4117u);
    Oscillator body;
    LowPass dull;
    std::vector<float> out = Render(0.15, [&](double t) {
        double thud = body.Sine(Glide(t, 260.0, 70.0, 0.03)) * Envelope(t, 0.001, 0.04);
        double slap = dull.Process(noise.Next(), 2200.0) * Envelope(t, 0.0005, 0.012);
        return thud + 1.2 * slap;
    });
    return Finished(std::move(out), 0.7);
}

std::vector<float> Explosion() {
    Noise noise(0xB00Au);
    Noise crackleNoise(0xC4A5u);
    Oscillator sub;
    LowPass first;
    LowPass second;
    BandPass crackle;
    std::vector<float> out = Render(1.1, [&](double t) {
        double cutoff = Glide(t, 3200.0, 140.0, 0.18);
        double rumble =
            second.Process(first.Process(noise.Next(), cutoff), cutoff) * Envelope(t, 0.004, 0.32);
        double boom = sub.Sine(Glide(t, 80.0, 32.0, 0.25)) * Envelope(t, 0.004, 0.22);
        // Sparse impulses through a ringing filter give the debris crackle.
        double impulse = crackleNoise.Next() > 0.995 ? 1.0 : 0.0;
        double debris = crackle.Process(impulse, 1800.0, 0.3) * Envelope(t - 0.05, 0.01, 0.2);
        return std::tanh(1.6 * (2.5 * rumble + 0.8 * boom + 0.25 * debris));
    });
    return Finished(std::move(out), 0.8, 0.001, 0.08);
}

std::vector<float> Merge() {
    std::vector<float> out = Silence(0.55);
    const std::array<int, 4> steps = {3, 7, 10, 15}; // C5 E5 G5 C6
    for (std::size_t n = 0; n < steps.size(); ++n) {
        AddTone(out, 0.065 * static_cast<double>(n), Note(steps[n]), 0.004, 0.12, 1.0, 0.6);
    }
    // A faint high shimmer an octave above the last note.
    AddTone(out, 0.2, Note(27), 0.01, 0.1, 0.25, 0.0);
    return Finished(std::move(out), 0.6, 0.001, 0.04);
}

std::vector<float> Swap() {
    Noise noise(0x5A5Au);
    BandPass sweep;
    Oscillator glide;
    std::vector<float> out = Render(0.18, [&](double t) {
        double progress = t / 0.18;
        double hump = std::pow(std::sin(3.141592653589793 * progress), 2.0);
        double whoosh = sweep.Process(noise.Next(), 500.0 * std::pow(7.0, progress), 0.6);
        double tone = glide.Sine(300.0 * std::pow(2.0, progress));
        return hump * (whoosh + 0.15 * tone);
    });
    return Finished(std::move(out), 0.5);
}

std::vector<float> Buy() {
    std::vector<float> out = Silence(0.45);
    AddTone(out, 0.0, Note(14), 0.001, 0.05, 0.7, 0.5);   // B5
    AddTone(out, 0.075, Note(19), 0.001, 0.14, 1.0, 0.5); // E6
    // An inharmonic partial makes it ring like metal.
    AddTone(out, 0.075, Note(19) * 2.76, 0.001, 0.06, 0.2, 0.0);
    return Finished(std::move(out), 0.6, 0.001, 0.04);
}

// A press that cannot be paid for: two short, low, buzzy notes falling a third, the opposite of the
// bright rising "buy".
std::vector<float> Refuse() {
    std::vector<float> out = Silence(0.36);
    for (const auto& [start, semitones] : {std::pair{0.0, -17}, std::pair{0.15, -21}}) {
        Oscillator tone;
        LowPass soft;
        const double hz = Note(semitones);
        for (auto i = static_cast<std::size_t>(start * kRate); i < out.size(); ++i) {
            const double t = Seconds(i) - start;
            out[i] +=
                static_cast<float>(soft.Process(tone.SoftSquare(hz, 3.0), 1800.0) * Envelope(t, 0.004, 0.07));
        }
    }
    return Finished(std::move(out), 0.5, 0.001, 0.03);
}

// The finish has opened: three quick rising notes, a bright call to run for it.
std::vector<float> FinishOpen() {
    std::vector<float> out = Silence(0.7);
    AddTone(out, 0.0, Note(3), 0.002, 0.09, 0.7, 0.6);   // C5
    AddTone(out, 0.09, Note(7), 0.002, 0.09, 0.8, 0.6);  // E5
    AddTone(out, 0.18, Note(10), 0.002, 0.32, 1.0, 0.6); // G5
    AddTone(out, 0.18, Note(15), 0.002, 0.25, 0.3, 0.0); // C6 above it
    return Finished(std::move(out), 0.6, 0.001, 0.05);
}

std::vector<float> Pickup() {
    Oscillator tone;
    Oscillator overtone;
    std::vector<float> out = Render(0.22, [&](double t) {
        double hz = 600.0 * std::pow(2.5, std::min(t / 0.12, 1.0));
        double env = Envelope(t, 0.004, 0.07);
        return env * (tone.Sine(hz) + 0.3 * overtone.Triangle(hz * 2.0));
    });
    return Finished(std::move(out), 0.6);
}

// One second, tick at 0 and tock at 0.5 s: looped it ticks like a clock.
std::vector<float> ClockTick() {
    std::vector<float> out = Silence(1.0);
    Noise noise(0x71C4u);
    struct Strike {
        double start;
        double ring;
        double pitch;
        double level;
    };
    const std::array<Strike, 2> strikes = {Strike{0.0, 4200.0, 2100.0, 1.0},
                                           Strike{0.5, 2800.0, 1500.0, 0.8}};
    for (const Strike& strike : strikes) {
        BandPass body;
        Oscillator ping;
        auto first = static_cast<std::size_t>(strike.start * kRate);
        auto last = std::min(out.size(), first + static_cast<std::size_t>(0.05 * kRate));
        for (std::size_t i = first; i < last; ++i) {
            double t = Seconds(i) - strike.start;
            double click = body.Process(noise.Next(), strike.ring, 0.15) * Envelope(t, 0.0003, 0.004);
            double tone = ping.Sine(strike.pitch) * Envelope(t, 0.0005, 0.006);
            out[i] += static_cast<float>(strike.level * (0.6 * click + tone));
        }
    }
    return Finished(std::move(out), 0.5, 0.0, 0.0);
}

std::vector<float> Win() {
    std::vector<float> out = Silence(1.1);
    const std::array<int, 4> steps = {-2, 3, 7, 10}; // G4 C5 E5 G5
    for (std::size_t n = 0; n < steps.size(); ++n) {
        AddTone(out, 0.09 * static_cast<double>(n), Note(steps[n]), 0.005, 0.12, 0.8, 0.7);
    }
    const std::array<int, 4> chord = {3, 7, 10, 15}; // C major with C6 on top
    Oscillator vibrato;
    std::vector<float> sustain = Silence(1.1);
    for (int step : chord) {
        AddTone(sustain, 0.38, Note(step), 0.02, 0.35, 0.45, 0.5);
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A gentle 5 Hz swell on the final chord.
        double swell = 1.0 + 0.12 * vibrato.Sine(5.0);
        out[i] += static_cast<float>(sustain[i] * swell);
    }
    return Finished(std::move(out), 0.7, 0.001, 0.12);
}

std::vector<float> Defeat() {
    const std::array<int, 4> steps = {-2, -3, -4, -5}; // G4 F#4 F4 E4, falling
    Oscillator voice;
    Oscillator wobble;
    LowPass soft;
    std::vector<float> out = Render(1.1, [&](double t) {
        auto index = std::min<std::size_t>(static_cast<std::size_t>(t / 0.22), steps.size() - 1);
        double local = t - 0.22 * static_cast<double>(index);
        double hz = Note(steps[index]);
        double env;
        if (index + 1 < steps.size()) {
            env = std::min(local / 0.015, 1.0) * (local < 0.18 ? 1.0 : std::exp(-(local - 0.18) / 0.02));
        } else {
            // The last note sags and wobbles as it fades.
            hz *= std::pow(2.0, -local * 0.25) * (1.0 + 0.015 * wobble.Sine(6.0));
            env = std::min(local / 0.015, 1.0) * std::exp(-local / 0.22);
        }
        return env * soft.Process(voice.Triangle(hz), 1600.0);
    });
    return Finished(std::move(out), 0.5, 0.001, 0.08);
}

std::vector<float> Respawn() {
    Oscillator a;
    Oscillator b;
    Oscillator tremolo;
    std::vector<float> out = Render(0.7, [&](double t) {
        double progress = t / 0.7;
        double hz = 220.0 * std::pow(5.0, std::min(progress / 0.8, 1.0));
        double hump = std::sin(3.141592653589793 * progress);
        double shimmer = 0.75 + 0.25 * tremolo.Sine(14.0);
        // Two voices a few cents apart for a soft chorus.
        return hump * shimmer * (a.Sine(hz) + 0.7 * b.Triangle(hz * 1.006));
    });
    AddTone(out, 0.45, Note(27), 0.005, 0.08, 0.35, 0.3);
    AddTone(out, 0.52, Note(31), 0.005, 0.07, 0.3, 0.3);
    return Finished(std::move(out), 0.6, 0.002, 0.05);
}

std::vector<float> Click() {
    Noise noise(0xC11Cu);
    Oscillator ping;
    LowPass soft;
    std::vector<float> out = Render(0.05, [&](double t) {
        double tone = ping.Sine(1800.0) * Envelope(t, 0.0005, 0.008);
        double tick = soft.Process(noise.Next(), 5000.0) * Envelope(t, 0.0002, 0.002);
        return tone + 0.8 * tick;
    });
    return Finished(std::move(out), 0.45, 0.0003, 0.01);
}

std::vector<float> ShotRifle() {
    return Report({0.16, 0x21F1u, 1500.0, 180.0, 0.02, 3.0, 0.001, 0.025, 6000.0, 1400.0, 0.025, 0.7, 0.0005,
                   0.022, 0.4, 1.0, 0.65});
}

std::vector<float> ShotBlaster() {
    Oscillator zap;
    Oscillator sub;
    LowPass soft;
    std::vector<float> out = Render(0.22, [&](double t) {
        double hz = Glide(t, 2400.0, 240.0, 0.05);
        double tone = soft.Process(zap.SoftSquare(hz, 4.0), 5000.0) + 0.4 * sub.Sine(hz * 0.5);
        return tone * Envelope(t, 0.002, 0.06);
    });
    return Finished(std::move(out), 0.55);
}

// A rocket leaving its tube: a hiss that swells and fades with a low thump under it.
std::vector<float> Launch() {
    Noise noise(0x1A7Cu);
    Oscillator thump;
    BandPass hiss;
    std::vector<float> out = Render(0.5, [&](double t) {
        double whoosh =
            hiss.Process(noise.Next(), Glide(t, 900.0, 2600.0, 0.15), 0.8) * Envelope(t, 0.03, 0.14);
        double low = thump.Sine(Glide(t, 160.0, 50.0, 0.04)) * Envelope(t, 0.002, 0.05);
        return whoosh + 0.9 * low;
    });
    return Finished(std::move(out), 0.6, 0.001, 0.05);
}

// A fighter going down: a soft falling "pop" with a puff of noise.
std::vector<float> Death() {
    Noise noise(0xDEADu);
    Oscillator voice;
    LowPass puff;
    std::vector<float> out = Render(0.45, [&](double t) {
        double tone = voice.Triangle(Glide(t, 520.0, 90.0, 0.12)) * Envelope(t, 0.004, 0.12);
        double air = puff.Process(noise.Next(), Glide(t, 3000.0, 400.0, 0.08)) * Envelope(t, 0.002, 0.07);
        return tone + 1.4 * air;
    });
    return Finished(std::move(out), 0.6, 0.001, 0.05);
}

// A new member joining the squad: a bright rising third with a sparkle on top.
std::vector<float> Recruit() {
    std::vector<float> out = Silence(0.5);
    AddTone(out, 0.0, Note(7), 0.003, 0.08, 0.8, 0.6);   // E5
    AddTone(out, 0.08, Note(10), 0.003, 0.08, 0.8, 0.6); // G5
    AddTone(out, 0.16, Note(15), 0.003, 0.16, 1.0, 0.6); // C6
    AddTone(out, 0.2, Note(34), 0.002, 0.06, 0.2, 0.0);
    return Finished(std::move(out), 0.6, 0.001, 0.05);
}

// ---- Music loops -------------------------------------------------------------------------------
// Each theme's piece is eight four-bar sections of bass, chords, an arpeggio and a beat, each section
// playing the theme's material another way (kSections), rendered so that whatever rings past the end
// wraps round to the start: played looping, the seam cannot be heard.

enum class Voice { Pluck, Bell, Square, Pad };

// Filled by position in the Music functions below. Arpeggio values above 3 would index past the
// four chord tones in Music.
struct LoopTheme {
    double bpm;
    std::array<int, 4> chordRoots; // one chord a bar, semitones from A4
    std::array<int, 3> chordShape; // intervals above the root
    std::array<int, 8> arpeggio;   // eighth notes: index into root + shape (0..3), -1 rests
    Voice lead;
    double drums; // 0 for none
    std::uint32_t seed;
};

// Samples past the end continue at the start, as they would if the loop were already playing. The
// loop buffer must not be empty, because its size is the divisor.
void AddWrapped(std::vector<float>& out, std::size_t at, const std::vector<float>& note) {
    for (std::size_t i = 0; i < note.size(); ++i) {
        out[(at + i) % out.size()] += note[i];
    }
}

std::vector<float> RenderNote(Voice voice, double hz, double seconds, double level) {
    Oscillator a;
    Oscillator b;
    LowPass soft;
    std::vector<float> note = Render(seconds, [&](double t) {
        double s = 0.0;
        switch (voice) {
        case Voice::Pluck:
            s = (a.Triangle(hz) + 0.3 * b.Sine(hz * 2.0)) * Envelope(t, 0.004, 0.18);
            break;
        case Voice::Bell:
            s = (a.Sine(hz) + 0.35 * b.Sine(hz * 2.76)) * Envelope(t, 0.002, 0.35);
            break;
        case Voice::Square:
            s = soft.Process(a.SoftSquare(hz, 2.0), 2500.0) * Envelope(t, 0.005, 0.12);
            break;
        case Voice::Pad:
            s = (a.Sine(hz) + 0.5 * b.Triangle(hz * 1.004)) * std::min(t / 0.15, 1.0) *
                std::min((seconds - t) / 0.2, 1.0);
            break;
        }
        return level * s;
    });
    return note;
}

std::vector<float> Drum(bool kick, std::uint32_t seed) {
    Noise noise(seed);
    Oscillator body;
    BandPass hat;
    std::vector<float> hit = Render(kick ? 0.25 : 0.06, [&](double t) {
        return kick ? body.Sine(Glide(t, 140.0, 45.0, 0.03)) * Envelope(t, 0.002, 0.08)
                    : hat.Process(noise.Next(), 7000.0, 0.5) * Envelope(t, 0.0005, 0.012);
    });
    return hit;
}

// How one four-bar section of a theme's piece plays its material. Eight different sections make the
// piece, so at the slowest tempo it runs more than a minute before it comes round again.
struct Section {
    int transpose;        // semitones
    std::size_t rotate;   // the chords start this many bars later in the progression
    std::size_t arpShift; // the arpeggio pattern starts this many steps later
    int leadOctave;       // the lead an octave up (1) or as written (0)
    bool leadEveryOther;  // a sparser lead (breakdown)
    bool reverseArp;      // the pattern played backwards
    double drums;         // times the theme's drum level (0: none)
    double pad;           // times the pad's level
};

constexpr std::array<Section, 8> kSections = {{
    {0, 0, 0, 0, false, false, 1.0, 1.0}, // the theme
    {0, 0, 0, 1, false, false, 1.0, 1.0}, // again, the lead an octave up
    {0, 2, 3, 0, false, true, 1.0, 1.0},  // the second half of the progression first, the tune reversed
    {0, 2, 1, 0, false, false, 0.6, 1.6}, // softer, more pad
    {0, 1, 0, 0, true, false, 0.0, 1.8},  // breakdown: no beat, a sparse lead
    {5, 0, 2, 0, false, false, 1.0, 1.0}, // up a fourth
    {5, 3, 5, 1, false, true, 1.0, 1.0},  // up a fourth, turned round
    {0, 0, 4, 0, false, false, 1.2, 1.0}, // home, with more drive, leading back to the start
}};

std::vector<float> Music(const LoopTheme& theme) {
    const double beat = 60.0 / theme.bpm;
    const double sectionBeats = 16.0;
    std::vector<float> out = Silence(sectionBeats * beat * static_cast<double>(kSections.size()));
    auto frameAt = [](double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); };
    for (std::size_t section = 0; section < kSections.size(); ++section) {
        const Section& form = kSections[section];
        const double sectionStart = sectionBeats * beat * static_cast<double>(section);
        for (std::size_t bar = 0; bar < 4; ++bar) {
            const double barStart = sectionStart + 4.0 * beat * static_cast<double>(bar);
            const int root = theme.chordRoots[(bar + form.rotate) % 4] + form.transpose;
            const std::array<int, 4> tones = {root, root + theme.chordShape[0], root + theme.chordShape[1],
                                              root + theme.chordShape[2]};
            // Bass on beats 1 and 3, two octaves down.
            for (int b : {0, 2}) {
                AddWrapped(out, frameAt(barStart + b * beat),
                           RenderNote(Voice::Pluck, Note(root - 24), beat * 1.5, 0.5));
            }
            // A soft chord under the bar.
            for (std::size_t n = 1; n < tones.size(); ++n) {
                AddWrapped(out, frameAt(barStart),
                           RenderNote(Voice::Pad, Note(tones[n] - 12), 4.0 * beat, 0.08 * form.pad));
            }
            const std::size_t steps = theme.arpeggio.size();
            for (std::size_t step = 0; step < steps; ++step) {
                if (form.leadEveryOther && step % 2 == 1) {
                    continue;
                }
                const std::size_t at = form.reverseArp ? steps - 1 - step : step;
                const int pick = theme.arpeggio[(at + form.arpShift) % steps];
                if (pick < 0) {
                    continue;
                }
                AddWrapped(out, frameAt(barStart + 0.5 * beat * static_cast<double>(step)),
                           RenderNote(theme.lead,
                                      Note(tones[static_cast<std::size_t>(pick)] + 12 * form.leadOctave),
                                      beat, 0.22));
            }
            const double drums = theme.drums * form.drums;
            if (drums > 0.0) {
                for (int b = 0; b < 4; ++b) {
                    if (b % 2 == 0) {
                        std::vector<float> kick = Drum(true, theme.seed);
                        for (float& sample : kick) {
                            sample *= static_cast<float>(drums);
                        }
                        AddWrapped(out, frameAt(barStart + b * beat), kick);
                    }
                    std::vector<float> hat =
                        Drum(false, theme.seed + static_cast<std::uint32_t>(section * 16 + bar * 4) +
                                        static_cast<std::uint32_t>(b));
                    for (float& sample : hat) {
                        sample *= static_cast<float>(0.35 * drums);
                    }
                    AddWrapped(out, frameAt(barStart + (b + 0.5) * beat), hat);
                }
            }
        }
    }
    // No fades: the wrapped tail already meets the head.
    return Finished(std::move(out), 0.5, 0.0, 0.0);
}

// The third interval, 12, is the root an octave higher, so arpeggio index 3 closes the chord at
// the top.
constexpr std::array<int, 3> kMajor = {4, 7, 12};
constexpr std::array<int, 3> kMinor = {3, 7, 12};

std::vector<float> MusicMeadow() {
    return Music({120.0, {3, -2, 0, -4}, kMajor, {0, 1, 2, 3, 2, 1, 2, -1}, Voice::Pluck, 0.6, 0x3EADu});
}
std::vector<float> MusicDesert() {
    return Music({112.0, {0, 1, 0, -2}, kMinor, {0, -1, 1, 2, -1, 1, 3, 2}, Voice::Square, 0.7, 0xDE5Eu});
}
std::vector<float> MusicSnow() {
    // Zero drums skip the beat altogether, and the rests on every second step leave four bell
    // notes a bar.
    return Music({110.0, {3, -4, 0, -2}, kMajor, {3, -1, 2, -1, 1, -1, 2, -1}, Voice::Bell, 0.0, 0x5A0Bu});
}
std::vector<float> MusicCity() {
    return Music({126.0, {0, -4, -7, -5}, kMinor, {0, 0, 2, 0, 3, 0, 2, 1}, Voice::Square, 1.0, 0xC17Au});
}

// The grid's music: an eight-second loop of four chords (soft sine pads with a little vibrato), a
// plucked bass on each beat and a quiet hi-hat between. Every part fades to nothing over a beat at
// its own pace but restarts on the bar, so the loop's two ends meet in silence-free time.
std::vector<float> Theme() {
    constexpr double kBeat = 0.5; // 120 beats a minute, four beats a chord
    const int chords[4][3] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}}; // C Am F G (MIDI)
    Noise noise(0x7E3Eu);
    LowPass hat;
    std::array<Oscillator, 3> pads;
    Oscillator bass;
    Oscillator vibrato;
    std::vector<float> out = Render(16 * kBeat, [&](double t) {
        const int chord = static_cast<int>(t / (4 * kBeat)) % 4;
        const double inChord = std::fmod(t, 4 * kBeat);
        const double inBeat = std::fmod(t, kBeat);
        const double wobble = 1.0 + 0.003 * vibrato.Sine(5.0);
        double pad = 0.0;
        for (int n = 0; n < 3; ++n) {
            pad += pads[n].Sine(Note(chords[chord][n] - 69 + 12) * wobble);
        }
        // Swell in over a quarter beat and out over the chord's last beat.
        const double swell =
            std::min(1.0, inChord / (0.25 * kBeat)) * std::min(1.0, (4 * kBeat - inChord) / kBeat);
        const double pluck = std::exp(-inBeat * 9.0) * std::min(1.0, inBeat / 0.004);
        const double hatTime = std::fmod(t + kBeat / 2, kBeat);
        const double tick =
            hat.Process(noise.Next(), 9000.0) * std::exp(-hatTime * 60.0) * std::min(1.0, hatTime / 0.001);
        return 0.12 * pad * swell + 0.35 * bass.Sine(Note(chords[chord][0] - 69 - 12)) * pluck + 0.08 * tick;
    });
    return Finished(std::move(out), 0.6, 0.002, 0.002);
}

// A knife strike: a short airy swish that rises through a band of noise, ending in a dull stab.
std::vector<float> Stab() {
    Noise noise(0x57ABu);
    BandPass air;
    LowPass dull;
    Oscillator body;
    std::vector<float> out = Render(0.24, [&](double t) {
        // The blade's swish swells and rises over 0.12 s.
        double swell = t < 0.12 ? std::sin(3.141592653589793 * t / 0.12) : 0.0;
        double swish = air.Process(noise.Next(), 900.0 + 5200.0 * t / 0.12, 0.5) * swell * swell;
        // Then it lands.
        double landed = t - 0.11;
        double stab =
            dull.Process(noise.Next(), 1400.0) * Envelope(landed, 0.001, 0.02) +
            0.6 * body.Sine(Glide(std::max(landed, 0.0), 320.0, 90.0, 0.02)) * Envelope(landed, 0.001, 0.035);
        return 0.8 * swish + stab;
    });
    return Finished(std::move(out), 0.6);
}

// A coin landing in the purse: two quick bright pings with a metallic partial.
std::vector<float> Coin() {
    std::vector<float> out = Silence(0.3);
    AddTone(out, 0.0, Note(23), 0.001, 0.03, 0.6, 0.3);   // G#6
    AddTone(out, 0.045, Note(28), 0.001, 0.09, 1.0, 0.3); // C#7
    AddTone(out, 0.045, Note(28) * 2.76, 0.001, 0.04, 0.25, 0.0);
    return Finished(std::move(out), 0.5, 0.001, 0.03);
}

struct Recipe {
    std::string_view name;
    std::vector<float> (*make)();
};

constexpr std::array<Recipe, 25> kRecipes = {{
    {"shot", Shot},
    {"hit", Hit},
    {"explosion", Explosion},
    {"merge", Merge},
    {"swap", Swap},
    {"buy", Buy},
    {"pickup", Pickup},
    {"clock_tick", ClockTick},
    {"win", Win},
    {"defeat", Defeat},
    {"respawn", Respawn},
    {"click", Click},
    {"shot_rifle", ShotRifle},
    {"shot_blaster", ShotBlaster},
    {"launch", Launch},
    {"death", Death},
    {"recruit", Recruit},
    {"stab", Stab},
    {"coin", Coin},
    {"refuse", Refuse},
    {"finish_open", FinishOpen},
    {"music_meadow", MusicMeadow},
    {"music_desert", MusicDesert},
    {"music_snow", MusicSnow},
    {"music_city", MusicCity},
}};

// Built at compile time from the table, so names and recipes keep the same order and cannot drift
// apart. The static storage keeps the span from Names() valid for the whole run.
constexpr std::array<std::string_view, kRecipes.size()> kNames = [] {
    std::array<std::string_view, kRecipes.size()> names{};
    for (std::size_t i = 0; i < kRecipes.size(); ++i) {
        names[i] = kRecipes[i].name;
    }
    return names;
}();

} // namespace

std::span<const std::string_view> SoundSynth::Names() {
    return kNames;
}

std::vector<float> SoundSynth::Music() {
    // This loop is not in the table, so neither Names() nor Synthesize() offers it. It is also
    // separate from the themed Music function above.
    return Theme();
}

// Matches the exact, case-sensitive name and renders the clip afresh on each call, so callers that
// replay a sound should keep the result. An unknown name gives an empty vector.
std::vector<float> SoundSynth::Synthesize(std::string_view name) {
    for (const Recipe& recipe : kRecipes) {
        if (recipe.name == name) {
            return recipe.make();
        }
    }
    return {};
}

} // namespace rs
