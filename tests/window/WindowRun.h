#pragma once
// Running the real program in a virtual window for the window tests, and reading its save back
// with the headless program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "support/TestSupport.h"

namespace ih::test {

// A screenshot read back, as RGB.
struct Picture {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, [](void* p) { std::free(p); }};
    glm::ivec3 at(int x, int y) const {
        const unsigned char* p = data.get() + (static_cast<size_t>(y) * w + x) * 3;
        return {p[0], p[1], p[2]};
    }
};
Picture load_picture(const std::filesystem::path& file);

bool have_xvfb();

// Runs the client in a window of `size` with `args` (and `env`, variable settings for the shell,
// after the dummy sound driver; `wrap`, a command that runs it); returns its exit status. What
// it prints goes to out.txt in `dir`.
int run_window(const TempDir& dir, const std::string& args, const std::string& env = "", const std::string& wrap = "",
               glm::ivec2 size = {1280, 720});

// Runs a script on a data directory's store with the headless program: success when every
// expectation held, else its report.
::testing::AssertionResult store_holds(const TempDir& dir, const std::string& expectations);

}  // namespace ih::test
