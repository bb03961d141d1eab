#pragma once
// A window of its own that tells the player why the game stops (a save it cannot use), for a
// player who started it from the desktop and never sees the console: the text and an OK
// button, until OK, Enter, Escape or closing the window. It needs no engine, which may never
// have been made. With --after it stays that long (a screenshot then, with --screenshot).
#include <string>

#include "app/runner/CommandLine.h"

namespace ih {

class NoticeWindow {
public:
    NoticeWindow(const Options& options, std::string text);
    // Returns once the player has read it; where no window can be opened, at once.
    void show();

private:
    const Options& options_;
    std::string text_;
};

}  // namespace ih
