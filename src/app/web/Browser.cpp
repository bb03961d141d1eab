#include "app/desktop/Browser.h"

#include <emscripten.h>

namespace ih {

// The page's way: a new tab of the browser the game runs in. The browser says nothing back (a
// blocked pop-up looks the same), so an address asked for counts as opened.
bool Browser::open(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

std::vector<std::string> Browser::take_failures() { return {}; }

}  // namespace ih
