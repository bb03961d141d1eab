#pragma once
#include <string>

namespace ih {

// Starts the desktop's browser (xdg-open) on the address, directly with posix_spawnp; the
// device has vetted the address. Returns whether the browser could be started.
bool spawn_browser(const std::string& url);

}  // namespace ih
