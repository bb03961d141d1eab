#pragma once
// SDL audio: mixes the sound bank's effects on the audio thread. Without a sound device the
// game plays on silently.
#include <SDL.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/desktop/SoundBank.h"

namespace ih {

class Log;

class Audio {
public:
    explicit Audio(Log& log);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool available() const { return device_ != 0; }
    // Plays each named effect once at `volume` (0 mutes).
    void play(const std::vector<std::string>& names, float volume);
    // Silences and holds the sounds under way (application pause).
    void set_paused(bool paused);

private:
    struct Voice {
        const Samples* samples;
        size_t position;
        float gain;
    };
    static void callback(void* self, Uint8* stream, int length);
    void mix(float* out, int frames);

    Log& log_;
    void* alsa_ = nullptr;  // the sound library, held so its quiet error handler stays set
    SDL_AudioDeviceID device_ = 0;
    int channels_ = 2;
    std::unique_ptr<SoundBank> bank_;
    std::vector<Voice> voices_;  // guarded by SDL_LockAudioDevice
    std::set<std::string> unknown_reported_;
};

}  // namespace ih
