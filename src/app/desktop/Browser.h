#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ih {

// Starts the desktop's browser (xdg-open) on an address, directly with posix_spawnp; the device
// has vetted the address. xdg-open says only when it is done whether a browser took the
// address, so its end is awaited off the main thread and a failure is kept for the game's
// next frame to hear.
class Browser {
public:
    // Whether xdg-open could be started at all.
    bool open(const std::string& url);
    // The addresses whose xdg-open has since ended in failure.
    std::vector<std::string> take_failures();

private:
    // Shared with the reapers, which may outlive the window.
    struct Failures {
        std::mutex mutex;
        std::vector<std::string> urls;
    };
    std::shared_ptr<Failures> failures_ = std::make_shared<Failures>();
};

}  // namespace ih
