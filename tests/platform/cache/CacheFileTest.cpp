// Kept files of what the game can make again: trusted only for the kind and key they were made
// for, and never lost to a write that failed or was killed halfway.
#include "platform/cache/CacheFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/TestSupport.h"

namespace ih {
namespace {

constexpr char atlas[8] = {'T', 'E', 'S', 'T', 'A', 'T', 'L', '1'};
constexpr char mesh[8] = {'T', 'E', 'S', 'T', 'M', 'S', 'H', '1'};
constexpr uint64_t fonts_key = 0x1234;

const std::string payload = "glyphs of the first fonts";

std::string read_back(const std::filesystem::path& file, const char (&kind)[8], uint64_t key, CacheCheck* check) {
    CacheRead r = read_cache_file(file, kind, key);
    *check = r.check;
    return std::string(r.payload.begin(), r.payload.end());
}

TEST(CacheFile, AKeptFileIsTrustedOnlyForTheKindAndKeyItWasMadeFor) {
    test::TempDir dir;
    const auto file = dir.path() / "cache" / "atlas.bin";
    ASSERT_TRUE(write_cache_file(file, atlas, fonts_key, payload.data(), payload.size()));
    struct Case {
        const char* name;
        const char (&kind)[8];
        uint64_t key;
        CacheCheck expected;
    };
    const Case cases[] = {
        {"the same fonts", atlas, fonts_key, CacheCheck::ok},
        {"other fonts", atlas, fonts_key + 1, CacheCheck::other_key},
        {"another bake input", atlas, ~fonts_key, CacheCheck::other_key},
        {"another kind of file", mesh, fonts_key, CacheCheck::other_kind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheCheck check;
        std::string got = read_back(file, c.kind, c.key, &check);
        EXPECT_EQ(check, c.expected);
        EXPECT_EQ(got, c.expected == CacheCheck::ok ? payload : "") << "a refused file hands out nothing";
    }
}

// A write is made beside the kept file and renamed over it only when whole: one that fails
// (the disk fills) or is killed leaves the previous good file readable.
TEST(CacheFile, AWriteThatFailsOrIsKilledLeavesThePreviousFileReadable) {
    test::TempDir dir;
    const auto file = dir.path() / "atlas.bin";
    ASSERT_TRUE(write_cache_file(file, atlas, fonts_key, payload.data(), payload.size()));
    const std::string big(1 << 20, 'n');
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed halfway" : "the disk fills");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Past the cap a write fails, or, left to the signal, the writer dies on the spot.
            if (!killed) signal(SIGXFSZ, SIG_IGN);
            rlimit cap{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &cap);
            bool written = write_cache_file(file, atlas, fonts_key + 1, big.data(), big.size());
            _exit(written ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write the disk cut short says so";
        }
        CacheCheck check;
        EXPECT_EQ(read_back(file, atlas, fonts_key, &check), payload);
        EXPECT_EQ(check, CacheCheck::ok);
    }
}

}  // namespace
}  // namespace ih
