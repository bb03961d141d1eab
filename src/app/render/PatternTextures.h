#pragma once
// The surface patterns of meshes (floor boards, rubber mats, ceiling tiles and lamps, a
// treadmill's belt, posters...), drawn by our own code into pictures when the renderer starts
// and laid on surfaces in metres. A texel is (tint, white, accent, glow): the surface's colour
// is its mesh colour times the tint, plus that much white and of the game's accent yellow, and
// glows (lit by itself) as much as its glow says. No GL here.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/visual/Mesh.h"

namespace ih {

struct PatternTexel {
    float tint = 1, white = 0, accent = 0, glow = 0;
};

struct PatternLayout {
    MeshPattern pattern;
    PatternTexel (*sample)(float u, float v, float texel);  // a point of the picture, 0..1 each way
    glm::vec2 metres;    // the picture covers this much of a surface, repeating beyond
    glm::vec2 whole{0};  // 1 on an axis where the picture spans the whole face instead
};

// Every pattern once, in the order of their layers: layer i is pattern number i + 1.
const std::vector<PatternLayout>& pattern_layouts();

// Every pattern's picture with all its mipmap levels down to one texel: level l holds the
// layers one after another, (size >> l) squared RGBA texels each, as a texture array takes them.
struct PatternPictures {
    int size = 0, layers = 0;
    std::vector<std::vector<uint8_t>> levels;
};
PatternPictures draw_pattern_pictures(int size);

// `size` x `size` texels of layer `layer`, RGBA, rows from the bottom up.
std::vector<uint8_t> pattern_pixels(int layer, int size);
// The next mipmap level of `size` x `size` RGBA texels: each the mean of four.
std::vector<uint8_t> half_size(const std::vector<uint8_t>& pixels, int size);

}  // namespace ih
