#include "app/core/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace ih {

std::string usage_text() {
    return R"(Usage: ironhouse [OPTIONS]

Ironhouse: take over an empty gym and run it.

Options:
  --help                 show this text and exit
  --version              show the version and exit
  --data-dir DIR         where saves, the log and analytics go (default: $XDG_DATA_HOME/ironhouse
                         or ~/.local/share/ironhouse)
  --seed N               seed for the game's random numbers (default 0)
  --log-level LEVEL      console log level: info, error (default) or none; the log file in the
                         data directory always gets every line
  --offline              behave as if the device had no internet connection
  --assets DIR           take scenes from DIR/scenes instead of the bundled assets
  --headless             run without a window (needs --scenario)
  --scenario FILE        run a scenario script headless and exit 0 when every expectation held,
                         1 when one failed; without --data-dir it uses a fresh temporary store

Exit status: 0 success, 1 a scenario expectation failed, 2 bad flags, a broken scene file or a
damaged save file.
)";
}

std::filesystem::path default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ironhouse";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ironhouse";
    return std::filesystem::current_path() / "ironhouse-data";
}

ParseResult parse_command_line(int argc, const char* const* argv) {
    ParseResult r;
    Options& o = r.options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                r.error = arg + " needs " + what;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--offline") {
            o.offline = true;
        } else if (arg == "--scenario") {
            auto v = value("a file");
            if (!v) return r;
            o.scenario = *v;
        } else if (arg == "--data-dir") {
            auto v = value("a directory");
            if (!v) return r;
            if (v->empty()) {
                r.error = "--data-dir needs a directory";
                return r;
            }
            o.data_dir = *v;
        } else if (arg == "--assets") {
            auto v = value("a directory");
            if (!v) return r;
            o.asset_dir = *v;
        } else if (arg == "--seed") {
            auto v = value("a number");
            if (!v) return r;
            uint64_t seed = 0;
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
            if (ec != std::errc() || end != v->data() + v->size()) {
                r.error = "--seed needs a whole number from 0 to 18446744073709551615, got \"" + *v + "\"";
                return r;
            }
            o.seed = seed;
            o.seed_given = true;
        } else if (arg == "--log-level") {
            auto v = value("info, error or none");
            if (!v) return r;
            if (*v == "info") o.log_level = LogLevel::Info;
            else if (*v == "error") o.log_level = LogLevel::Error;
            else if (*v == "none") o.log_quiet = true;
            else {
                r.error = "--log-level must be info, error or none, got \"" + *v + "\"";
                return r;
            }
        } else {
            r.error = "unknown option \"" + arg + "\"";
            return r;
        }
    }
    if (!o.scenario.empty() && !o.headless) r.error = "--scenario runs headless: add --headless";
    else if (o.headless && o.scenario.empty()) r.error = "--headless needs --scenario FILE";
    return r;
}

}  // namespace ih
