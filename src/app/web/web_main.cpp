#include <unistd.h>

#include <memory>

#include "app/runner/Program.h"
#include "app/runner/UserDirs.h"
#include "app/web/PageSaveLock.h"
#include "app/web/WebClient.h"

// The page's program: the same command line as the desktop's, from the address's ?args=; the
// page has mounted the browser's storage at /save and, holding the save, loaded it before this
// runs.
int main(int argc, char** argv) {
    // The game's own files are laid out as in the source tree, so --scenario tests/... works.
    if (::chdir("/game") != 0) return 2;
    int status = ih::run_program(argc, argv,
                                 {.window = ih::run_page,
                                  .files = [] { return ih::UserDirs::all_in(ih::PageSaveLock::storage_folder); },
                                  .tell_player = ih::tell_player_in_page,
                                  .save_lock = [] { return std::make_unique<ih::PageSaveLock>(); }});
    if (status == ih::front_end_plays_on) return 0;  // the browser's frames play on
    ih::report_exit(status);
    return status;
}
