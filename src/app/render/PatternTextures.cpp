/*
 * Paints the surface patterns texel by texel on the CPU and packs them as the layers and mipmap
 * levels of a texture array. Each pattern is a function from a point of the picture to a
 * PatternTexel, built mostly from hash() for variation between cells and line() for joints. The
 * table in pattern_layouts() ties those functions to their layers; pattern_pixels() runs one over
 * a grid and rounds the result to bytes. draw_pattern_pictures() does so for the whole table, then
 * shrinks the results with half_size() until one texel is left.
 */
#include "app/render/PatternTextures.h"

#include <algorithm>
#include <cmath>

namespace ih {

namespace {

// A repeatable pseudo-random 0..1 for a cell.
float hash(int x, int y, int salt = 0) {
    // Keeps 16 bits and divides by 65535, so both 0 and 1 can come out. The salt gives patterns
    // that share cell numbers different values.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// 1 within `width` (in the picture's 0..1) of a line every `pitch`, softened over a texel.
float line(float x, float pitch, float width, float texel) {
    // Distance to the nearest multiple of `pitch`: x = 0.48 with pitch 0.5 gives 0.02. Multiples
    // include 0, so where the pitch divides 1 a line has one half at each edge of the picture, and
    // the halves meet when it repeats.
    float d = std::abs(x / pitch - std::floor(x / pitch + 0.5f)) * pitch;
    // Full strength up to half the width, then down to 0 over one more texel. For width 0.012 and
    // a texel of 1/256 that is 1 up to 0.006 and 0 from about 0.0099.
    return std::clamp((0.5f * width + texel - d) / texel, 0.0f, 1.0f);
}

using Texel = PatternTexel;

Texel floor_tiles(float u, float v, float texel) {  // 0.6 m: two by two in 1.2 m
    Texel t;
    int cu = static_cast<int>(u * 2), cv = static_cast<int>(v * 2);
    t.tint = 0.93f + 0.12f * hash(cu, cv);
    // The larger of the two, not their sum, so a crossing is no darker than the lines that meet
    // there.
    float grout = std::max(line(u, 0.5f, 0.012f, texel), line(v, 0.5f, 0.012f, texel));
    t.tint *= 1.0f - 0.45f * grout;
    return t;
}

Texel rubber_mat(float u, float v, float texel) {  // tiles of 1 m, speckled
    Texel t;
    t.tint = 1.0f + (hash(static_cast<int>(u * 64), static_cast<int>(v * 64), 7) - 0.5f) * 0.35f;
    float seam = std::max(line(u, 1.0f, 0.012f, texel), line(v, 1.0f, 0.012f, texel));
    t.tint *= 1.0f - 0.55f * seam;
    return t;
}

Texel wooden_boards(float u, float v, float texel) {  // 0.14 m wide, 8 to the 1.12 m picture
    Texel t;
    int board = std::min(7, static_cast<int>(v * 8));
    // One number per board sets its brightness, shifts its grain and places its end joint.
    float h = hash(board, 3, 3);
    float grain = 0.04f * std::sin(u * 60.0f + h * 40.0f + 2.0f * std::sin(v * 140.0f));
    t.tint = 0.9f + 0.14f * h + grain;
    // The end joint falls where u + h is a whole number: a board with h = 0.3 has it at u = 0.7,
    // so joints of neighbouring boards rarely line up.
    float joint = std::max(line(v, 0.125f, 0.004f, texel), line(u + h, 1.0f, 0.004f, texel));
    t.tint *= 1.0f - 0.3f * joint;
    return t;
}

Texel paving_slabs(float u, float v, float texel) {  // a running bond, 1 x 0.5 m
    Texel t;
    int row = static_cast<int>(v * 2);
    // Odd rows move by half a slab, which puts their upright joint at u = 0.5 while even rows have
    // it at the picture's edge.
    float x = u + 0.5f * static_cast<float>(row % 2);
    t.tint = 0.92f + 0.12f * hash(static_cast<int>(std::floor(x)), row, 4);
    t.tint *= 1.0f - 0.4f * std::max(line(v, 0.5f, 0.02f, texel), line(x, 1.0f, 0.02f, texel));
    return t;
}

Texel ceiling_tiles(float u, float v, float texel) {  // 0.6 m, with a lamp in the middle of each 6 m
    Texel t;
    t.tint = (0.96f + 0.05f * hash(static_cast<int>(u * 10), static_cast<int>(v * 10), 5)) *
             (1.0f - 0.28f * std::max(line(u, 0.1f, 0.005f, texel), line(v, 0.1f, 0.005f, texel)));
    // Replaces the whole texel, joints included. In a 6 m picture the lamp measures 1.2 by 0.6 m.
    if (std::abs(u - 0.5f) < 0.1f && std::abs(v - 0.5f) < 0.05f) t = {0.0f, 1.0f, 0.0f, 1.0f};
    return t;
}

Texel belt_ribs(float, float v, float texel) {  // a treadmill belt's ribs, 0.12 m
    Texel t;
    // A tint of 2 is the most the stored byte can hold, since pattern_pixels() halves it before
    // clamping to 1.
    if (line(v, 0.25f, 0.05f, texel) > 0.5f) t.white = 0.05f, t.tint = 2.0f;
    return t;
}

Texel weight_plates(float, float v, float texel) {  // a stack of them, 0.06 m each
    Texel t;
    t.tint = 1.0f - 0.65f * line(v, 0.25f, 0.04f, texel);
    return t;
}

// The room seen in it (floor, the wall's band, the wall, the lit ceiling), panels of 2 m.
Texel mirror(float u, float v, float texel) {
    Texel t;
    t.glow = 0.9f;
    t.tint = 0.0f;
    // With tint 0 the mesh colour adds nothing, so this white alone makes the picture outside the
    // band. The wall brightens slightly with height: v = 0.5 gives 0.516.
    t.white = v < 0.22f ? 0.1f : v < 0.3f ? 0.16f : v < 0.72f ? 0.5f + 0.08f * (v - 0.3f) : 0.82f;
    if (v >= 0.22f && v < 0.3f) t.accent = 0.0f, t.tint = 0.35f;  // the band, in the mirror's own blue
    if (line(u, 1.0f, 0.004f, texel) > 0.5f) t = {0.0f, 0.05f, 0.0f, 0.9f};
    return t;
}

Texel poster(float u, float v, float) {  // white border, a bold lighter diagonal, a dumbbell
    Texel t;
    float border = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    if (border < 0.04f) return {0.0f, 0.95f, 0.0f, 0.0f};
    if (std::abs(u * 0.7f + v - 0.95f) < 0.07f) t.white = 0.15f, t.tint = 1.3f;
    // Distances from the dumbbell's centre, so one set of limits below draws both of its ends.
    float x = std::abs(u - 0.5f), y = std::abs(v - 0.38f);
    bool bell = (x < 0.27f && y < 0.018f) || (x > 0.16f && x < 0.22f && y < 0.11f) || (x > 0.225f && x < 0.255f && y < 0.075f);
    if (bell) t = {0.0f, 0.95f, 0.0f, 0.0f};
    return t;
}

Texel screen(float u, float v, float texel) {  // lines of figures
    Texel t;
    t.glow = 0.9f;
    t.tint = 0.8f + 0.2f * line(v, 1.0f / 12.0f, 0.02f, texel);
    // About three cells in ten of a 24 by 36 grid light up as figures.
    if (hash(static_cast<int>(u * 24), static_cast<int>(v * 36), 10) > 0.7f) t.white = 0.1f;
    return t;
}

Texel wall_band(float, float v, float) {  // 1 m: the skirting below, the accent stripe along its top
    Texel t;
    if (v < 0.12f) t.tint = 0.25f;
    else if (v > 0.93f) t = {0.0f, 0.0f, 1.0f, 0.0f};
    return t;
}

}  // namespace

const std::vector<PatternLayout>& pattern_layouts() {
    // A row's position is its layer number, so a row inserted in the middle renumbers those after
    // it. Rows without a fourth value repeat on both axes.
    static const std::vector<PatternLayout> layouts = {
        {MeshPattern::Tiles, floor_tiles, {1.2f, 1.2f}},        {MeshPattern::Rubber, rubber_mat, {1.0f, 1.0f}},
        {MeshPattern::Planks, wooden_boards, {1.8f, 1.12f}},    {MeshPattern::Paving, paving_slabs, {1.0f, 1.0f}},
        {MeshPattern::Ceiling, ceiling_tiles, {6.0f, 6.0f}},    {MeshPattern::Belt, belt_ribs, {0.48f, 0.48f}},
        {MeshPattern::Plates, weight_plates, {0.24f, 0.24f}},   {MeshPattern::Mirror, mirror, {2.0f, 1.0f}, {0, 1}},
        {MeshPattern::Poster, poster, {1, 1}, {1, 1}},          {MeshPattern::Screen, screen, {1, 1}, {1, 1}},
        {MeshPattern::Dado, wall_band, {1.0f, 1.0f}, {0, 1}},
    };
    return layouts;
}

PatternPictures draw_pattern_pictures(int size) {
    PatternPictures out;
    out.size = size;
    out.layers = static_cast<int>(pattern_layouts().size());
    std::vector<std::vector<uint8_t>> level;
    for (int layer = 0; layer < out.layers; ++layer) level.push_back(pattern_pixels(layer, size));
    // A size of 256 gives nine levels, 256 down to 1. The size must be at least 1, as halving from
    // 0 never meets the exit.
    for (int n = size;; n /= 2) {
        std::vector<uint8_t>& all = out.levels.emplace_back();
        all.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4 * static_cast<std::size_t>(out.layers));
        for (auto& pixels : level) all.insert(all.end(), pixels.begin(), pixels.end());
        if (n == 1) break;
        for (auto& pixels : level) pixels = half_size(pixels, n);
    }
    return out;
}

// `layer` indexes the table unchecked, so it has to lie between 0 and the number of layouts minus
// one.
std::vector<uint8_t> pattern_pixels(int layer, int size) {
    std::vector<uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    float texel = 1.0f / static_cast<float>(size);
    const auto sample = pattern_layouts()[static_cast<std::size_t>(layer)].sample;
    auto byte = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at texel centres, so u and v stay strictly between 0 and 1 and a cell number
            // such as int(u * 2) cannot reach 2.
            Texel t = sample((static_cast<float>(x) + 0.5f) * texel, (static_cast<float>(y) + 0.5f) * texel, texel);
            uint8_t* p = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
            // Tints above 1 brighten: stored halved, doubled by the shader.
            p[0] = byte(t.tint * 0.5f);
            p[1] = byte(t.white);
            p[2] = byte(t.accent);
            p[3] = byte(t.glow);
        }
    }
    return out;
}

// `size` must be at least 2, because each result reads a 2 by 2 block; draw_pattern_pictures()
// stops before passing 1. The sum is taken in int, and the added 2 rounds to nearest: 10, 10, 11,
// 11 give 44 / 4 = 11.
std::vector<uint8_t> half_size(const std::vector<uint8_t>& pixels, int size) {
    int half = std::max(1, size / 2);
    std::vector<uint8_t> out(static_cast<std::size_t>(half) * static_cast<std::size_t>(half) * 4);
    auto at = [&](int x, int y, int c) {
        return static_cast<int>(pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4 + c]);
    };
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 4; ++c)
                out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(half) + static_cast<std::size_t>(x)) * 4 + c] =
                    static_cast<uint8_t>((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) / 4);
    return out;
}

}  // namespace ih
