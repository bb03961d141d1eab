/*
 * Runs the game binary through the shell on a test's own folder and turns the outcome into
 * something a test can check. A window run leaves its output and save there. A later headless run
 * on the same folder reads that save back.
 */
#include "window/WindowRun.h"

#include <stb_image.h>

#include <cstdlib>
#include <sstream>

namespace ih::test {

Picture load_picture(const std::filesystem::path& file) {
    Picture pic;
    int channels = 0;
    // Asking for 3 channels makes stb convert any image to the three bytes a pixel that
    // Picture::at steps by; a failed load leaves data null.
    pic.data.reset(stbi_load(file.c_str(), &pic.w, &pic.h, &channels, 3));
    return pic;
}

bool have_xvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

int run_window(const TempDir& dir, const std::string& args, const std::string& env, const std::string& wrap, glm::ivec2 size) {
    std::string wxh = std::to_string(size.x) + "x" + std::to_string(size.y);
    // env follows the dummy driver setting, so a second SDL_AUDIODRIVER in it wins.
    std::ostringstream cmd;
    // The X authority file in the test's own folder: left to itself, xvfb-run removes its scratch
    // folder while the server still runs and now and then fails the run over it (exit 5).
    cmd << "SDL_AUDIODRIVER=dummy " << env << " xvfb-run -a -f '" << (dir.path() / "xauthority").string() << "' -s '-screen 0 "
        << wxh << "x24' " << wrap << " '" << IRONHOUSE_BINARY
        << "'" << " --data-dir '" << dir.path().string() << "' --size " << wxh << " --log-level none " << args << " > '"
        << (dir.path() / "out.txt").string() << "' 2>&1";
    int status = std::system(cmd.str().c_str());
    // Exit code 2 arrives as raw status 512 on Linux and is unpacked to 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

::testing::AssertionResult store_holds(const TempDir& dir, const std::string& expectations) {
    auto check = dir.path() / "check.scn";
    // The script may also hold store commands, which is how tests seed a save before a window run.
    write_file(check, expectations);
    auto report = dir.path() / "check.txt";
    std::string cmd = std::string("'") + IRONHOUSE_BINARY + "' --headless --log-level none --scenario '" + check.string() +
                      "' --data-dir '" + dir.path().string() + "' > '" + report.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << read_file(report);
}

}  // namespace ih::test
