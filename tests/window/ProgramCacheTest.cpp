// The window keeps its linked programs in the cache folder: a later start draws the same
// picture from them, and a damaged or foreign file is thrown away, never trusted.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "support/TestSupport.h"
#include "window/WindowRun.h"

namespace ih {
namespace {

std::vector<std::filesystem::path> kept_programs(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "cache" / "programs", ec))
        if (entry.path().extension() == ".glprogram") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Share of pixels that differ clearly between two screenshots (1 when either is unreadable or
// they differ in size). Two runs of the test scene are not alike to the byte: what moves
// moves by the real time each frame took.
double share_differing(const std::filesystem::path& a, const std::filesystem::path& b) {
    int wa = 0, ha = 0, wb = 0, hb = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pa(stbi_load(a.c_str(), &wa, &ha, &channels, 3), stbi_image_free);
    std::unique_ptr<unsigned char, void (*)(void*)> pb(stbi_load(b.c_str(), &wb, &hb, &channels, 3), stbi_image_free);
    if (!pa || !pb || wa != wb || ha != hb) return 1.0;
    std::size_t differing = 0;
    const std::size_t pixels = static_cast<std::size_t>(wa) * static_cast<std::size_t>(ha);
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(pa.get()[i * 3 + c]) - int(pb.get()[i * 3 + c])) > 24) {
                ++differing;
                break;
            }
    return static_cast<double>(differing) / static_cast<double>(pixels);
}

TEST(WindowPrograms, KeptProgramsDrawTheSamePictureAndADamagedOrForeignFileIsThrownAway) {
    if (!test::have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    auto run = [&](const char* shot) {
        return test::run_window(dir, std::string("--scene '") + IRONHOUSE_WINDOW_TEST_DIR + "/ui_scene.json' --screenshot '" +
                                         (dir.path() / shot).string() + "' --after 0.5");
    };
    ASSERT_EQ(run("built.png"), 0) << test::read_file(dir.path() / "out.txt");
    const auto kept = kept_programs(dir.path());
    if (kept.empty()) GTEST_SKIP() << "this OpenGL offers no program binaries";

    // Every kept file damaged in its middle, and one left by sources that no longer exist.
    for (const auto& file : kept) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2));
        f.put('\x5a');
    }
    const auto foreign = dir.path() / "cache" / "programs" / "gone-0123456789abcdef.glprogram";
    std::ofstream(foreign) << "left by an older build";
    ASSERT_EQ(run("rebuilt.png"), 0) << test::read_file(dir.path() / "out.txt");
    EXPECT_LT(share_differing(dir.path() / "rebuilt.png", dir.path() / "built.png"), 0.02);
    EXPECT_FALSE(std::filesystem::exists(foreign));
    EXPECT_EQ(kept_programs(dir.path()).size(), kept.size()) << "each damaged file is built and kept again";

    // Read, not written again: a file keeps its time.
    std::vector<std::filesystem::file_time_type> written;
    for (const auto& file : kept) written.push_back(std::filesystem::last_write_time(file));
    ASSERT_EQ(run("loaded.png"), 0) << test::read_file(dir.path() / "out.txt");
    EXPECT_LT(share_differing(dir.path() / "loaded.png", dir.path() / "built.png"), 0.02);
    ASSERT_EQ(kept_programs(dir.path()), kept);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(std::filesystem::last_write_time(kept[i]), written[i]) << kept[i] << " was built again";
}

}  // namespace
}  // namespace ih
