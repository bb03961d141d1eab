#include "app/desktop/SoundBank.h"

#include <cmath>
#include <cstdint>

namespace ih {

namespace {

constexpr float two_pi = 6.2831853f;

struct Noise {
    uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// A sound `seconds` long, sample by sample: `pitch(t)` drives the oscillator's phase, and
// `sample(t, phase)` is the value at time t.
template <typename Pitch, typename Sample>
Samples synth(int rate, float seconds, Pitch pitch, Sample sample) {
    Samples out(static_cast<size_t>(rate * seconds));
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        phase += two_pi * pitch(t) / rate;
        out[i] = sample(t, phase);
    }
    return out;
}

// Two notes, the second from `at` seconds on: `sample(local, second, phase)`, `local` the time
// into the note that is playing.
template <typename Sample>
Samples two_notes(int rate, float seconds, float at, float first_pitch, float second_pitch, Sample sample) {
    return synth(
        rate, seconds, [=](float t) { return t > at ? second_pitch : first_pitch; },
        [=](float t, float phase) {
            bool second = t > at;
            return sample(second ? t - at : t, second, phase);
        });
}

// Two bright notes, the second a fourth up, like a coin dropping into a till.
Samples coin(int rate) {
    return two_notes(rate, 0.32f, 0.07f, 987.8f, 1318.5f, [](float local, bool second, float phase) {
        float tone = std::sin(phase) + 0.3f * std::sin(2.0f * phase);
        return 0.45f * tone * std::exp(-local * (second ? 11.0f : 30.0f));
    });
}

// A quick upward sweep.
Samples pickup(int rate) {
    return synth(
        rate, 0.18f, [](float t) { return 420.0f + 2600.0f * t; },
        [](float t, float phase) {
            float env = std::min(1.0f, t * 200.0f) * std::exp(-t * 14.0f);
            return 0.5f * env * (std::sin(phase) > 0 ? 0.6f : -0.6f) * 0.7f + 0.3f * env * std::sin(phase);
        });
}

// A low thump with a short rattle of noise, a door swinging to.
Samples door(int rate) {
    Noise noise;
    float low = 0;
    return synth(
        rate, 0.45f, [](float t) { return 95.0f - 40.0f * t; },
        [&](float t, float phase) {
            low += 0.08f * (noise.next() - low);  // filtered noise: the wood, not a hiss
            float thump = std::sin(phase) * std::exp(-t * 9.0f);
            float rattle = low * 3.0f * std::exp(-t * 16.0f);
            return 0.7f * std::min(1.0f, t * 400.0f) * (thump + rattle);
        });
}

Samples click(int rate) {
    return synth(
        rate, 0.05f, [](float) { return 1800.0f; },
        [](float t, float phase) { return 0.3f * std::sin(phase) * std::exp(-t * 90.0f); });
}

// A soft, short tap under the finger for any button: a falling sine with a tiny noise edge.
Samples press(int rate) {
    Noise noise;
    return synth(
        rate, 0.07f, [](float t) { return 720.0f - 2400.0f * t; },
        [&](float t, float phase) {
            float edge = noise.next() * std::exp(-t * 900.0f);
            return 0.32f * std::min(1.0f, t * 2000.0f) * std::sin(phase) * std::exp(-t * 55.0f) + 0.12f * edge;
        });
}

// Two quick notes going up, a task done.
Samples tick(int rate) {
    return two_notes(rate, 0.26f, 0.08f, 1174.66f, 1567.98f, [](float local, bool second, float phase) {
        return 0.35f * std::min(1.0f, local * 800.0f) * std::sin(phase) * std::exp(-local * (second ? 14.0f : 40.0f));
    });
}

// A rising arpeggio that rings out on its top note: the gym is yours.
Samples fanfare(int rate) {
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    const float step = 0.11f;
    Samples out(static_cast<size_t>(rate * (step * 3 + 0.6f)));
    for (int n = 0; n < 4; ++n) {
        float start = step * n, ring = n == 3 ? 4.0f : 12.0f;
        float phase = 0;
        for (size_t i = static_cast<size_t>(start * rate); i < out.size(); ++i) {
            float local = static_cast<float>(i) / rate - start;
            phase += two_pi * notes[n] / rate;
            float tone = std::sin(phase) + 0.35f * std::sin(2.0f * phase) + 0.12f * std::sin(3.0f * phase);
            out[i] += 0.2f * std::min(1.0f, local * 300.0f) * tone * std::exp(-local * ring);
        }
    }
    return out;
}

}  // namespace

Samples synthesize_sound(const std::string& name, int sample_rate) {
    if (name == "coin") return coin(sample_rate);
    if (name == "pickup") return pickup(sample_rate);
    if (name == "door") return door(sample_rate);
    if (name == "press") return press(sample_rate);
    if (name == "tick") return tick(sample_rate);
    if (name == "fanfare") return fanfare(sample_rate);
    return click(sample_rate);
}

SoundBank::SoundBank(int sample_rate) {
    for (const char* name : {"coin", "pickup", "door", "press", "tick", "fanfare", "click"}) sounds_[name] = synthesize_sound(name, sample_rate);
}

const Samples& SoundBank::get(const std::string& name) const {
    auto it = sounds_.find(name);
    return it != sounds_.end() ? it->second : sounds_.at("click");
}

}  // namespace ih
