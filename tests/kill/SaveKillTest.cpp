// Kills the game with SIGKILL at random moments and checks the save it leaves behind:
//   - the headless autoplay script on a fresh data folder (the first start included: many kills
//     land in its first milliseconds), the folder checked after each kill and then thrown away;
//     an analytics manager is loaded first, so that the actions it finished show in the log;
//   - a script of many machine purchases on a data folder that is reused from kill to kill;
//   - a script that fills a save with progress and starts a new gym, again and again, on a
//     reused folder: the new gym clears all of it or none, and the consent always stays.
// After each kill: the save opens (it is never refused), it holds the state after a whole number
// of player actions (no action half saved), and every action that the analytics log shows as
// done is in it. Exit 0 when every check held.
//
//   save_kill_test --binary build/debug/ironhouse --autoplay assets/autoplay/autoplay.scn
//                  --analytics tests/scenes/analytics_startup.json [--long]
//   options: --kills N  --jobs N  --seed N  (CTest runs 240 kills; --long: 3000)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/Store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Machine prices by equipment kind, as the gym scene sets them.
const int kPrice[4] = {1500, 2500, 3500, 4000};
const char* const kCounter[4] = {"Dumbell", "Cycle", "TreadMill", "LatMachine"};
constexpr int kScriptCoins = 1000000000;

struct Totals {
    std::atomic<long> kills{0}, finished{0}, refused{0}, lost{0}, half{0}, checks{0}, failed{0};
    std::mutex report_mutex;
    void fault(const std::string& what) {
        std::lock_guard<std::mutex> lock(report_mutex);
        std::cerr << "save_kill_test: " << what << '\n';
    }
};

long count_events(const fs::path& folder, const std::string& name) {
    std::ifstream in(folder / "analytics.jsonl");
    const std::string needle = "\"event\":\"" + name + "\"";
    long n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos && !line.empty() && line.back() == '}') ++n;
    return n;
}

// Starts the game on `folder` and kills it after `delay`; false when it ended by itself first.
bool run_and_kill(const std::string& binary, const std::vector<std::string>& args, std::chrono::microseconds delay,
                  int& status) {
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, binary.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        status = -1;
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + delay;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return false;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::microseconds(200)));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return !(WIFEXITED(status));
}

// Opens the save as the game would; null (and counted) when it is refused.
std::unique_ptr<ih::Store> open_save(const fs::path& folder, Totals& totals, const std::string& when) {
    try {
        return ih::Store::open(folder / "prefs.sqlite");
    } catch (const ih::StoreError& e) {
        ++totals.refused;
        totals.fault(when + ": the save was refused: " + e.what());
        return nullptr;
    }
}

// The autoplay's actions, each saved whole, leave these relations between the keys.
void check_autoplay_save(const fs::path& folder, Totals& totals, const std::string& when) {
    if (!fs::exists(folder / "prefs.sqlite")) return;  // killed before the first start made it
    auto store = open_save(folder, totals, when);
    if (!store) return;
    ++totals.checks;
    std::vector<std::string> half;
    auto need = [&](bool ok, const std::string& what) {
        if (!ok) half.push_back(what);
    };
    auto i = [&](const char* key) { return store->read_int(key); };
    const std::string name = store->read_string("GymName");

    need((i("FirstOpen") == 1) == !name.empty(), "the first name without its flag");
    need(i("NameChanged") == 1 ? name == "Ironhouse" : (name.empty() || name == "EnterGymName"),
         "the gym's name without its flag");
    int placed_spots = 0;
    int bought[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) bought[k] = i(kCounter[k]);
    for (const auto& e : store->entries()) {
        if (!e.is_int || e.key.size() <= 5 || e.key.compare(e.key.size() - 5, 5, "Child") != 0) continue;
        std::string spot = e.key.substr(0, e.key.size() - 5);
        need(store->read_int(spot) == 1, "a spot's machine without its flag");
        if (store->read_int(spot) == 1 && e.int_value >= 0 && e.int_value < 4) ++bought[e.int_value], ++placed_spots;
    }
    auto has_int = [&](const std::string& key) {
        for (const auto& e : store->entries())
            if (e.is_int && e.key == key) return true;
        return false;
    };
    for (const auto& e : store->entries())
        if (e.is_int && e.key.rfind("Spot", 0) == 0 && e.key.find("Child") == std::string::npos && e.int_value == 1)
            need(has_int(e.key + "Child"), "a spot's flag without its machine");
    int bought_total = bought[0] + bought[1] + bought[2] + bought[3];
    for (int k = 0; k < 4; ++k) need(bought[k] >= 0, "a placement without its machine");
    need((i("FirstMachinePurchased") == 1) == (placed_spots > 0), "a placement without its flag");
    need((bought_total > 0) == has_int("ItemInSpawnPoint0"), "a purchase without its record");
    const int registered = i("TotalRegisterd");
    need((i("FistPersonisRegisterd") == 1) == (registered >= 1), "a registration without its flag");
    need((i("IsAskedForWorkout") == 1) == (registered >= 3), "the third registration without the workouts");
    need(i("GymisPurchased") <= i("FirstReward") && i("NameChanged") <= i("GymisPurchased") &&
             i("GarbageDone") <= i("NameChanged") && (bought_total == 0 || i("GarbageDone") == 1),
         "a stage before the one it follows");
    // The coins: the grant, the gym, the machines and one fee of 150, 300 or 500 per registration.
    long rest = long(i("Coins")) - (15000L * i("FirstReward") - 5000L * i("GymisPurchased"));
    for (int k = 0; k < 4; ++k) rest += long(kPrice[k]) * bought[k];
    bool fees_fit = false;
    for (int a = 0; a <= registered && !fees_fit; ++a)
        for (int b = 0; a + b <= registered && !fees_fit; ++b)
            fees_fit = rest == 150L * a + 300L * b + 500L * (registered - a - b);
    need(fees_fit, "coins that no whole number of actions leaves (" + std::to_string(rest) + " over the ledger)");
    if (!half.empty()) {
        ++totals.half;
        std::string all;
        for (auto& h : half) all += (all.empty() ? "" : "; ") + h;
        totals.fault(when + ": half an action in the save: " + all);
    }

    // Done in the log means saved.
    long lost = 0;
    if (count_events(folder, "Gym_Purchased") > i("GymisPurchased")) ++lost;
    lost += std::max(0L, count_events(folder, "Gym_Equipment_Purchased") - bought_total);
    lost += std::max(0L, count_events(folder, "Gym_Equipment_Placed") - placed_spots);
    lost += std::max(0L, count_events(folder, "Gym_Member_Registered") - registered);
    if (lost) {
        totals.lost += lost;
        totals.fault(when + ": " + std::to_string(lost) + " actions the log shows as done are not in the save");
    }
}

// The purchase script: each purchase takes its price and raises its counter in one action.
void check_script_save(const fs::path& folder, Totals& totals, const std::string& when) {
    auto store = open_save(folder, totals, when);
    if (!store) return;
    ++totals.checks;
    const long dumbbells = store->read_int("Dumbell"), treadmills = store->read_int("TreadMill");
    const long expected = kScriptCoins - 1500L * dumbbells - 3500L * treadmills;
    if (store->read_int("Coins") != expected) {
        ++totals.half;
        totals.fault(when + ": half a purchase in the save: " + std::to_string(store->read_int("Coins")) +
                     " coins for " + std::to_string(dumbbells) + " dumbbells and " + std::to_string(treadmills) +
                     " treadmills");
    }
    long lost = count_events(folder, "Gym_Equipment_Purchased") - (dumbbells + treadmills);
    if (lost > 0) {
        totals.lost += lost;
        totals.fault(when + ": " + std::to_string(lost) + " purchases the log shows as done are not in the save");
    }
}

// The new-gym script's progress, written in this order before each new gym.
const std::pair<const char*, int> kNewGymSeed[] = {
    {"GymisPurchased", 1}, {"NameChanged", 1}, {"GarbageDone", 1}, {"LatMachine", 2}, {"Spot1", 1}, {"Spot1Child", 3},
    {"FirstMachinePurchased", 1}, {"TotalRegisterd", 3}, {"FistPersonisRegisterd", 1}, {"IsAskedForWorkout", 1},
};

std::string new_gym_script() {
    std::string s = "load gym\nwait 0.1\n";
    for (int n = 0; n < 6; ++n) {
        for (const auto& [key, value] : kNewGymSeed) s += "store int " + std::string(key) + " " + std::to_string(value) + "\n";
        s += "menu new-gym\nwait 0.1\n";
    }
    return s;
}

// After the new-gym script: the seeded progress is a run of its first writes (none once a new
// gym cleared it), never a gap left by half a clear; the consent is always there.
void check_new_gym_save(const fs::path& folder, Totals& totals, const std::string& when) {
    auto store = open_save(folder, totals, when);
    if (!store) return;
    ++totals.checks;
    std::string problem;
    if (store->read_int("PPOpen") != 1 || store->read_int("PPAccepted") != 1) problem = "the consent was cleared";
    bool gap = false;
    for (const auto& [key, value] : kNewGymSeed) {
        bool present = false;
        for (const auto& e : store->entries()) present = present || (e.is_int && e.key == key);
        if (present && (gap || store->read_int(key) != value)) problem = std::string("half a clear: ") + key + " is left";
        if (!present) gap = true;
    }
    if (!problem.empty()) {
        ++totals.half;
        totals.fault(when + ": " + problem);
    }
}

struct Round {
    std::string binary;
    fs::path autoplay, analytics;
    fs::path scratch;
    long kills = 300;
    int jobs = 4;
    double autoplay_seconds = 0;  // the longest a kill waits: a whole run, measured first
    double script_seconds = 0;
    double new_gym_seconds = 0;
    unsigned seed = 1;
};

std::string autoplay_script(const Round& round) {
    std::ifstream in(round.autoplay);
    std::stringstream text;
    text << "load " << round.analytics.string() << "\n" << in.rdbuf();
    return text.str();
}

std::string purchase_script() {
    std::string s = "load gym\nwait 0.2\nwalk tag:Computer\nact\n";
    // Each purchase shows its notice over the shop, closed before the next.
    for (int n = 0; n < 40; ++n)
        s += "press OnBuyCLick 0\npress set_active false\npress TopButtons 1\npress OnBuyCLick 2\npress set_active false\n"
             "press TopButtons 0\n";
    return s;
}


const char* const kConsentSeed = "store int PPOpen 1\nstore int PPAccepted 1\n";

void count_run(bool killed, int status, const std::string& when, Totals& totals) {
    if (killed) {
        ++totals.kills;
    } else {
        ++totals.finished;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++totals.failed;
            totals.fault(when + ": the game ended by itself with status " + std::to_string(status));
        }
    }
}

// One worker: half its kills on fresh autoplay folders, half on its own reused script folder;
// then an eighth as many on its own new-gym folder.
void worker(const Round& round, int id, long kills, Totals& totals) {
    std::mt19937_64 rng(round.seed * 7919 + id);
    const fs::path base = round.scratch / ("worker" + std::to_string(id));
    const fs::path reused = base / "script", fresh = base / "autoplay", script = base / "purchases.scn";
    const fs::path autoplay_file = base / "autoplay.scn";
    const fs::path new_gym = base / "newgym", new_gym_file = base / "newgym.scn";
    fs::create_directories(reused);
    fs::create_directories(new_gym);
    {
        std::ofstream(script) << purchase_script();
        std::ofstream(autoplay_file) << autoplay_script(round);
        std::ofstream(new_gym_file) << new_gym_script();
        std::ofstream(base / "consent.scn") << kConsentSeed;
        std::ofstream seed(base / "seed.scn");
        seed << "store int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\nstore int FirstReward 1\n"
                "store int FirstOpen 1\nstore string GymName Ironhouse\nstore int Coins "
             << kScriptCoins << "\n";
    }
    int status = 0;
    run_and_kill(round.binary, {"--headless", "--scenario", (base / "seed.scn").string(), "--data-dir", reused.string()},
                 std::chrono::seconds(60), status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++totals.failed;
        totals.fault("the purchase folder could not be set up");
    }
    run_and_kill(round.binary, {"--headless", "--scenario", (base / "consent.scn").string(), "--data-dir", new_gym.string()},
                 std::chrono::seconds(60), status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++totals.failed;
        totals.fault("the new-gym folder could not be set up");
    }

    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (long n = 0; n < kills; ++n) {
        const bool autoplay = n % 2 == 0;
        // The autoplay log-uniform from 1 ms, so the first milliseconds of a first start are hit as
        // often as whole seconds later; the purchases evenly over a run.
        const double seconds = autoplay ? 0.001 * std::pow(round.autoplay_seconds / 0.001, unit(rng))
                                        : round.script_seconds * unit(rng);
        const auto delay = std::chrono::microseconds(long(seconds * 1e6));
        const std::string when = std::string(autoplay ? "autoplay" : "purchases") + " killed after " +
                                 std::to_string(long(seconds * 1000)) + " ms (worker " + std::to_string(id) + ")";
        bool killed;
        if (autoplay) {
            fs::remove_all(fresh);
            killed = run_and_kill(round.binary,
                                  {"--headless", "--scenario", autoplay_file.string(), "--log-level", "none", "--data-dir",
                                   fresh.string()},
                                  delay, status);
            check_autoplay_save(fresh, totals, when);
        } else {
            killed = run_and_kill(round.binary,
                                  {"--headless", "--scenario", script.string(), "--log-level", "none", "--data-dir",
                                   reused.string()},
                                  delay, status);
            check_script_save(reused, totals, when);
        }
        count_run(killed, status, when, totals);
    }
    for (long n = 0; n < kills / 8; ++n) {
        const double seconds = round.new_gym_seconds * unit(rng);
        const std::string when =
            "new gyms killed after " + std::to_string(long(seconds * 1000)) + " ms (worker " + std::to_string(id) + ")";
        bool killed = run_and_kill(round.binary,
                                   {"--headless", "--scenario", new_gym_file.string(), "--log-level", "none", "--data-dir",
                                    new_gym.string()},
                                   std::chrono::microseconds(long(seconds * 1e6)), status);
        check_new_gym_save(new_gym, totals, when);
        count_run(killed, status, when, totals);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Round round;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "save_kill_test: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--binary") round.binary = next();
        else if (a == "--autoplay") round.autoplay = next();
        else if (a == "--analytics") round.analytics = fs::absolute(next());
        else if (a == "--kills") round.kills = std::stol(next());
        else if (a == "--jobs") round.jobs = std::stoi(next());
        else if (a == "--seed") round.seed = unsigned(std::stoul(next()));
        else if (a == "--long") round.kills = 3000, round.jobs = std::max(round.jobs, 8);
        else {
            std::cerr << "save_kill_test: unknown option " << a << '\n';
            return 2;
        }
    }
    const char* usage =
        "usage: save_kill_test --binary IRONHOUSE --autoplay SCRIPT --analytics SCENE [--kills N] [--jobs N] [--seed N] "
        "[--long]\n";
    if (round.binary.empty() || round.autoplay.empty() || round.analytics.empty() || round.jobs < 1 || round.kills < 1) {
        std::cerr << usage;
        return 2;
    }
    char pattern[] = "/tmp/ironhouse-kill-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("save_kill_test: mkdtemp");
        return 2;
    }
    round.scratch = pattern;
    Totals totals;
    // Whole runs first: they set how long a kill may wait, and their saves must pass too.
    {
        const fs::path base = round.scratch / "whole";
        fs::create_directories(base / "script");
        std::ofstream(base / "autoplay.scn") << autoplay_script(round);
        std::ofstream(base / "purchases.scn") << purchase_script();
        std::ofstream(base / "seed.scn") << "store int GymisPurchased 1\nstore int NameChanged 1\nstore int GarbageDone 1\n"
                                            "store int FirstReward 1\nstore int Coins "
                                         << kScriptCoins << "\n";
        auto whole = [&](const std::vector<std::string>& args) {
            int status = 0;
            auto t0 = std::chrono::steady_clock::now();
            run_and_kill(round.binary, args, std::chrono::minutes(5), status);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                ++totals.failed;
                totals.fault("a whole run failed with status " + std::to_string(status) + ": " + args[2]);
            }
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        const std::string data = (base / "autoplay").string(), reused = (base / "script").string();
        round.autoplay_seconds = 1.1 * whole({"--headless", "--scenario", (base / "autoplay.scn").string(), "--log-level",
                                              "none", "--data-dir", data});
        check_autoplay_save(base / "autoplay", totals, "the whole autoplay");
        whole({"--headless", "--scenario", (base / "seed.scn").string(), "--log-level", "none", "--data-dir", reused});
        round.script_seconds = 1.1 * whole({"--headless", "--scenario", (base / "purchases.scn").string(), "--log-level",
                                            "none", "--data-dir", reused});
        check_script_save(base / "script", totals, "the whole purchase script");
        fs::create_directories(base / "newgym");
        std::ofstream(base / "consent.scn") << kConsentSeed;
        std::ofstream(base / "newgym.scn") << new_gym_script();
        const std::string new_gym = (base / "newgym").string();
        whole({"--headless", "--scenario", (base / "consent.scn").string(), "--log-level", "none", "--data-dir", new_gym});
        round.new_gym_seconds = 1.1 * whole({"--headless", "--scenario", (base / "newgym.scn").string(), "--log-level",
                                             "none", "--data-dir", new_gym});
        check_new_gym_save(base / "newgym", totals, "the whole new-gym script");
        if (totals.half || totals.lost || totals.refused || totals.failed) return 1;
    }
    auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int id = 0; id < round.jobs; ++id) {
        long share = round.kills / round.jobs + (id < round.kills % round.jobs ? 1 : 0);
        workers.emplace_back(worker, std::cref(round), id, share, std::ref(totals));
    }
    for (auto& w : workers) w.join();
    std::error_code ec;
    fs::remove_all(round.scratch, ec);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "save_kill_test: " << totals.kills << " kills (" << totals.finished << " runs ended by themselves), "
              << totals.checks << " saves checked, " << totals.refused << " refused, " << totals.half
              << " with half an action, " << totals.lost << " actions lost, " << totals.failed << " runs failed, in " << std::lround(took) << " s with "
              << round.jobs << " jobs\n";
    return totals.refused == 0 && totals.half == 0 && totals.lost == 0 && totals.failed == 0 ? 0 : 1;
}
