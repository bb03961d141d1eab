#include "app/runner/Program.h"
#include "app/desktop/DesktopClient.h"

int main(int argc, char** argv) {
    return ih::run_program(argc, argv, ih::run_desktop, ih::display_available, nullptr, ih::tell_player_in_a_window);
}
