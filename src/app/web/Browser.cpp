#include "app/desktop/Browser.h"

#include <emscripten.h>

namespace ih {

// The page's way: a new tab of the browser the game runs in. A blocked pop-up still counts as
// asked, as a desktop browser that opens behind the game does.
bool spawn_browser(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

}  // namespace ih
