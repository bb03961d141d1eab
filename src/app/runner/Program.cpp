#include "app/runner/Program.h"

#include <unistd.h>

#include <iostream>
#include <random>

#include "app/runner/scenario/Scenario.h"
#include "app/runner/UserDirs.h"
#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/log/LogFile.h"
#include "platform/scene/SceneLoader.h"

namespace ih {

namespace {

// A scenario without --data-dir gets a store of its own, so it can never touch a player's save.
class ScratchDir {
public:
    ScratchDir() {
        std::random_device rd;
        for (int i = 0; i < 100 && path_.empty(); ++i) {
            auto p = std::filesystem::temp_directory_path() / ("ironhouse-scenario-" + std::to_string(::getpid()) + "-" +
                                                                std::to_string(rd()));
            if (std::filesystem::create_directory(p)) path_ = p;
        }
        if (path_.empty()) throw std::runtime_error("cannot make a temporary data directory");
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::unique_ptr<Engine> make_engine(const Options& options, const UserDirs& dirs, const SaveLockMaker& save_lock) {
    dirs.make_folders();
    EngineConfig config;
    config.save_lock = save_lock;
    config.data_dir = dirs.data;
    config.asset_dir = options.asset_dir;
    config.cache_dir = dirs.cache;
    config.seed = options.seed;
    config.offline = options.offline;
    config.ads_fill = options.ads_fill;
    config.console = console_sink(options.log_level, options.log_quiet);
    auto engine = std::make_unique<Engine>(config);
    std::vector<std::string> moved = dirs.adopt_old_files();
    Notices& notices = engine->notices();
    Log::Sink file = file_sink(dirs.state / "ironhouse.log", [&notices](const std::string& why) { notices.say(why); });
    for (const std::string& said : notices.all_said()) file({LogLevel::Error, said});  // opening the engine's files
    engine->log().add_sink(std::move(file));
    for (auto& line : moved) engine->log().info(line);
    register_game_types(engine->types());
    return engine;
}

namespace {

// An installed copy (make install) finds its scenes beside it: PREFIX/bin/ironhouse reads
// PREFIX/share/ironhouse/assets. A build tree keeps the assets of its sources.
std::filesystem::path installed_asset_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    auto dir = exe.parent_path().parent_path() / "share" / "ironhouse" / "assets";
    return std::filesystem::is_directory(dir / "scenes", ec) ? dir : std::filesystem::path();
}

// A refusal on standard error, as one line: a file name or flag from outside can neither end it
// early nor send the terminal control codes, and a huge one is cut short.
void say(std::string_view text, std::string_view after = "") {
    std::cerr << "ironhouse: " << one_short_line(text, 600) << after << '\n';
}

}  // namespace

std::filesystem::path autoplay_script(const Engine& engine) {
    return engine.config().asset_dir / "autoplay" / "autoplay.scn";
}

int run_program(int argc, const char* const* argv, const FrontEndParts& parts) {
    const WindowFrontEnd& window = parts.window;
    ParseResult parsed = parse_command_line(argc, argv);
    if (!parsed.error.empty()) {
        say(parsed.error, "; try --help");
        return 2;
    }
    Options options = parsed.options;
    if (options.help) {
        std::cout << usage_text();
        return 0;
    }
    if (options.help_scenario) {
        std::cout << scenario_help_text();
        return 0;
    }
    if (options.version) {
        std::cout << "ironhouse " << IRONHOUSE_VERSION << '\n';
        return 0;
    }
    if (!options.headless && !window) {
        std::cerr << "ironhouse: this build has no window; run it headless:\n  ironhouse --headless --scenario FILE\n";
        return 2;
    }
    if (!options.headless && parts.display_available && !parts.display_available()) {
        std::cerr << "ironhouse: no display found; set DISPLAY or use --headless --scenario\n";
        return 2;
    }
    if (options.asset_dir.empty()) options.asset_dir = installed_asset_dir();

    // A scenario is read before any store is opened: a typo must not touch a save.
    ScenarioScript script;
    try {
        if (!options.scenario.empty()) script = parse_scenario(options.scenario);
    } catch (const std::exception& e) {
        say(e.what());
        return 2;
    }
    try {
        // Declared before the engine, so the engine's files are closed before it goes.
        std::unique_ptr<ScratchDir> scratch;
        UserDirs dirs;
        if (!options.data_dir.empty()) {
            dirs = UserDirs::all_in(options.data_dir);
        } else if (options.scripted()) {
            scratch = std::make_unique<ScratchDir>();
            dirs = UserDirs::all_in(scratch->path());
        } else {
            dirs = parts.files ? parts.files() : UserDirs::standard();
        }
        const std::filesystem::path& data_dir = dirs.data;
        options.config_dir = dirs.config;
        auto engine = make_engine(options, dirs, parts.save_lock);
        if (options.autoplay) {
            script = parse_scenario(autoplay_script(*engine));
            // The script starts at the sale sign; on a bought gym its first steps cannot work.
            if (engine->store().read_int("GymisPurchased") == 1) {
                say("--autoplay starts before the gym is bought, but the store in " + data_dir.string() +
                    " has bought it already; use an empty --data-dir");
                return 2;
            }
        }
        if (options.headless) return run_scenario(*engine, script, std::cout);
        int status = window(options, *engine, options.scripted() ? &script : nullptr);
        if (status == front_end_plays_on) engine.release();  // the front end's frames use it from now on
        return status;
    } catch (const StoreError& e) {
        // A refused file was not changed; a failed write stopped the game, the message says
        // what was saved.
        say(e.what());
        if (e.untouched()) std::cerr << "The file was left untouched.\n";
        if (!options.headless && parts.tell_player)
            parts.tell_player(options, one_line(e.what()) + (e.untouched() ? "\n\nThe file was left untouched." : ""));
        return 2;
    } catch (const std::exception& e) {
        // SceneError and the window's own failures alike: say what, exit 2.
        say(e.what());
        return 2;
    }
}

}  // namespace ih
