// The log's sinks: the file keeps every line and rolls over instead of growing for ever.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ih
