// A disk that fills during an action: each action's writes are saved whole or not at all, and
// the failure stops the game with a message that names the action. The disk is "filled" by a
// file-size cap at what the save's log holds before the action, plus room for 0, 1 or 2 more
// pages, so the cap can fall between any two of the action's writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "app/runner/scenario/Scenario.h"
#include "game/GameTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct Action {
    const char* name;     // as the failure message names it
    const char* setup;    // up to the moment before the action
    const char* perform;  // the action itself
};

const Action actions[] = {
    {"the purchase of the gym", "store clear\nload gym\nwait 2\nwalk tag:BuyGym\n", "act\n"},
    {"the purchase of a machine",
     "store int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\nstore int FirstReward 1\n"
     "store int Coins 5500\nload gym\nwait 2\nwalk tag:Computer\nact\npress TopButtons 1\n",
     "press OnBuyCLick 2\n"},
    {"the placement of a machine",
     "store int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\nstore int FirstReward 1\n"
     "store int Coins 10000\nstore int TreadMill 1\nload gym\nwait 1\nwalk path:Gym/Spots/Spot2\nact\n",
     "press OnPlaceBtn 2\n"},
    {"the registration",
     "store int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\nstore int FirstReward 1\n"
     "store int FirstMachinePurchased 1\nstore int Coins 1000\nstore int TotalRegisterd 2\nstore int Spot1 1\n"
     "store int Spot1Child 0\nload gym\nwait 20\nwalk tag:Computer\nact\nwait 2.1\n",
     "press Save {RegisterManager.Ri.State}\n"},
    {"the new gym",
     "store int PPAccepted 1\nstore int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\n"
     "store int FirstReward 1\nstore int Coins 777\nstore int Spot1 1\nstore int Spot1Child 0\nstore int Cycle 2\n"
     "store string GymName Ironhouse\nload gym\nwait 1\n",
     "menu new-gym\n"},
    // The starting grant, a batch of its own, comes first: its name must not stick to the reward.
    {"the reward for a video",
     "store int PPOpen 1\nstore int PPAccepted 1\nstore int Coins 1000\nload startup\nwait 62\npress RewardedPlay\n"
     "wait 3.2\n",
     "ads watch\nwait 0.1\n"},
};

std::string entries_text(const ih::Store& store) {
    std::string out;
    for (const auto& e : store.entries())
        out += e.key + "=" + (e.is_int ? std::to_string(e.int_value) : "\"" + e.string_value + "\"") + "\n";
    return out;
}

int run(ih::Engine& engine, const std::string& text) {
    std::ostringstream report;
    int status = ih::run_scenario(engine, ih::parse_scenario_text(text, "save-failure.scn"), report);
    if (status != 0) fprintf(stderr, "%s", report.str().c_str());
    return status;
}

struct Outcome {
    std::string before, after;  // the store's entries before the action and as saved after it
    std::string error;          // the failure message, if the action failed
};

// Runs setup and action in a child on a fresh data folder; `extra_pages` < 0: no cap.
Outcome play(const Action& a, int extra_pages) {
    ih::test::TempDir dir;
    const fs::path error_file = dir.path() / "error", before_file = dir.path() / "before";
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        ih::EngineConfig config;
        config.data_dir = dir.path();
        ih::Engine engine(config);
        register_game_types(engine.types());
        if (run(engine, a.setup) != 0) _exit(3);
        ih::test::write_file(before_file, entries_text(engine.store()));
        if (extra_pages >= 0) {
            rlimit cap{};
            getrlimit(RLIMIT_FSIZE, &cap);
            cap.rlim_cur = fs::file_size(dir.path() / "prefs.sqlite-wal") + extra_pages * (4096 + 24);
            setrlimit(RLIMIT_FSIZE, &cap);
        }
        try {
            if (run(engine, a.perform) != 0) _exit(4);
        } catch (const ih::StoreError& e) {
            rlimit none{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &none);
            ih::test::write_file(error_file, e.what());
        }
        _exit(0);  // as a stopped game: nothing more is written
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << a.name << ": status " << status;
    Outcome out;
    out.before = ih::test::read_file(before_file);
    out.error = ih::test::read_file(error_file);
    out.after = entries_text(*ih::Store::open(dir.path() / "prefs.sqlite"));
    return out;
}

TEST(SaveFailure, EachActionIsSavedWholeOrNotAtAllAndAFailureSaysWhichAction) {
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        Outcome done = play(a, -1);
        ASSERT_EQ(done.error, "");
        ASSERT_NE(done.after, done.before) << "the action saved nothing";
        bool failed_once = false;
        for (int pages : {0, 1, 2}) {
            SCOPED_TRACE("room for " + std::to_string(pages) + " more pages");
            Outcome o = play(a, pages);
            EXPECT_EQ(o.before, done.before);
            EXPECT_TRUE(o.after == o.before || o.after == done.after) << "half an action was saved:\n"
                                                                      << o.after << "instead of\n"
                                                                      << done.after;
            if (o.after == o.before) {
                failed_once = true;
                EXPECT_NE(o.error.find("Not saved: " + std::string(a.name)), std::string::npos) << o.error;
                EXPECT_NE(o.error.find("the disk is full"), std::string::npos) << o.error;
            } else {
                EXPECT_EQ(o.error, "");
            }
        }
        EXPECT_TRUE(failed_once) << "no cap was small enough to stop the action";
    }
}

}  // namespace
