// A native program the page's build runs: it makes what the page then ships ready-made in its
// data, so a first visit neither rasterises the fonts nor bakes a navigation mesh. Both are made
// by the game's own code, as the game would make them at start, under the keys the game checks:
// a page whose fonts or scenes changed since finds them stale and makes its own.
//
//   ironhouse_page_prebuilt OUT_DIR ASSET_DIR FONT_FILE
//
// OUT_DIR is emptied first, then gets font-atlas.bin and a navmesh-KEY.bin for each scene in
// ASSET_DIR/scenes that has ground to walk on.
#include <imgui.h>

#include <filesystem>
#include <iostream>

#include "app/render/Fonts.h"
#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: ironhouse_page_prebuilt OUT_DIR ASSET_DIR FONT_FILE\n";
        return 2;
    }
    const std::filesystem::path out = argv[1], assets = argv[2], font = argv[3];
    try {
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);

        ih::EngineConfig config;
        config.asset_dir = assets;
        config.cache_dir = out;
        config.console = ih::console_sink(ih::LogLevel::Error);
        ih::Engine engine(config);
        register_game_types(engine.types());

        ImGui::CreateContext();
        {
            ih::Fonts fonts;
            fonts.load(font, engine.log());
            fonts.build({{}, out / "font-atlas.bin"}, engine.log());
        }
        ImGui::DestroyContext();

        for (const auto& entry : std::filesystem::directory_iterator(assets / "scenes"))
            if (entry.path().extension() == ".json") engine.load_scene_file(entry.path());
    } catch (const std::exception& e) {
        std::cerr << "ironhouse_page_prebuilt: " << ih::one_line(e.what()) << '\n';
        return 1;
    }
    bool atlas = std::filesystem::exists(out / "font-atlas.bin");
    if (!atlas) std::cerr << "ironhouse_page_prebuilt: no font atlas was made (is " << font << " there?)\n";
    return atlas ? 0 : 1;
}
