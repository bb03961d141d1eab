// The log's sinks: the file keeps every line and rolls over instead of growing for ever; text
// from outside cannot break a line or forge one; sinks that log or leave do not garble a line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/log/LogFile.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

// The lines of a log file without their stamps ("info Ray hit object: Desk").
std::vector<std::string> unstamped(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::string text = test::read_file(path);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at + 21, end - at - 21));
        at = end + 1;
    }
    return lines;
}

// The look ray logs every frame: the file keeps a run of one line as the line and its count.
TEST(LogFile, WritesARunOfOneLineOnceAndThenItsCount) {
    test::TempDir dir;
    auto path = dir.path() / "ironhouse.log";
    Log log;
    LogCapture everything(log);
    {
        Log::Sink sink = file_sink(path);
        int id = log.add_sink(sink);
        for (int i = 0; i < 5; ++i) log.info("Ray hit object: Desk");
        log.info("Ray didn't hit anything.");
        log.info("Ray hit object: Desk");
        log.error("Ray hit object: Desk");  // another level is another line
        log.error("Ray hit object: Desk");
        EXPECT_EQ(unstamped(path), (std::vector<std::string>{"info Ray hit object: Desk",
                                                             "info last line repeated 4 times",
                                                             "info Ray didn't hit anything.", "info Ray hit object: Desk",
                                                             "error Ray hit object: Desk"}));
        log.remove_sink(id);
    }
    // The run still going when the game ends is counted too.
    EXPECT_EQ(unstamped(path).back(), "error last line repeated 1 time");
    EXPECT_EQ(everything.size(), 9u) << "the other sinks (the console) get every line";
}

TEST(LogFile, StaysWithinTwoFilesOfItsBudget) {
    for (LogFile::Budget budget : {LogFile::Budget{64u << 10, 0}, LogFile::Budget{}}) {
        test::TempDir dir;
        auto path = dir.path() / "ironhouse.log";
        Log log;
        log.add_sink(file_sink(path, {}, budget));
        std::string long_line(1000, 'x');
        for (std::uintmax_t i = 0; i < 3 * budget.file_bytes / 1000; ++i) log.info(long_line + std::to_string(i));
        log.info("after the roll-over");
        auto older = dir.path() / "ironhouse.log.1";
        ASSERT_TRUE(std::filesystem::exists(older));
        EXPECT_LE(std::filesystem::file_size(path), budget.file_bytes);
        EXPECT_LE(std::filesystem::file_size(older), budget.file_bytes);
        EXPECT_LE(budget.file_bytes, 4u << 20) << "a few MB in all";
        EXPECT_EQ(unstamped(path).back(), "info after the roll-over");
    }
}

// A nearly full disk is left to the save: the log stops before it takes the last room, and says
// so once (the console and the window hear it).
TEST(LogFile, StopsFirstWhenTheDiskFillsAndSaysSoOnce) {
    test::TempDir dir;
    auto path = dir.path() / "ironhouse.log";
    Log log;
    std::vector<std::string> said;
    log.add_sink(file_sink(path, [&](const std::string& why) { said.push_back(why); },
                           {2u << 20, std::numeric_limits<std::uintmax_t>::max()}));
    for (int i = 0; i < 10; ++i) log.info("line " + std::to_string(i));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("the disk holding the log file '" + path.string() + "' is nearly full; the log stops here "
                           "so that the save keeps its room"),
              std::string::npos)
        << said[0];
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    // A write that fails (here a file size limit, as a full disk would) stops it the same way.
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        Log full;
        int times = 0;
        std::string why;
        full.add_sink(file_sink(dir.path() / "full.log", [&](const std::string& w) { ++times, why = w; }, {2u << 20, 0}));
        for (int i = 0; i < 200; ++i) full.info(std::string(100, 'y') + std::to_string(i));
        _exit(times == 1 && why.find("cannot be written: the disk is full; the log stops here") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "said once, naming the full disk";
}

// A FIFO would hang a plain open; a folder, a dangling link or a device lose every line. Each is
// named once, left as it was, and the game plays on without a log.
TEST(LogFile, AFifoFolderOrDanglingLinkInItsPlaceIsNamedOnceAndLeftAlone) {
    for (const test::NotAFile& thing : test::not_files()) {
        SCOPED_TRACE(thing.what);
        test::TempDir dir;
        auto path = dir.path() / "ironhouse.log";
        thing.make(path);
        const auto type = std::filesystem::symlink_status(path).type();
        Log log;
        std::vector<std::string> said;
        log.add_sink(file_sink(path, [&](const std::string& why) { said.push_back(why); }));
        log.info("Ray hit object: Desk");
        log.info("Ray didn't hit anything.");
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0], "the log file '" + path.string() + "' " + thing.says + "; the game plays on without its log");
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), type);
    }
}

TEST(LogFile, EscapesWhatCouldBreakALine) {
    struct Case {
        std::string text, written;
    };
    const Case cases[] = {
        {"Ray hit object: Desk", "Ray hit object: Desk"},
        {"a\nerror forged", "a\\nerror forged"},
        {"tab\there, cr\r", "tab\\there, cr\\r"},
        {"back\\slash", "back\\\\slash"},
        {std::string("nul\0bell\a", 9) + "esc\x1b[2Jdel\x7f", "nul\\x00bell\\x07esc\\x1b[2Jdel\\x7f"},
        {"\xd0\x96\xce\xb1 \xe2\x82\xac \xf0\x9f\x8f\x8b", "\xd0\x96\xce\xb1 \xe2\x82\xac \xf0\x9f\x8f\x8b"},
        {"next line \xc2\x85, csi \xc2\x9b", "next line \\u0085, csi \\u009b"},
        {"cut \xe2\x82, stray \x9b, overlong \xc0\xaf", "cut \\xe2\\x82, stray \\x9b, overlong \\xc0\\xaf"},
        // UTF-16's surrogate halves are no characters in UTF-8; the code point just below them is one
        {"high \xed\xa0\x80, low \xed\xbf\xbf, before \xed\x9f\xbf", "high \\xed\\xa0\\x80, low \\xed\\xbf\\xbf, before \xed\x9f\xbf"},
    };
    test::TempDir dir;
    auto path = dir.path() / "ironhouse.log";
    Log log;
    log.add_sink(file_sink(path));
    std::string expected;
    for (const Case& c : cases) {
        EXPECT_EQ(one_line(c.text), c.written) << c.text;
        log.info(c.text);
        expected += " info " + c.written + "\n";
    }
    // Each written line is the stamp and then exactly the escaped text.
    std::string text = test::read_file(path), rest;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        rest += text.substr(at + 20, end + 1 - at - 20);
        at = end + 1;
    }
    EXPECT_EQ(rest, expected);
}

TEST(LogFile, ARefusedAddressCannotForgeALine) {
    test::TempDir dir;
    auto path = dir.path() / "ironhouse.log";
    Log log;
    log.add_sink(file_sink(path));
    Device device(log);
    EXPECT_FALSE(device.open_url("javascript:x\n2026-01-01T00:00:00Z info Gym_Purchased"));
    EXPECT_FALSE(device.open_url("https://ironhouse.example/\r\nforged"));
    std::string text = test::read_file(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(text.find(" error Refused to open the address \"https://ironhouse.example/\\r\\nforged\""), std::string::npos)
        << text;
}

// The log reuses one buffer for its lines: a sink that logs, or takes itself off while a line
// goes round, must leave every other sink the line it was given.
TEST(Log, SinksThatLogOrLeaveMidLineLeaveTheOthersTheirLine) {
    Log log;
    std::vector<std::string> seen;
    int self = 0;
    log.add_sink([&](const LogLine& line) {
        if (line.text == "outer") log.info("inner from ", "the first sink");
    });
    self = log.add_sink([&](const LogLine& line) {
        if (line.text == "outer") log.remove_sink(self);
    });
    log.add_sink([&](const LogLine& line) { seen.push_back(line.text); });
    log.info("out", "er");
    log.error("after");
    EXPECT_EQ(seen, (std::vector<std::string>{"inner from the first sink", "outer", "after"}));
}

}  // namespace
}  // namespace ih
