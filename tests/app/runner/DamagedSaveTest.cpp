// Damaged, foreign and unusable saves against the built program: each is named and refused
// (exit 2) without a byte of it or a file beside it changing, or is recovered and plays; and
// afterwards a good save in the same folder plays as before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "platform/prefs/FolderLock.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct Outcome {
    int status = -1;  // exit status; -1 when killed or hung
    std::string out, err;
};

struct RunOptions {
    bool as_nobody = false;      // root would write through any file permission
    rlim_t file_size_limit = 0;  // 0: none; otherwise a stand-in for a full disk
    const char* log_level = "none";
};

// Runs the program with a scenario on a data folder; gives up after 20 s (a hang is a failure).
Outcome run_program(const fs::path& data, const fs::path& scenario, const fs::path& scratch, RunOptions opt = {}) {
    const fs::path out = scratch / "out", err = scratch / "err";
    pid_t child = fork();
    if (child == 0) {
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        if (opt.file_size_limit) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
            rlimit limit{opt.file_size_limit, opt.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (opt.as_nobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(120);
        execl(IRONHOUSE_BINARY, IRONHOUSE_BINARY, "--headless", "--log-level", opt.log_level, "--scenario", scenario.c_str(),
              "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    Outcome r;
    int raw = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(child, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &raw, 0);
            r.err = "(hung: killed after 20 s)\n";
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = test::read_file(out);
    r.err = test::read_file(err);
    return r;
}

std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

void exec_sql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string noise(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
}

// A transaction that wrote into the file and died before it committed: its journal is hot.
void leave_hot_journal(const fs::path& file) {
    pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        std::string filler(1000, 'z');
        std::string sql = "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 2; BEGIN; "
                          "UPDATE ints SET value = 1 WHERE key = CAST('Coins' AS BLOB);";
        for (int i = 0; i < 60; ++i)
            sql += "INSERT INTO strings VALUES(CAST('junk" + std::to_string(i) + "' AS BLOB), CAST('" + filler + "' AS BLOB));";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        _exit(0);  // no COMMIT, no close
    }
    int status = 0;
    waitpid(child, &status, 0);
}

class DamagedSave : public ::testing::Test {
protected:
    void SetUp() override {
        std::string fill = "store int Coins 3500\nstore string GymName Ironhouse\n";
        for (int i = 0; i < 30; ++i) fill += "store string Note" + std::to_string(i) + " " + std::string(300, 'a' + i % 26) + "\n";
        test::write_file(scripts / "fill.scn", fill);
        test::write_file(scripts / "plays.scn",
                         "expect store Coins 3500\nexpect store GymName Ironhouse\nstore int Coins 3600\n"
                         "expect store Coins 3600\nstore int Coins 3500\n");
        test::write_file(scripts / "fresh.scn", "expect store Coins 0\nstore int Coins 10\n");
        // Writes a value bigger than the capped disk can take.
        test::write_file(scripts / "big.scn", "store string Big " + std::string(200000, 'b') + "\n");
        fs::path made = root.path() / "made";
        Outcome r = run_program(made, scripts / "fill.scn", root.path());
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        good = test::read_file(made / "prefs.sqlite");
        ASSERT_EQ(good.size() % 4096, 0u);
        ASSERT_GE(good.size(), 4u * 4096) << "too small to cut at several sizes";
    }

    // Another running copy of the game on `data`, as far as the save is concerned: a process
    // holding the save's lock until it is killed.
    void hold_the_folder(const fs::path& data) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        holder = fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            FolderLock lock;
            char byte = lock.take(data) ? 'y' : 'n';
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            for (;;) pause();
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        ASSERT_EQ(byte, 'y');
    }
    void kill_the_holder() {
        if (holder <= 0) return;
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        holder = 0;
    }
    void TearDown() override { kill_the_holder(); }

    test::TempDir root;
    fs::path scripts = root.path();
    std::string good;
    pid_t holder = 0;
};

// Flips one bit of the first `text` in the save's bytes.
std::string flip_in(const std::string& good, const std::string& text, size_t at, char bit) {
    std::string bytes = good;
    size_t where = bytes.find(text);
    EXPECT_NE(where, std::string::npos) << text;
    if (where != std::string::npos) bytes[where + at] = static_cast<char>(bytes[where + at] ^ bit);
    return bytes;
}

struct Case {
    std::string name;
    // Puts the damage into `data` (whose store file is `file`, holding the good save).
    std::function<void(const fs::path& data, const fs::path& file, const std::string& good)> damage;
    const char* says;      // a fragment of the message; "" when the save plays
    bool untouched = true;  // a refusal that may say "The file was left untouched."
    RunOptions options = {};
    const char* script = "plays.scn";
    bool keeps_the_save = false;  // the good save, still in place after the failure, plays on
    bool one_line = false;  // refused in one line, without the untouched note, yet changing nothing
    // A file beside the save that the game does without: the save plays, `says` names it once
    // on the console, and it is left as it was.
    const char* side_file = nullptr;
};

TEST_F(DamagedSave, EachIsRefusedUntouchedOrPlays) {
    const bool root_user = geteuid() == 0;
    auto cut = [](size_t size) {
        return [size](const fs::path&, const fs::path& f, const std::string& g) { test::write_file(f, g.substr(0, size)); };
    };
    const std::vector<Case> cases = {
        {"one byte short", [](auto&, auto& f, auto& g) { test::write_file(f, g.substr(0, g.size() - 1)); },
         "is damaged: "},
        {"one page short", [](auto&, auto& f, auto& g) { test::write_file(f, g.substr(0, g.size() - 4096)); },
         "is damaged: its header counts"},
        {"cut to its first page", cut(4096), "is damaged: its header counts"},
        {"cut to 1000 bytes", cut(1000), "is damaged: 1000 bytes is not a whole number"},
        {"cut to 1 byte", cut(1), "is not a save of this game: it is not an SQLite database"},
        {"padded with a zero page", [](auto&, auto& f, auto& g) { test::write_file(f, g + std::string(4096, '\0')); },
         "is damaged: its header counts"},
        {"zeroed pages",
         [](auto&, auto& f, auto& g) {
             std::string bytes = g;
             bytes.replace(4096, 2 * 4096, std::string(2 * 4096, '\0'));
             test::write_file(f, bytes);
         },
         "fails its integrity check"},
        {"garbage header", [](auto&, auto& f, auto& g) { test::write_file(f, noise(100, 3) + g.substr(100)); },
         "it is not an SQLite database"},
        {"another program's database",
         [](auto&, auto& f, auto&) { exec_sql(f, "CREATE TABLE people(name TEXT); INSERT INTO people VALUES('x');"); },
         "is not a save of this game: it holds the table 'people'"},
        {"another program's marked database",
         [](auto&, auto& f, auto& g) {
             test::write_file(f, g);
             exec_sql(f, "PRAGMA application_id = 42;");
         },
         "is not a save of this game: it belongs to another program"},
        {"a newer game's save",
         [](auto&, auto& f, auto& g) {
             test::write_file(f, g);
             exec_sql(f, "PRAGMA user_version = 3;");
         },
         "has layout version 3"},
        {"empty file", [](auto&, auto& f, auto&) { test::write_file(f, ""); }, "", true, {}, "fresh.scn"},
        {"directory", [](auto&, auto& f, auto&) { fs::create_directory(f); }, "is a folder, not a file"},
        {"FIFO", [](auto&, auto& f, auto&) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, "is not a regular file"},
        {"dangling symlink", [](auto& d, auto& f, auto&) { fs::create_symlink(d / "gone.sqlite", f); },
         "is a symbolic link to a file that does not exist"},
        {"hot journal beside a good file",
         [](auto&, auto& f, auto& g) {
             test::write_file(f, g);
             leave_hot_journal(f);
             ASSERT_TRUE(fs::exists(f.string() + "-journal"));
         },
         ""},
        {"stray journal beside a good file",
         [](auto&, auto& f, auto& g) {
             test::write_file(f, g);
             test::write_file(f.string() + "-journal", std::string(512, '\0'));
         },
         ""},
        {"read-only file",
         [root_user](auto& d, auto& f, auto& g) {
             test::write_file(f, g);
             fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             if (root_user) {
                 ASSERT_EQ(chown(d.c_str(), kNobody, kNobody), 0);
             }
         },
         "is read-only; the game cannot save to it", true, {root_user, 0}},
        {"read-only folder",
         [root_user](auto& d, auto& f, auto& g) {
             test::write_file(f, g);
             fs::permissions(f, fs::perms::all);
             if (!root_user) fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "is read-only; the game needs to write beside its save", true, {root_user, 0}},
        {"full disk on the first start", [](auto&, auto&, auto&) {}, "the disk is full", false, {false, 1000},
         "fresh.scn"},
        {"full disk during play", [](auto&, auto& f, auto& g) { test::write_file(f, g); },
         "the disk is full", false, {false, 64 * 1024}, "big.scn", true},
        // Damage SQLite's own checks cannot see, and a save that is in use.
        {"a flipped bit in a key (Coins read as CoiNs)",
         [](auto&, auto& f, auto& g) { test::write_file(f, flip_in(g, "Coins", 3, 0x20)); },
         "is damaged: a saved value does not match its checksum"},
        {"a flipped bit in a value",
         [](auto&, auto& f, auto& g) { test::write_file(f, flip_in(g, "Ironhouse", 4, 0x01)); },
         "is damaged: a saved value does not match its checksum"},
        {"another running copy has the data folder",
         [this](auto& d, auto& f, auto& g) {
             test::write_file(f, g);
             hold_the_folder(d);
         },
         "is in use by another running copy of the game", true, {}, "plays.scn", true, true},
    };
    // Every side file as each thing that is not a plain file.
    std::vector<Case> all = cases;
    for (const char* file : {"ironhouse.log", "analytics.jsonl"})
        for (const test::NotAFile& thing : test::not_files())
            all.push_back({std::string(thing.what) + " as " + file,
                           [make = thing.make, file](auto& d, auto& f, auto& g) { test::write_file(f, g), make(d / file); },
                           thing.says, true, {false, 0, "error"}, "plays.scn", false, false, file});
    int n = 0;
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        const fs::path data = root.path() / ("data" + std::to_string(n++));
        const fs::path file = data / "prefs.sqlite";
        fs::create_directories(data);
        c.damage(data, file, good);
        if (HasFatalFailure()) return;
        std::error_code ec;
        const bool regular = fs::is_regular_file(fs::symlink_status(file, ec));
        const std::string before = regular ? test::read_file(file) : "";
        const std::set<std::string> names = listing(data);

        Outcome r = run_program(data, scripts / c.script, root.path(), c.options);
        if (c.options.as_nobody && r.status == 121) {
            // A build under a private home folder: nobody cannot reach the program to run it.
            std::cout << "[ SKIPPED  ] " << c.name << ": the user nobody cannot run " << IRONHOUSE_BINARY << '\n';
            continue;
        }
        if (c.side_file) {
            const fs::path side = data / c.side_file;
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            const std::string said = side.string() + "' " + c.says;
            const std::size_t at = r.err.find(said);
            EXPECT_NE(at, std::string::npos) << r.err;
            EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << "said once: " << r.err;
            EXPECT_NE(fs::symlink_status(side).type(), fs::file_type::regular) << "left as it was";
        } else if (*c.says == '\0') {
            EXPECT_EQ(r.status, 0) << r.out << r.err;
        } else {
            EXPECT_EQ(r.status, 2) << r.out << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            const fs::path named = c.one_line ? data : file;  // the copy in use is told by its folder
            EXPECT_NE(r.err.find(named.string()), std::string::npos) << "the message names the file: " << r.err;
            EXPECT_EQ(r.err.find("The file was left untouched.") != std::string::npos, c.untouched && !c.one_line) << r.err;
            if (c.one_line) {
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            }
            EXPECT_EQ(r.out.find("passed"), std::string::npos) << "nothing may run on a refused save: " << r.out;
            if (c.untouched) {
                if (regular) {
                    EXPECT_TRUE(test::read_file(file) == before) << "the file changed";
                }
                EXPECT_EQ(listing(data), names) << "something was left beside the file";
            }
        }

        // Whatever was there, a good save put in its place plays; a copy killed while it held
        // the save does not keep it from the next.
        kill_the_holder();
        fs::permissions(data, fs::perms::all, ec);
        if (c.keeps_the_save) {
            Outcome again = run_program(data, scripts / "plays.scn", root.path());
            EXPECT_EQ(again.status, 0) << "after the full disk: " << again.out << again.err;
        }
        fs::remove_all(data);
        fs::create_directories(data);
        test::write_file(file, good);
        Outcome after = run_program(data, scripts / "plays.scn", root.path());
        EXPECT_EQ(after.status, 0) << "a good save afterwards: " << after.out << after.err;
    }
}

}  // namespace
}  // namespace ih
