#include <unistd.h>

#include "app/runner/Program.h"
#include "app/runner/UserDirs.h"
#include "app/web/WebClient.h"

// The page's program: the same command line as the desktop's, from the address's ?args=; the
// page has mounted the browser's storage at /save and loaded it before this runs.
int main(int argc, char** argv) {
    // The game's own files are laid out as in the source tree, so --scenario tests/... works.
    if (::chdir("/game") != 0) return 2;
    int status = ih::run_program(argc, argv, ih::run_page, nullptr, [] { return ih::UserDirs::all_in("/save"); });
    ih::report_exit(status);
    return status;
}
