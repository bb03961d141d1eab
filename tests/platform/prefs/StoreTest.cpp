#include "platform/prefs/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <random>

#include "support/TestSupport.h"

namespace ih {
namespace {

namespace fs = std::filesystem;

// The generator is seeded with a fixed number, so the same call gives the same bytes on each run
// and a failure can be repeated.
std::string garbage(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
}

// Raw SQL against a store file, for building files the store itself would never write.
void exec_sql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // the last assertion, which returns from the function when it fails.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Values chosen to break anything that treats them as C strings, SQL text or signed chars.
const std::vector<std::string>& odd_strings() {
    // Tests use the position in this list to form key names and expected numbers. The explicit
    // length 10 counts the three letters, the NUL and the six letters after it; without it the
    // string would end at "nul".
    static const std::vector<std::string> values = {
        "",
        std::string(10000, 'x'),
        "it's \"quoted\"; DROP TABLE ints; --",
        "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8f\x8b",
        "line one\nline two\r\n",
        std::string("nul\0inside", 10),
        "\xff\xfe not utf-8",
    };
    return values;
}

// googletest builds a new fixture for each test, so no test sees another's file. The directory
// must be declared before the path, because members are initialised in that order and the path is
// made from it.
class StoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path file = dir.path() / "prefs.db";
};

TEST_F(StoreTest, MissingKeysReadAsDefaults) {
    auto store = Store::open(file);
    EXPECT_EQ(store->read_int("never written"), 0);
    EXPECT_EQ(store->read_string("never written"), "");
    // Still empty after two reads: asking for a missing key must not create it.
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(store->path(), file);
}

TEST_F(StoreTest, ValuesRoundTripByteExactAcrossReopen) {
    // Both ends of the 32-bit range are here, so a value narrowed or given the wrong sign on its
    // way through the file shows up.
    const std::vector<int32_t> ints = {INT32_MIN, INT32_MAX, -1, 0, 42};
    {
        auto store = Store::open(file);
        for (size_t i = 0; i < ints.size(); ++i) store->write_int("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < odd_strings().size(); ++i) {
            store->write_string("str" + std::to_string(i), odd_strings()[i]);
            // The same odd bytes as keys, holding an int so they never collide with the above.
            store->write_int(odd_strings()[i], static_cast<int32_t>(i) + 100);
        }
    }
    // The first store was destroyed at the end of the block, so these reads depend on what reached
    // the file.
    auto store = Store::open(file);
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->read_int("int" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < odd_strings().size(); ++i) {
        EXPECT_EQ(store->read_string("str" + std::to_string(i)), odd_strings()[i]) << "string " << i;
        EXPECT_EQ(store->read_int(odd_strings()[i]), static_cast<int32_t>(i) + 100) << "key " << i;
    }
    // With 5 ints and 7 odd strings this is 5 + 2 * 7 = 19. Two keys merged into one, for example
    // by cutting one at its NUL, would make it smaller.
    EXPECT_EQ(store->entries().size(), ints.size() + 2 * odd_strings().size());
}

TEST_F(StoreTest, LastWriteWinsAcrossReopen) {
    {
        auto store = Store::open(file);
        store->write_int("volume", 1);
        store->write_int("volume", 2);
        store->write_int("volume", 1);  // back to a value it held before
        store->write_string("name", "first");
        store->write_string("name", "");
        EXPECT_EQ(store->read_int("volume"), 1);
        EXPECT_EQ(store->read_string("name"), "");
    }
    auto store = Store::open(file);
    EXPECT_EQ(store->read_int("volume"), 1);
    EXPECT_EQ(store->read_string("name"), "");
    // The empty name must still count as an entry. Reading it gives "" whether it is stored or
    // missing, so only the count tells the two apart.
    EXPECT_EQ(store->entries().size(), 2u);
}

TEST_F(StoreTest, IntAndStringOfOneKeyAreSeparate) {
    {
        auto store = Store::open(file);
        store->write_int("both", 7);
        store->write_string("both", "seven");
        store->write_string("only string", "12");
        store->write_int("only int", 12);
    }
    auto store = Store::open(file);
    EXPECT_EQ(store->read_int("both"), 7);
    EXPECT_EQ(store->read_string("both"), "seven");
    // A key held only as the other type reads as the default. The string "12" is not converted to
    // the int 12, nor the other way round.
    EXPECT_EQ(store->read_int("only string"), 0);
    EXPECT_EQ(store->read_string("only int"), "");
}

TEST_F(StoreTest, EntriesSortBytewiseThenIntBeforeString) {
    auto store = Store::open(file);
    // Written out of order, so the expected order cannot come from insertion. The 0xff byte must
    // sort last; compared as a signed char it would be -1 and come first.
    store->write_int("\xff high byte", 5);
    store->write_int("b", 3);
    store->write_string("a", "s");
    store->write_int("a", 1);
    store->write_string("", "empty key");

    struct Expected {
        std::string key;
        bool is_int;
    };
    const std::vector<Expected> expected = {
        {"", false}, {"a", true}, {"a", false}, {"b", true}, {"\xff high byte", true}};
    auto entries = store->entries();
    // This has to stop the test on a mismatch, since the loop and the checks after it index into
    // the entries.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].key) << i;
        EXPECT_EQ(entries[i].is_int, expected[i].is_int) << i;
    }
    // Positions 1 and 2 share the key "a", so the values confirm that the int really comes before
    // the string.
    EXPECT_EQ(entries[1].int_value, 1);
    EXPECT_EQ(entries[2].string_value, "s");
}

TEST_F(StoreTest, ClearEmptiesTheStoreForGood) {
    {
        auto store = Store::open(file);
        store->write_int("a", 1);
        store->write_string("a", "x");
        store->clear();
        EXPECT_EQ(store->read_int("a"), 0);
        EXPECT_TRUE(store->entries().empty());
    }
    {
        // Opened again to show that the clearing reached the file and not just the values in
        // memory.
        auto store = Store::open(file);
        EXPECT_TRUE(store->entries().empty());
        store->write_int("a", 1);  // the mirror must not think 1 is still stored
    }
    EXPECT_EQ(Store::open(file)->read_int("a"), 1);
}

TEST_F(StoreTest, MissingAndZeroLengthFilesOpenAsFreshStores) {
    for (bool zero_length : {false, true}) {
        SCOPED_TRACE(zero_length ? "zero-length file" : "missing file");
        // The second round needs this, as the first one leaves a filled file behind. Removing a
        // file that does not exist is not an error, so the first round passes through.
        fs::remove(file);
        if (zero_length) test::write_file(file, "");
        {
            auto store = Store::open(file);
            EXPECT_TRUE(store->entries().empty());
            store->write_string("k", "v");
        }
        EXPECT_EQ(Store::open(file)->read_string("k"), "v");
    }
}

// A completed write must survive the process dying on the spot, with no chance to close.
TEST_F(StoreTest, CompletedWritesSurviveSigkill) {
    // The pipe tells the parent when to kill: the child sends its byte only after the last write
    // has returned, so by then the writes count as completed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto store = Store::open(file);
        store->write_int("coins", 1);
        store->write_int("coins", 1500);
        store->write_string("gym name", "Iron\nHouse");
        char byte = 'w';
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        // The child stays here with its store open. Leaving the block would run the destructor and
        // close the file properly, which is what the test must avoid.
        for (;;) pause();
    }
    // The parent has to drop its own write end. Otherwise a child that died early would leave the
    // read below blocked for good instead of returning 0 at end of file.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child died before writing";
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped, its file locks and descriptors are gone, so the parent can open
    // the store without competing with it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Proves the values come back through WAL recovery, not from a checkpoint on close.
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));

    auto store = Store::open(file);
    EXPECT_EQ(store->read_int("coins"), 1500);
    EXPECT_EQ(store->read_string("gym name"), "Iron\nHouse");
}

// A file that fails to open must come out of the attempt exactly as it went in.
TEST_F(StoreTest, BadFilesAreRefusedAndLeftUntouched) {
    // Fills the file with 400 rows of 200 characters, some 80,000 bytes, so that it spans many
    // pages. The store is closed on return, before the caller reads the file's bytes.
    const auto many_rows = [](const fs::path& path) {
        auto store = Store::open(path);
        for (int i = 0; i < 400; ++i) store->write_string("row" + std::to_string(i), std::string(200, 'a' + i % 26));
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const fs::path& p) { test::write_file(p, garbage(5000, 1)); }},
        {"valid header, garbage pages",
         [&](const fs::path& p) {
             many_rows(p);
             std::string bytes = test::read_file(p);
             ASSERT_GT(bytes.size(), 6u * 4096);
             // Overwrites bytes 12288 to 20479 and keeps the length, so the header at the start
             // stays valid and only a look at the later pages can find the damage.
             bytes.replace(3 * 4096, 2 * 4096, garbage(2 * 4096, 2));
             test::write_file(p, bytes);
         }},
        {"truncated copy",
         [&](const fs::path& p) {
             many_rows(p);
             std::string bytes = test::read_file(p);
             test::write_file(p, bytes.substr(0, bytes.size() / 2));
         }},
        {"someone else's table",
         [](const fs::path& p) { exec_sql(p, "CREATE TABLE ints(name TEXT); INSERT INTO ints VALUES('x');"); }},
        {"int wider than 32 bits",
         [](const fs::path& p) {
             // The number is 2 to the power 40. Cut down to its low 32 bits it would read as 0, so
             // the store has to refuse it and not narrow it.
             exec_sql(p,
                      "CREATE TABLE ints(key BLOB PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, "
                      "WITHOUT ROWID; INSERT INTO ints VALUES(x'6b', 1099511627776);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = dir.path() / (std::string(c.name) + ".db");
        c.make(path);
        const std::string before = test::read_file(path);
        // An empty file opens as a fresh store, so a case that produced one would not test a
        // refusal.
        ASSERT_FALSE(before.empty());
        try {
            Store::open(path);
            ADD_FAILURE() << "opened a bad file";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
        // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two files of
        // binary data.
        EXPECT_TRUE(test::read_file(path) == before) << "the file changed";
    }
}

TEST_F(StoreTest, UnopenablePathsNameTheFile) {
    // Two different failures: the path exists but is a directory, and the path lies in a directory
    // that does not exist.
    fs::create_directory(dir.path() / "a directory");
    for (const fs::path& path : {dir.path() / "a directory", dir.path() / "no such dir" / "prefs.db"}) {
        try {
            Store::open(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(StoreTest, WriteProtectedFileIsRefusedAtOpen) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
    // The temporary store creates the file and is closed at the end of this statement, before the
    // permissions change.
    Store::open(file)->write_int("a", 1);
    fs::permissions(file, fs::perms::owner_read);
    // The refusal must come from opening and not be put off until the first write.
    EXPECT_THROW(Store::open(file), StoreError);
}

// A write the disk refuses must throw, leave memory and file at the last good value, and not
// wedge the store. The child caps its own file size to make the disk "full".
TEST_F(StoreTest, FailedWriteThrowsAndKeepsTheOldValue) {
    // The file size limit belongs to a process, so setting it in a child leaves the test program's
    // own writes alone.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // get EFBIG back from write() instead of dying
        auto store = Store::open(file);
        store->write_string("save", "old");
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit capped = original;
        // Leaves 4096 bytes of room past the log's present size. The value written below is 1 MiB,
        // so it cannot fit.
        capped.rlim_cur = fs::file_size(file.string() + "-wal") + 4096;
        setrlimit(RLIMIT_FSIZE, &capped);
        // Stays 10 unless the write throws, so a write that wrongly succeeds is reported as a
        // failure.
        int code = 10;
        try {
            store->write_string("save", std::string(1 << 20, 'n'));
        } catch (const StoreError& e) {
            code = std::string(e.what()).find(file.string()) == std::string::npos ? 11 : 0;
        }
        // Read through the same store that failed, which checks the value held in memory; the
        // parent checks the file afterwards.
        if (code == 0 && store->read_string("save") != "old") code = 12;
        // Only the soft limit was lowered, so the process may raise it again. The write after this
        // shows the store still works once there is room.
        setrlimit(RLIMIT_FSIZE, &original);
        if (code == 0) {
            try {
                store->write_int("after", 3);
            } catch (const StoreError&) {
                code = 13;
            }
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 10: no throw, 11: message lacks the path, 12: mirror took the failed value, 13: store wedged
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto store = Store::open(file);
    EXPECT_EQ(store->read_string("save"), "old");
    EXPECT_EQ(store->read_int("after"), 3);
}

// The writes of one action reach the file in one commit, however its batches nest: a kill
// before it loses them all, a kill after it loses none.
TEST_F(StoreTest, ABatchIsSavedWholeOrNotAtAll) {
    for (bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "killed after the commit" : "killed before the commit");
        fs::remove(file);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            auto store = Store::open(file);
            store->write_int("Coins", 15000);
            Store::Batch purchase(*store, "the purchase");
            store->write_int("Coins", 3500);
            {
                // An inner batch's commit belongs to the outer action: it saves nothing yet.
                Store::Batch inner(*store, "the machine");
                store->write_int("TreadMill", 1);
                inner.commit();
            }
            store->write_string("Note", "bought");
            if (store->read_int("Coins") != 3500 || store->read_string("Note") != "bought") _exit(3);
            if (committed) purchase.commit();
            char byte = 'w';
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            for (;;) pause();
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child died early";
        close(ready[0]);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        auto store = Store::open(file);
        EXPECT_EQ(store->read_int("Coins"), committed ? 3500 : 15000);
        EXPECT_EQ(store->read_int("TreadMill"), committed ? 1 : 0);
        EXPECT_EQ(store->read_string("Note"), committed ? "bought" : "");
    }
}

// A batch whose commit the disk refuses is taken back whole, in memory and in the file, and
// the message names the action and what it would have saved; a failed write names its own
// action, never the last batch's.
TEST_F(StoreTest, AFailedBatchTakesBackTheWholeActionAndSaysWhat) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        auto store = Store::open(file);
        store->write_int("Coins", 15000);
        {
            Store::Batch naming(*store, "the gym's name");
            store->write_string("GymName", "Iron");
            naming.commit();
        }
        rlimit capped{};
        getrlimit(RLIMIT_FSIZE, &capped);
        capped.rlim_cur = fs::file_size(file.string() + "-wal");  // not one more frame
        setrlimit(RLIMIT_FSIZE, &capped);
        // A lone write after a batch is its own action, not the batch's.
        int code = 16;
        try {
            store->write_int("Coins", 15500);
        } catch (const StoreError& e) {
            const std::string what = e.what();
            code = what.find("the gym's name") != std::string::npos      ? 17
                   : what.find("Not saved: Coins = 15500") == std::string::npos ? 18
                                                                          : 10;
            if (code != 10) fprintf(stderr, "%s\n", what.c_str());
        }
        if (code != 10) _exit(code);
        try {
            Store::Batch purchase(*store, "the purchase of a machine");
            store->write_int("Coins", 3500);
            store->write_int("TreadMill", 1);
            store->write_int("Coins", 100);  // written twice: taken back to what it was before both
            purchase.commit();
        } catch (const StoreError& e) {
            const std::string what = e.what();
            code = what.find("the purchase of a machine") == std::string::npos ? 11
                   : what.find("Not saved") == std::string::npos             ? 12
                   : what.find("the disk is full") == std::string::npos      ? 13
                   : e.untouched()                                            ? 14
                                                                              : 0;
            if (code) fprintf(stderr, "%s\n", what.c_str());
        }
        if (code == 0 && (store->read_int("Coins") != 15000 || store->read_int("TreadMill") != 0)) code = 15;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 10: no throw, 11-13: the message lacks the action, "Not saved" or the cause, 14: claims
    // the file untouched, 15: memory kept part of the action; 16: the lone write did not fail,
    // 17-18: it was told as the batch before it, or not as itself
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto store = Store::open(file);
    EXPECT_EQ(store->read_int("Coins"), 15000);
    EXPECT_EQ(store->read_int("TreadMill"), 0);
}

}  // namespace
}  // namespace ih
