// The log's sinks: the file keeps every line and rolls over instead of growing for ever; text
// from outside cannot break a line or forge one; sinks that log or leave do not garble a line.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

TEST(LogFile, KeepsEveryLineAndRollsOverPastItsSize) {
    test::TempDir dir;
    auto path = dir.path() / "ironhouse.log";
    Log log;
    log.add_sink(file_sink(path));
    log.error("Garabge Band Hua ");
    log.info("Ray didn't hit anything.");
    std::string text = test::read_file(path);
    EXPECT_NE(text.find(" error Garabge Band Hua \n"), std::string::npos);
    EXPECT_NE(text.find(" info Ray didn't hit anything.\n"), std::string::npos);

    std::string long_line(4096, 'x');
    for (int i = 0; i < 2100; ++i) log.info(long_line);  // a little over 8 MB
    log.info("after the roll-over");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ironhouse.log.1"));
    EXPECT_LT(std::filesystem::file_size(path), 1u << 20);
    EXPECT_NE(test::read_file(path).find("after the roll-over"), std::string::npos);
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
