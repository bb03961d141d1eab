#include "platform/device/Device.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/log/Log.h"

namespace ih {

Device::Device(Log& log, uint64_t seed) : log_(log), rng_(seed) {}

void Device::set_application_paused(bool paused) {
    if (paused == application_paused_) return;
    application_paused_ = paused;
    // A copy, since a listener may add another while the loop runs; the new one hears from the
    // next change on.
    auto listeners = pause_listeners_;
    for (auto& l : listeners) l(paused);
}

namespace {

// A uniform whole number in [0, range) from the generator's 64-bit draws. The standard fixes the
// generator's sequence but leaves its distributions' method to each C++ library, so with
// std::uniform_int_distribution one seed would play another game on a phone's library. Here: a
// draw modulo `range`, rejecting the few draws at the very top, past the last whole multiple of
// `range`, which would make the low results likelier. One draw almost always (a range below
// 2^32 rejects fewer than one draw in 4e9).
uint64_t draw_below(std::mt19937_64& rng, uint64_t range) {
    const uint64_t top = std::numeric_limits<uint64_t>::max();
    const uint64_t past = (top % range + 1) % range;  // 2^64 mod range: the draws to reject
    uint64_t draw = rng();
    while (draw > top - past) draw = rng();
    return draw % range;
}

}  // namespace

int Device::random_int(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    if (fixed_draw_) return std::clamp(*fixed_draw_, min, max_exclusive - 1);
    auto range = static_cast<uint64_t>(static_cast<int64_t>(max_exclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(draw_below(rng_, range)));
}

namespace {

bool is_web_address(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bool scheme_ok = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    // Control characters never belong in an address handed to another program.
    bool clean = std::none_of(url.begin(), url.end(),
                              [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    return scheme_ok && clean && url.size() > lower.find("//") + 2;
}

}  // namespace

bool Device::open_url(const std::string& url) {
    if (!is_web_address(url)) {
        log_.error("Refused to open the address \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    opened_urls.push_back(url);
    if (!url_opener) return true;
    if (url_opener(url)) return true;
    url_failed(url);
    return false;
}

void Device::url_failed(const std::string& url) {
    log_.error("No browser could open the address \"" + url + "\"");
    failed_urls.push_back(url);
}

}  // namespace ih
