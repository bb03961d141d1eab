#pragma once
// The game's short sound effects, synthesised at start-up so no audio files ship: "coin",
// "pickup", "door", "press" (any button), "tick" (a task done), "fanfare" (the gym bought), and
// a soft "click" for names the bank does not know.
#include <map>
#include <string>
#include <vector>

namespace ih {

using Samples = std::vector<float>;  // mono, -1..1

Samples synthesize_sound(const std::string& name, int sample_rate);

class SoundBank {
public:
    explicit SoundBank(int sample_rate);
    // The effect by name; unknown names get the click.
    const Samples& get(const std::string& name) const;
    bool knows(const std::string& name) const { return sounds_.count(name) > 0; }

private:
    std::map<std::string, Samples> sounds_;
};

}  // namespace ih
