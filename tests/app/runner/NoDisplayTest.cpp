// Started without X or Wayland, the program says so in one line and exits 2 instead of drawing a
// window nobody sees; headless runs and a video driver asked for by name still work.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "support/TestSupport.h"

namespace ih {
namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// The built program with `env` before it and no display in its environment.
Outcome run_without_display(const test::TempDir& dir, const std::string& env, const std::string& args) {
    auto out = dir.path() / "out", err = dir.path() / "err";
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + env + " '" +
                          IRONHOUSE_BINARY + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::read_file(out), test::read_file(err)};
}

TEST(NoDisplay, TheWindowSaysSoInOneLineAndExitsTwo) {
    if (!IRONHOUSE_HAS_WINDOW) GTEST_SKIP() << "this build of the program has no window";
    test::TempDir dir;
    auto data = dir.path() / "data";
    auto script = dir.path() / "s.scn";
    test::write_file(script, "store int Coins 7\n");
    for (const std::string& args : {std::string(), " --scenario '" + script.string() + "'", std::string(" --autoplay")}) {
        Outcome r = run_without_display(dir, "", "--data-dir '" + data.string() + "'" + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err, "ironhouse: no display found; set DISPLAY or use --headless --scenario\n") << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_FALSE(std::filesystem::exists(data)) << "nothing is made before the message";
    }

    Outcome headless = run_without_display(dir, "", "--headless --scenario '" + script.string() + "' --data-dir '" +
                                                        data.string() + "'");
    EXPECT_EQ(headless.status, 0) << headless.out << headless.err;
}

TEST(NoDisplay, AVideoDriverAskedForByNameIsTried) {
    if (!IRONHOUSE_HAS_WINDOW) GTEST_SKIP() << "this build of the program has no window";
    test::TempDir dir;
    auto data = dir.path() / "data";
    Outcome r = run_without_display(dir, "SDL_VIDEODRIVER=offscreen", "--data-dir '" + data.string() + "' --after 0.2");
    EXPECT_EQ(r.err.find("no display found"), std::string::npos) << r.err;
    if (r.status != 0 && (r.err.find("cannot open a window") != std::string::npos || r.err.find("cannot create an OpenGL") != std::string::npos))
        GTEST_SKIP() << "no off-screen OpenGL here: " << r.err;
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace
}  // namespace ih
