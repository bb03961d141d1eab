// Where the game's files go on the desktop, and the one-time move of settings and the log out
// of the data folder, through the program itself with a stand-in for the window.
#include "app/runner/UserDirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/runner/Program.h"
#include "platform/Engine.h"
#include "support/TestSupport.h"

namespace ih {
namespace {

// Sets environment variables for one test and puts the old values back after it.
class Env {
public:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~Env() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first, it->second->c_str(), 1);
            else unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(UserDirs, FollowTheDesktopsVariablesElseTheHomeFolder) {
    Env env;
    env.set("HOME", "/home/p");
    env.set("XDG_DATA_HOME", "");
    env.set("XDG_CONFIG_HOME", "relative/is/ignored");
    env.set("XDG_STATE_HOME", "/st");
    env.set("XDG_CACHE_HOME", "/tmp/c");
    UserDirs d = UserDirs::standard();
    EXPECT_EQ(d.data, "/home/p/.local/share/ironhouse");
    EXPECT_EQ(d.config, "/home/p/.config/ironhouse");
    EXPECT_EQ(d.state, "/st/ironhouse");
    EXPECT_EQ(d.cache, "/tmp/c/ironhouse");
    env.set("XDG_CACHE_HOME", "");
    EXPECT_EQ(UserDirs::standard().cache, "/home/p/.cache/ironhouse");
    EXPECT_EQ(UserDirs::all_in("/d").cache, "/d/cache");
}

TEST(UserDirs, OldSettingsAndLogMoveOnceAndNeverOverwrite) {
    test::TempDir dir;
    UserDirs d{dir.path() / "data", dir.path() / "config", dir.path() / "state", dir.path() / "cache"};
    std::filesystem::create_directories(d.data);
    test::write_file(d.data / "settings.json", "{\"invert_look\": true}");
    test::write_file(d.data / "ironhouse.log", "old log\n");
    test::write_file(d.data / "ironhouse.log.1", "older log\n");
    test::write_file(d.data / "prefs.sqlite", "save");
    EXPECT_EQ(d.adopt_old_files().size(), 3u);
    EXPECT_EQ(test::read_file(d.config / "settings.json"), "{\"invert_look\": true}");
    EXPECT_EQ(test::read_file(d.state / "ironhouse.log"), "old log\n");
    EXPECT_EQ(test::read_file(d.state / "ironhouse.log.1"), "older log\n");
    EXPECT_FALSE(std::filesystem::exists(d.data / "settings.json"));
    EXPECT_FALSE(std::filesystem::exists(d.data / "ironhouse.log"));
    EXPECT_TRUE(std::filesystem::exists(d.data / "prefs.sqlite")) << "the save stays";
    EXPECT_TRUE(d.adopt_old_files().empty()) << "nothing left to move";

    // A copy of an older version wrote a settings file again: the new one is kept.
    test::write_file(d.data / "settings.json", "{}");
    auto notes = d.adopt_old_files();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("alone"), std::string::npos) << notes[0];
    EXPECT_EQ(test::read_file(d.config / "settings.json"), "{\"invert_look\": true}");
    EXPECT_EQ(test::read_file(d.data / "settings.json"), "{}");

    UserDirs one = UserDirs::all_in(d.data);
    EXPECT_TRUE(one.adopt_old_files().empty());
    EXPECT_TRUE(std::filesystem::exists(d.data / "settings.json"));
}

// What the program hands the window: the save in the data folder, the log in the state
// folder, settings in the config folder, caches in the cache folder; --data-dir keeps them
// together.
TEST(UserDirs, TheProgramPutsEachFileInItsFolder) {
    test::TempDir dir;
    Env env;
    env.set("XDG_DATA_HOME", (dir.path() / "share").string());
    env.set("XDG_CONFIG_HOME", (dir.path() / "config").string());
    env.set("XDG_STATE_HOME", (dir.path() / "state").string());
    env.set("XDG_CACHE_HOME", (dir.path() / "cache").string());
    std::filesystem::create_directories(dir.path() / "share/ironhouse");
    test::write_file(dir.path() / "share/ironhouse/settings.json", "{}");

    std::filesystem::path config_seen, cache_seen;
    auto window = [&](const Options& o, Engine& engine, const ScenarioScript*) {
        config_seen = o.config_dir;
        cache_seen = engine.config().cache_dir;
        return 0;
    };
    const char* plain[] = {"ironhouse", "--log-level", "none"};
    ASSERT_EQ(run_program(3, plain, {.window = window}), 0);
    EXPECT_EQ(config_seen, dir.path() / "config/ironhouse");
    EXPECT_EQ(cache_seen, dir.path() / "cache/ironhouse");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "config/ironhouse/settings.json"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "share/ironhouse/prefs.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "share/ironhouse/ironhouse.log"));
    std::string log = test::read_file(dir.path() / "state/ironhouse/ironhouse.log");
    EXPECT_NE(log.find("Moved " + (dir.path() / "share/ironhouse/settings.json").string()), std::string::npos) << log;

    auto own = dir.path() / "own";
    std::string own_arg = own.string();
    const char* given[] = {"ironhouse", "--log-level", "none", "--data-dir", own_arg.c_str()};
    ASSERT_EQ(run_program(5, given, {.window = window}), 0);
    EXPECT_EQ(config_seen, own);
    EXPECT_EQ(cache_seen, own / "cache");
    EXPECT_TRUE(std::filesystem::exists(own / "ironhouse.log"));
    EXPECT_TRUE(std::filesystem::exists(own / "prefs.sqlite"));
}

// A folder the game cannot have is refused before anything is written, naming it: no HOME to
// find the save by (the working folder is no place for one), or a file where a folder must be.
TEST(UserDirs, AFolderTheGameCannotHaveIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* variable;  // pointed at a file; null: HOME and every variable unset
        std::string says;
    };
    const Case cases[] = {
        {nullptr, "ironhouse: HOME is not set, so the game has no folder for its save; set HOME (or XDG_DATA_HOME), "
                  "or give --data-dir DIR\n"},
        {"XDG_DATA_HOME", "cannot use the data directory '"},
        {"XDG_CONFIG_HOME", "cannot use the config directory '"},
        {"XDG_STATE_HOME", "cannot use the state directory '"},
        {"XDG_CACHE_HOME", "cannot use the cache directory '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "no HOME");
        test::TempDir dir;
        Env env;
        const char* variables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"};
        for (const char* v : variables) env.set(v, (dir.path() / v).string());
        env.set("HOME", (dir.path() / "home").string());
        std::string says = c.says;
        if (c.variable) {
            test::write_file(dir.path() / "file", "not a folder");
            env.set(c.variable, (dir.path() / "file").string());
            says += (dir.path() / "file" / "ironhouse").string() + "': Not a directory";
        } else {
            for (const char* v : variables) unsetenv(v);
            unsetenv("HOME");
        }
        bool played = false;
        auto window = [&](const Options&, Engine&, const ScenarioScript*) { return played = true, 0; };
        const char* plain[] = {"ironhouse", "--log-level", "none"};
        testing::internal::CaptureStderr();
        int status = run_program(3, plain, {.window = window});
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        EXPECT_FALSE(played);
        EXPECT_NE(err.find(says), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "XDG_DATA_HOME" / "ironhouse" / "prefs.sqlite"));
        EXPECT_FALSE(std::filesystem::exists("ironhouse-data")) << "nothing in the working folder";
    }
}

}  // namespace
}  // namespace ih
