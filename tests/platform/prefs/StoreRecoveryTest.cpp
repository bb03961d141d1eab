// The store's paths out of trouble: an action cut short, a creation that met another copy's
// store or the leftovers of a killed one, and damage that SQLite's own checks cannot see.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <stdexcept>

#include "platform/prefs/Creation.h"
#include "platform/prefs/Store.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

namespace fs = std::filesystem;

// Runs SQL on a file as another program would; the first column of the last row, or "".
std::string sql(const fs::path& path, const std::string& text) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string out;
    char* error = nullptr;
    auto keep = [](void* into, int, char** values, char**) {
        *static_cast<std::string*>(into) = values[0] ? values[0] : "";
        return 0;
    };
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), keep, &out, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return out;
}

// A store whose last commit is only in its write-ahead log: the game was killed while playing.
void kill_while_playing(const fs::path& file, int32_t coins) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = Store::open(file);
        store->write_int("Coins", coins);
        if (write(ready[1], "w", 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
}

class StoreRecovery : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path file = dir.path() / "prefs.sqlite";
};

// A throw inside a batch means the action never happened: memory and file keep the values from
// before it, and the next action saves only itself.
TEST_F(StoreRecovery, AnActionCutShortIsTakenBackInMemoryAndFile) {
    auto store = Store::open(file);
    store->write_int("Coins", 15000);
    try {
        Store::Batch purchase(*store, "the purchase");
        store->write_int("Coins", 3500);
        store->write_string("Note", "bought");
        throw std::runtime_error("cut short");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(store->read_int("Coins"), 15000);
    EXPECT_EQ(store->read_string("Note"), "");
    store->write_int("Registered", 1);
    store.reset();
    auto reopened = Store::open(file);
    EXPECT_EQ(reopened->read_int("Coins"), 15000);
    EXPECT_EQ(reopened->read_string("Note"), "");
    EXPECT_EQ(reopened->read_int("Registered"), 1);
}

// What may lie where a store is about to be created: none of it blocks the start, and none of
// it comes back as progress.
TEST_F(StoreRecovery, ACreationIsNeitherBlockedNorHauntedByWhatLiesAround) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"a garbage store and journal of a killed creation",
         [&] {
             test::write_file(file.string() + ".new", std::string(3000, 'g'));
             test::write_file(file.string() + ".new-journal", std::string(700, 'j'));
         }},
        {"the log of a deleted save",
         [&] {
             kill_while_playing(file, 3500);
             fs::remove(file);
         }},
        {"the log of a save emptied in place",
         [&] {
             kill_while_playing(file, 3500);
             test::write_file(file, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
        c.leave();
        if (HasFatalFailure()) return;
        {
            auto store = Store::open(file);
            EXPECT_EQ(store->read_int("Coins"), 0) << "old progress came back";
            store->write_int("Coins", 15000);
        }
        EXPECT_EQ(Store::open(file)->read_int("Coins"), 15000);
        EXPECT_FALSE(fs::exists(file.string() + ".new"));
    }
}

// The second of two copies starting at once finds the store made under it: it must open that
// one, not put an empty one over it.
TEST_F(StoreRecovery, ACreationNeverReplacesAStoreAnotherCopyMade) {
    auto first = Store::open(file);
    first->write_int("Coins", 3500);
    EXPECT_FALSE(prefs::create_store(file, file, false));
    first->write_int("TreadMill", 1);
    first.reset();
    auto store = Store::open(file);
    EXPECT_EQ(store->read_int("Coins"), 3500);
    EXPECT_EQ(store->read_int("TreadMill"), 1);
    EXPECT_FALSE(fs::exists(file.string() + ".new"));
}

// Every value carries a checksum: a flipped bit anywhere in a saved value's record is refused
// as damage, untouched, never read as another save. Flips elsewhere are SQLite's to catch, or
// change nothing the game reads.
TEST_F(StoreRecovery, AFlippedBitIsRefusedOrChangesNothing) {
    const std::vector<std::pair<std::string, std::string>> strings = {{"GymName", "Ironhouse"}, {"Note", "x"}};
    {
        auto store = Store::open(file);
        store->write_int("Coins", 15000);
        store->write_int("GymisPurchased", 1);
        store->write_int("TotalRegisterd", -7);
        for (auto& [key, value] : strings) store->write_string(key, value);
    }
    const auto written = [](const Store& store) {
        std::string out;
        for (const auto& e : store.entries())
            out += e.key + (e.is_int ? "=" + std::to_string(e.int_value) : "=\"" + e.string_value + "\"") + ";";
        return out;
    };
    const std::string expected = written(*Store::open(file));
    const std::string good = test::read_file(file);
    ASSERT_EQ(good.size() % 4096, 0u) << "the log is checkpointed on close";

    // Each bit of each saved record (its header, key, value and sum lie within these windows),
    // and random bits anywhere.
    std::vector<size_t> bits;
    for (const char* text : {"Coins", "GymisPurchased", "TotalRegisterd", "GymName", "Ironhouse", "Note"}) {
        size_t at = good.find(text);
        ASSERT_NE(at, std::string::npos) << text;
        for (size_t byte = at >= 8 ? at - 8 : 0; byte < std::min(good.size(), at + 24); ++byte)
            for (size_t bit = 0; bit < 8; ++bit) bits.push_back(byte * 8 + bit);
    }
    std::mt19937 gen(7);
    for (int i = 0; i < 300; ++i) bits.push_back(gen() % (good.size() * 8));

    const fs::path flipped = dir.path() / "flipped.sqlite";
    int refused = 0, accepted_as_other = 0;
    for (size_t bit : bits) {
        std::string bytes = good;
        bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(flipped.string() + suffix);
        test::write_file(flipped, bytes);
        try {
            auto store = Store::open(flipped);
            if (written(*store) != expected) {
                ++accepted_as_other;
                ADD_FAILURE() << "bit " << bit << " read as another save: " << written(*store);
            }
        } catch (const StoreError& e) {
            ++refused;
            EXPECT_TRUE(e.untouched()) << e.what();
            EXPECT_TRUE(test::read_file(flipped) == bytes) << "bit " << bit << ": the refused file changed";
        }
    }
    EXPECT_EQ(accepted_as_other, 0);
    EXPECT_GT(refused, 100);
}

// A save from before values carried checksums (marked, or older still and unmarked) opens with
// what it holds and gains them, so that from then on a flipped bit in it is seen.
TEST_F(StoreRecovery, ASaveFromBeforeChecksumsOpensAndGainsThem) {
    for (const char* mark : {"PRAGMA application_id = 1232236398; PRAGMA user_version = 1;", ""}) {
        SCOPED_TRACE(*mark ? "marked, layout 1" : "unmarked");
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
        sql(file, std::string("CREATE TABLE ints(key BLOB PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
                              "CREATE TABLE strings(key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) STRICT, WITHOUT ROWID;"
                              "INSERT INTO ints VALUES(CAST('Coins' AS BLOB), 3500);"
                              "INSERT INTO strings VALUES(CAST('GymName' AS BLOB), CAST('Ironhouse' AS BLOB));") +
                      mark);
        {
            auto store = Store::open(file);
            EXPECT_EQ(store->read_int("Coins"), 3500);
            EXPECT_EQ(store->read_string("GymName"), "Ironhouse");
        }
        EXPECT_EQ(sql(file, "PRAGMA user_version"), std::to_string(Store::layout_version));
        EXPECT_EQ(sql(file, "PRAGMA application_id"), std::to_string(Store::application_id));
        std::string bytes = test::read_file(file);
        size_t at = bytes.find("Coins");
        ASSERT_NE(at, std::string::npos);
        bytes[at + 3] = 'N';
        test::write_file(file, bytes);
        try {
            Store::open(file);
            ADD_FAILURE() << "CoiNs was read as a key of the save";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("is damaged: a saved value does not match its checksum"), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace ih
