#include "app/desktop/Audio.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "platform/log/Log.h"

namespace ih {

namespace {

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints a screenful of errors to the console when the machine has no sound card, before
// SDL moves on to the next driver. SDL loads the library by itself; loaded first, it gets a
// handler that drops those lines (what failed reaches the log through SDL's own error).
void* quiet_alsa() {
#ifdef __EMSCRIPTEN__
    return nullptr;  // the page's sound is the browser's Web Audio
#endif
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&ignore_alsa_message);
    return lib;
}

}  // namespace

Audio::Audio(Log& log) : log_(log) {
    // Has to come before SDL's audio start, because the lines it silences are printed while SDL
    // tries its drivers.
    alsa_ = quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.info(std::string("Sound: no audio (") + SDL_GetError() + "); playing silently");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &Audio::callback;
    want.userdata = this;
    // Only the rate and the channel count may differ from the request. The samples therefore stay
    // 32-bit floats, which callback() relies on when it casts the buffer.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        log_.info(std::string("Sound: no audio device (") + SDL_GetError() + "); playing silently");
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    log_.info(std::string("Sound: ") + (driver ? driver : "?") + ", " + std::to_string(have.freq) + " Hz");
    channels_ = have.channels;
    bank_ = std::make_unique<SoundBank>(have.freq);
    // SDL opens a device paused, so the callback first runs after this call. By then channels_,
    // which it divides by, and the bank are set.
    SDL_PauseAudioDevice(device_, 0);
}

Audio::~Audio() {
    // Closing the device ends the callback before the voices and the bank it reads are destroyed.
    // The ALSA library is released last, after SDL has shut its audio down.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (alsa_) dlclose(alsa_);
}

void Audio::play(const std::vector<std::string>& names, float volume) {
    if (!device_ || names.empty() || volume <= 0.0f) return;
    // Keeps the callback out while voices_ changes, since push_back and erase can move the
    // elements it walks through.
    SDL_LockAudioDevice(device_);
    for (auto& name : names) {
        // insert() reports true only the first time, so an unknown name is logged once however
        // often it plays.
        if (!bank_->knows(name) && unknown_reported_.insert(name).second)
            log_.info("Sound: no effect named \"" + name + "\"; a click plays instead");
        voices_.push_back({&bank_->get(name), 0, std::min(volume, 1.0f)});
    }
    // A burst of coins should not pile up into a roar.
    if (voices_.size() > 16) voices_.erase(voices_.begin(), voices_.end() - 16);
    SDL_UnlockAudioDevice(device_);
}

void Audio::set_paused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void Audio::callback(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<Audio*>(self);
    // mix() adds to the buffer, so it has to start out silent.
    std::memset(stream, 0, static_cast<size_t>(length));
    // Bytes to frames: 4096 bytes are 1024 floats, or 512 frames in stereo.
    audio->mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)) / audio->channels_);
}

void Audio::mix(float* out, int frames) {
    for (auto& v : voices_) {
        // Finished voices are removed after each pass, so the position stays within the samples
        // and the subtraction cannot wrap. A sound shorter than the buffer just stops early.
        size_t n = std::min(static_cast<size_t>(frames), v.samples->size() - v.position);
        for (size_t i = 0; i < n; ++i) {
            float s = (*v.samples)[v.position + i] * v.gain;
            // The effects have one channel, which is copied to every output channel.
            for (int c = 0; c < channels_; ++c) out[i * channels_ + c] += s;
        }
        v.position += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.position >= v.samples->size(); });
    // Voices add up beyond the valid range: two at 0.8 give 1.6, which is cut to 1.
    for (int i = 0; i < frames * channels_; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace ih
