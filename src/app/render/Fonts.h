#pragma once
// DejaVu Sans in Dear ImGui's font atlas at a few sizes, for the UI's draw lists and for the
// world's labels (which sample the same atlas texture).
#include <filesystem>
#include <utility>
#include <vector>

struct ImFont;

namespace ih {

class Log;

class Fonts {
public:
    // Call before the atlas is built. Without the font file the labels fall back to ImGui's
    // built-in font, with an error line.
    void load(const std::filesystem::path& ttf, Log& log);
    // The smallest loaded size at least `pixels` tall, else the largest.
    ImFont* pick(float pixels) const;
    ImFont* largest() const { return fonts_.back().second; }

private:
    std::vector<std::pair<float, ImFont*>> fonts_;
};

}  // namespace ih
