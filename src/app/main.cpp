/*
 * Runs the shared program with the desktop client's three hooks and returns its result as the exit
 * code.
 */
#include "app/runner/Program.h"
#include "app/desktop/DesktopClient.h"

int main(int argc, char** argv) {
    return ih::run_program(argc, argv,
                           {.window = ih::run_desktop,
                            .display_available = ih::display_available,
                            .tell_player = ih::tell_player_in_a_window});
}
