#include "GymScene.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/GameTypes.h"
#include "platform/navigation/NavigationSystem.h"

namespace gymbench {

namespace {

using nlohmann::json;

// Spots sit on a grid of this pitch; a spot's pad is 2.2 m across.
constexpr float pitch = 2.4f;
// First row: clear of the front desk (z up to 5.8 once the agents' radius is added).
constexpr float first_row_z = 7.5f;
// The shipped hall: x -12..12, z 0..24. Props along its side walls move out with the walls.
constexpr float base_width = 24.0f;
constexpr float base_depth = 24.0f;

// Returns a reference into the tree, so assigning through it edits the scene. The reference goes
// stale if the children array is later replaced or grown.
json& child(json& parent, const std::string& name) {
    for (auto& c : parent["children"])
        if (c.value("name", "") == name) return c;
    throw std::runtime_error("gym.json has no object " + name);
}

json& root(json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("gym.json has no root " + name);
}

std::string build_scene(int machines, Entrance entrance) {
    std::ifstream in(std::filesystem::path(IRONHOUSE_ASSET_DIR) / "scenes" / "gym.json");
    if (!in) throw std::runtime_error("cannot read gym.json");
    std::stringstream text;
    text << in.rdbuf();
    json scene = json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);

    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(machines))));
    const int rows = (machines + cols - 1) / cols;
    // Room for the grid, the pads' half width and an aisle to the props along the walls.
    const float width = std::max(base_width, std::ceil(static_cast<float>(cols - 1) * pitch + 7.2f));
    const float depth = std::max(base_depth, std::ceil(first_row_z + static_cast<float>(rows - 1) * pitch + 2.5f));
    const float half = width / 2.0f;

    json& gym = root(scene, "Gym");
    child(gym, "Floor")["position"] = {0, -0.1, depth / 2};
    child(gym, "Floor")["scale"] = {width, 0.2, depth};
    // door: the doorway stays 3 m wide at x = 0, so every customer still comes in through it.
    // open: only 1.5 m of wall at each corner.
    const float opening = entrance == Entrance::door ? 1.5f : half - 1.5f;
    child(gym, "FrontLeft")["position"] = {-(half + opening) / 2, 2, 0};
    child(gym, "FrontLeft")["scale"] = {half - opening, 4, 0.3};
    child(gym, "FrontRight")["position"] = {(half + opening) / 2, 2, 0};
    child(gym, "FrontRight")["scale"] = {half - opening, 4, 0.3};
    child(gym, "Back")["position"] = {0, 2, depth};
    child(gym, "Back")["scale"] = {width + 0.3f, 4, 0.3};
    child(gym, "Left")["position"] = {-half, 2, depth / 2};
    child(gym, "Left")["scale"] = {0.3, 4, depth};
    child(gym, "Right")["position"] = {half, 2, depth / 2};
    child(gym, "Right")["scale"] = {0.3, 4, depth};
    for (const char* prop : {"Plant", "Bench", "WaterCooler", "BinLeft", "BinRight"}) {
        json& p = child(gym, prop)["position"];
        float x = p[0].get<float>();
        p[0] = x + std::copysign(half - base_width / 2, x);
    }

    json spots = json::array();
    json refs = json::array();
    for (int i = 0; i < machines; ++i) {
        const int r = i / cols;
        const int c = i % cols;
        const std::string name = "Spot" + std::to_string(i + 1);
        const float x = (static_cast<float>(c) - static_cast<float>(cols - 1) / 2.0f) * pitch;
        const float z = first_row_z + static_cast<float>(r) * pitch;
        spots.push_back({{"name", name}, {"from", "Spot"}, {"position", {x, 0, z}}});
        refs.push_back("@Gym/Spots/" + name);
    }
    child(gym, "Spots")["children"] = spots;

    for (auto& c : root(scene, "Managers")["components"])
        if (c.value("type", "") == "GameManager") c["SpawnPoints"] = refs;
    return scene.dump();
}

}  // namespace

std::filesystem::path gym_scene_file(int machines, Entrance entrance) {
    // Removed again when the program ends.
    static struct Files {
        std::map<std::pair<int, Entrance>, std::filesystem::path> paths;
        ~Files() {
            std::error_code ignored;
            for (auto& [count, path] : paths) std::filesystem::remove(path, ignored);
        }
    } files;
    auto& written = files.paths;
    const auto key = std::make_pair(machines, entrance);
    if (auto it = written.find(key); it != written.end()) return it->second;
    auto path = std::filesystem::temp_directory_path() /
                ("ironhouse_bench_gym" + std::to_string(machines) + (entrance == Entrance::open ? "open" : "") + "_" +
                 std::to_string(::getpid()) + ".json");
    std::ofstream(path) << build_scene(machines, entrance);
    written[key] = path;
    return path;
}

Gym::Gym(int machines, const std::filesystem::path& scene) {
    ih::EngineConfig config;
    config.offline = true;
    engine_ = std::make_unique<ih::Engine>(config);
    register_game_types(engine_->types());
    ih::Store& store = engine_->store();
    for (const char* key : {"GymisPurchased", "NameChanged", "GarbageDone", "FirstReward", "FirstMachinePurchased",
                            "IsAskedForWorkout"})
        store.write_int(key, 1);
    store.write_int("TotalRegisterd", 3);
    for (int i = 0; i < machines; ++i) {
        const std::string spot = "Spot" + std::to_string(i + 1);
        store.write_int(spot, 1);
        store.write_int(spot + "Child", i % 4);  // all four kinds, in turn
    }
    // Spot names are the only lines that start "Spot": one per workout begun.
    engine_->log().add_sink([this](const ih::LogLine& line) {
        ++log_lines_;
        if (line.text.starts_with("Spot")) ++workouts_;
        if (!line.text.starts_with("Ray ")) ++event_lines_;
    });
    engine_->load_scene_file(scene);
}

Gym::~Gym() = default;

void Gym::run(double game_seconds) {
    // Rounded, because a quotient just under a whole number would lose a frame if cut off.
    const long frames = std::lround(game_seconds / frame_seconds);
    for (long i = 0; i < frames; ++i) frame();
}

std::size_t Gym::walkers() const {
    ih::NavCrowd* crowd = ih::navigation(*engine_).crowd();
    return crowd ? crowd->size() : 0;
}

std::size_t resident_bytes() {
    // The second field of statm is the resident page count. If the file cannot be read, it stays 0
    // and so does the result.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages_total = 0, pages_resident = 0;
    statm >> pages_total >> pages_resident;
    return pages_resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace gymbench
