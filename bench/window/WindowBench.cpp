// The window's frame and start-up, measured on whatever OpenGL this machine has. Run under a
// display (make bench starts it under Xvfb). Not a Google Benchmark: each case is a whole
// window session, and the start-up case runs the game program itself.
//
//   ironhouse_window_bench [--frames N] [--startup-runs N] [--only frame|startup]
//                          [--tiers low,medium,high] [--sizes 1280x720,...] [--threads N]
//                          [--game PATH] [--shots DIR]
//
// Each size is also measured on the floor program (ironhouse_floor_window: a bare window that
// clears, draws one triangle and swaps) and on the start-up scene (a UI and nothing else), so
// the game's frame and start read against what no game on this OpenGL can beat.
// --threads N gives the software renderer N rasterizer threads (LP_NUM_THREADS, a phone's
// budget). --shots writes each frame case's last picture to DIR/TIER-WxH.png.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "../GymScene.h"
#include "app/desktop/DesktopClient.h"

namespace {

using steady = std::chrono::steady_clock;

// The game the start-up case runs: the one built beside this benchmark unless --game names
// another (an older build, to set before beside after in one run).
std::string game_program = IRONHOUSE_GAME;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

std::filesystem::path scratch_dir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("ironhouse-window-bench-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Processor time of the whole process, every thread (the software renderer's too).
double cpu_seconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

void print_row(const std::string& name, glm::ivec2 size, std::size_t frames, double median, double p95, double logic,
               double drawing_pct, double cpu_ms, std::size_t walkers, double ui_redrawn_pct) {
    std::printf("%-7s %5dx%-5d %6zu %10.2f %10.2f %10.3f %8.0f%% %9.1f %8zu %8.0f%%\n", name.c_str(), size.x, size.y, frames,
                median, p95, logic, drawing_pct, cpu_ms, walkers, ui_redrawn_pct);
    std::fflush(stdout);
}

// The floor program's own frames at this size.
void floor_case(glm::ivec2 size, int frames) {
    const std::string command = std::string(IRONHOUSE_FLOOR) + " --size " + std::to_string(size.x) + "x" +
                                std::to_string(size.y) + " --frames " + std::to_string(frames) + " 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    int counted = 0;
    double median = 0.0, p95 = 0.0, cpu_ms = 0.0;
    const bool read = out && std::fscanf(out, "floor %d %lf %lf %lf", &counted, &median, &p95, &cpu_ms) == 4;
    if (out) ::pclose(out);
    if (!read) {
        std::fprintf(stderr, "the floor program gave no figures at %dx%d\n", size.x, size.y);
        return;
    }
    print_row("floor", size, static_cast<std::size_t>(counted), median, p95, 0.0, 100.0, cpu_ms, 0, 0.0);
}

// The shipped gym's six spots, every machine calling customers, after a minute of play; or,
// with `ui_only`, the start-up scene's consent panel and nothing else.
void frame_case(glm::ivec2 size, const std::string& quality, int frames, const std::string& shots, bool ui_only) {
    constexpr int warm_frames = 30;  // the first frames fill caches and grow buffers
    gymbench::Gym gym = ui_only ? gymbench::Gym(0, std::filesystem::path(IRONHOUSE_ASSET_DIR) / "scenes" / "startup.json")
                                : gymbench::Gym(6);
    if (!ui_only) gym.run(60.0);
    auto config = scratch_dir("config");
    ih::Options options;
    options.window_width = size.x;
    options.window_height = size.y;
    options.after = (warm_frames + frames) / 60.0;
    options.config_dir = config;
    options.quality = quality;
    if (!shots.empty())
        options.screenshot = std::filesystem::path(shots) / ((ui_only ? "ui-" : "") + quality + "-" + std::to_string(size.x) +
                                                             "x" + std::to_string(size.y) + ".png");
    std::vector<ih::FrameTiming> timings;
    double cpu_start = 0.0, cpu_end = 0.0;
    timings.reserve(static_cast<size_t>(warm_frames + frames) + 4);
    {
        ih::DesktopClient client(options, gym.engine(), nullptr);
        client.on_frame_timed = [&](const ih::FrameTiming& t) {
            timings.push_back(t);
            if (timings.size() == static_cast<size_t>(warm_frames)) cpu_start = cpu_seconds();
        };
        client.play_loaded();
        cpu_end = cpu_seconds();
    }
    std::filesystem::remove_all(config);
    if (timings.size() > static_cast<size_t>(warm_frames)) timings.erase(timings.begin(), timings.begin() + warm_frames);
    std::vector<double> frame, logic;
    double total = 0.0, drawing = 0.0, ui_redrawn = 0.0;
    for (auto& t : timings) {
        frame.push_back(t.frame * 1000.0);
        logic.push_back(t.logic * 1000.0);
        total += t.frame;
        drawing += t.drawing;
        ui_redrawn += t.ui_redrawn;
    }
    double cpu_ms = frame.empty() ? 0.0 : 1000.0 * (cpu_end - cpu_start) / static_cast<double>(frame.size());
    print_row(ui_only ? "ui" : quality, size, frame.size(), percentile(frame, 0.5), percentile(frame, 0.95),
              percentile(logic, 0.5), total > 0 ? 100.0 * drawing / total : 0.0, cpu_ms, gym.walkers(),
              frame.empty() ? 0.0 : 100.0 * ui_redrawn / static_cast<double>(frame.size()));
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

struct StartupRun {
    double exec_to_first_frame_ms = -1.0;
    std::string line;       // the program's own phases
    long peak_rss_kib = 0;  // sampled while it ran
};

// Runs `args` (a program and its flags) and reads its standard error as it comes: the time
// from exec to its "Start-up: " line, and that line.
StartupRun time_start(std::vector<std::string> args) {
    StartupRun run;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return run;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = steady::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(pipe_fds[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    std::string pending;
    bool open = true;
    while (open) {
        pollfd p{pipe_fds[0], POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            char buffer[4096];
            ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
            if (n <= 0) {
                open = false;
            } else {
                auto now = steady::now();
                pending.append(buffer, static_cast<size_t>(n));
                size_t eol;
                while ((eol = pending.find('\n')) != std::string::npos) {
                    std::string line = pending.substr(0, eol);
                    pending.erase(0, eol + 1);
                    if (run.line.empty() && line.find("Start-up: ") != std::string::npos) {
                        run.line = line.substr(line.find("Start-up: "));
                        run.exec_to_first_frame_ms = std::chrono::duration<double, std::milli>(now - start).count();
                    }
                }
            }
        }
        run.peak_rss_kib = std::max(run.peak_rss_kib, resident_kib(pid));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipe_fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s exited with status %d\n", args[0].c_str(), status);
    return run;
}

// Starts the game on the gym at 1280x720 with a fresh save in `data` (its cache/ folder left as
// it is) and plays `seconds`.
StartupRun run_game(const std::filesystem::path& data, const std::string& quality, double seconds) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(data, ec))
        if (entry.path().filename() != "cache") std::filesystem::remove_all(entry.path(), ec);
    std::vector<std::string> args = {game_program, "--scene", "gym", "--size", "1280x720", "--after",
                                     std::to_string(seconds), "--data-dir", data.string(), "--log-level", "info"};
    if (!quality.empty()) args.insert(args.end(), {"--quality", quality});
    return time_start(args);
}

const StartupRun& median_start(std::vector<StartupRun>& all) {
    std::sort(all.begin(), all.end(),
              [](auto& a, auto& b) { return a.exec_to_first_frame_ms < b.exec_to_first_frame_ms; });
    return all[all.size() / 2];
}

// The floor program's start: exec to its first frame, at the game's start-up size.
void floor_startup_case(int runs) {
    std::vector<std::string> args = {IRONHOUSE_FLOOR, "--size", "1280x720", "--frames", "10"};
    time_start(args);  // warms the disk cache
    std::vector<StartupRun> all;
    for (int i = 0; i < runs; ++i) all.push_back(time_start(args));
    std::printf("floor   exec to first frame %.0f ms (median of %d; a bare window, one triangle)\n",
                median_start(all).exec_to_first_frame_ms, runs);
    std::fflush(stdout);
}

// Cold: every start with an empty data folder, so the game makes its caches (font atlas,
// navigation mesh) as on a first run. Warm: the caches the first start made are kept and only
// the save is fresh, as on every later run.
void startup_case(const std::string& quality, int runs, bool warm) {
    auto data = scratch_dir("data");
    run_game(data, quality, 0.0);  // also warms the disk cache
    std::vector<StartupRun> all;
    for (int i = 0; i < runs; ++i) {
        if (!warm) std::filesystem::remove_all(data / "cache");
        all.push_back(run_game(data, quality, 1.0));
    }
    std::filesystem::remove_all(data);
    const StartupRun& median = median_start(all);
    std::vector<double> rss;
    for (auto& r : all) rss.push_back(static_cast<double>(r.peak_rss_kib) / 1024.0);
    std::printf("%-7s %-4s exec to first gym frame %.0f ms (median of %d), resident %.0f MB (median peak over 1 s of play)\n  %s\n",
                quality.empty() ? "auto" : quality.c_str(), warm ? "warm" : "cold", median.exec_to_first_frame_ms, runs,
                percentile(rss, 0.5), median.line.c_str());
    std::fflush(stdout);
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    for (size_t from = 0; from <= list.size();) {
        size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) parts.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300, startup_runs = 5;
    std::string only, shots, threads;
    std::vector<std::string> tiers = {"low", "medium", "high"};
    // Landscape desktops and the two phone shapes the game is made for.
    std::vector<glm::ivec2> sizes = {{1280, 720}, {1920, 1080}, {720, 1280}, {1080, 2400}};
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
        else if (a == "--startup-runs" && i + 1 < argc) startup_runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (a == "--shots" && i + 1 < argc) shots = argv[++i];
        else if (a == "--threads" && i + 1 < argc) threads = argv[++i];
        else if (a == "--game" && i + 1 < argc) game_program = argv[++i];
        else if (a == "--tiers" && i + 1 < argc) tiers = split(argv[++i]);
        else if (a == "--sizes" && i + 1 < argc) {
            sizes.clear();
            for (const std::string& size : split(argv[++i])) {
                glm::ivec2 s{0};
                if (std::sscanf(size.c_str(), "%dx%d", &s.x, &s.y) != 2 || s.x <= 0 || s.y <= 0) usage = true;
                sizes.push_back(s);
            }
        } else usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: ironhouse_window_bench [--frames N] [--startup-runs N] [--only frame|startup] "
                             "[--tiers low,medium,high] [--sizes WxH,...] [--threads N] [--game PATH] [--shots DIR]\n");
        return 2;
    }
    // Read by the software renderer when it starts, so set before the first window (and handed
    // down to the programs started below).
    if (!threads.empty()) ::setenv("LP_NUM_THREADS", threads.c_str(), 1);
    const char* lp_threads = std::getenv("LP_NUM_THREADS");
    ::signal(SIGPIPE, SIG_IGN);
    if (only.empty() || only == "frame") {
        std::printf("Window frame, gym with customers walking (ms; drawing = scene, UI and buffer swap; cpu = processor\n"
                    "time of all threads per frame, the software renderer's included; rasterizer threads: %s;\n"
                    "floor = a bare window clearing, drawing one triangle and swapping; ui = the start-up scene's panel;\n"
                    "ui drawn = frames whose UI changed and was drawn again)\n",
                    lp_threads ? lp_threads : "the renderer's own choice");
        std::printf("%-7s %11s %6s %10s %10s %10s %9s %9s %8s %9s\n", "tier", "size", "frames", "median", "p95", "logic",
                    "drawing", "cpu", "walkers", "ui drawn");
        // No sound card is needed to draw; the start-up case below keeps the real device.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        for (glm::ivec2 size : sizes) {
            floor_case(size, frames);
            frame_case(size, "low", frames, shots, /*ui_only=*/true);
            for (const std::string& tier : tiers) frame_case(size, tier, frames, shots, false);
        }
        ::unsetenv("SDL_AUDIODRIVER");
    }
    if (only.empty() || only == "startup") {
        std::printf("\nStart-up, --scene gym at 1280x720, a fresh save; cold: no caches kept, warm: the first start's kept\n");
        floor_startup_case(startup_runs);
        // Auto, as a player starts it
        startup_case("", startup_runs, false);
        startup_case("", startup_runs, true);
    }
    return 0;
}
