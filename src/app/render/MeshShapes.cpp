/*
 * Generates triangle lists for shapes centred on the origin, three vertices to a triangle with
 * none shared. Quads, discs and surfaces of revolution append to one vector, and the public
 * functions combine them. Triangles wind counter-clockwise seen from the side their normal points
 * to, which new corners and profiles have to keep.
 */
#include "app/render/MeshShapes.h"

#include <algorithm>
#include <cmath>

namespace ih {

namespace {

constexpr float pi = 3.14159265f;

void quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    out.insert(out.end(), {{a, n}, {b, n}, {c, n}, {a, n}, {c, n}, {d, n}});
}

// A surface of revolution around Y: `profile` gives (radius, y) and the normal's (r, y) for each ring.
void revolve(std::vector<MeshVertex>& out, const std::vector<glm::vec4>& profile, int segments) {
    // Each pair of neighbouring rings makes a band of 6 vertices a segment. The profile must climb
    // in Y, or the triangles turn inside out; where a ring has radius 0, one triangle of each pair
    // has no area.
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            float a0 = 2 * pi * s / segments, a1 = 2 * pi * (s + 1) / segments;
            auto vert = [&](const glm::vec4& p, float a) {
                glm::vec3 dir(std::sin(a), 0, std::cos(a));
                return MeshVertex{dir * p.x + glm::vec3(0, p.y, 0), glm::normalize(dir * p.z + glm::vec3(0, p.w, 0))};
            };
            MeshVertex v00 = vert(profile[r], a0), v01 = vert(profile[r], a1);
            MeshVertex v10 = vert(profile[r + 1], a0), v11 = vert(profile[r + 1], a1);
            out.insert(out.end(), {v00, v11, v10, v00, v01, v11});
        }
    }
}

void disc(std::vector<MeshVertex>& out, float y, float radius, float ny, int segments) {
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * pi * s / segments, a1 = 2 * pi * (s + 1) / segments;
        // A downward disc is seen from below, where the same order of angles would run clockwise.
        if (ny < 0) std::swap(a0, a1);
        glm::vec3 n(0, ny, 0);
        out.insert(out.end(), {{{0, y, 0}, n},
                               {{std::sin(a0) * radius, y, std::cos(a0) * radius}, n},
                               {{std::sin(a1) * radius, y, std::cos(a1) * radius}, n}});
    }
}

}  // namespace

std::vector<MeshVertex> box_vertices() {
    std::vector<MeshVertex> v;
    const float h = 0.5f;
    quad(v, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    quad(v, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    quad(v, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    quad(v, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    quad(v, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    quad(v, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    return v;
}

std::vector<MeshVertex> plane_vertices() {
    std::vector<MeshVertex> v;
    quad(v, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return v;
}

std::vector<MeshVertex> cylinder_vertices(int segments) {
    std::vector<MeshVertex> v;
    // Two rings of the same radius make the wall. Its normals point straight outwards and the
    // discs bring their own, so the rims stay sharp edges in the light.
    revolve(v, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, segments);
    disc(v, 0.5f, 0.5f, 1, segments);
    disc(v, -0.5f, 0.5f, -1, segments);
    return v;
}

std::vector<MeshVertex> sphere_vertices(int segments, int rings) {
    std::vector<glm::vec4> profile;
    for (int r = 0; r <= rings; ++r) {
        float a = pi * r / rings;  // from the bottom pole up
        float x = std::sin(a), y = -std::cos(a);
        // On a sphere round the origin the direction from the centre is the normal too, so x and y
        // serve twice.
        profile.push_back({0.5f * x, 0.5f * y, x, y});
    }
    std::vector<MeshVertex> v;
    revolve(v, profile, segments);
    return v;
}

std::vector<MeshVertex> dumbbell_vertices() {
    // Built standing on Y, then laid along X.
    std::vector<MeshVertex> v;
    auto segment = [&](float radius, float y0, float y1, int sides) {
        revolve(v, {{radius, y0, 1, 0}, {radius, y1, 1, 0}}, sides);
        disc(v, y1, radius, 1, sides);
        disc(v, y0, radius, -1, sides);
    };
    segment(0.5f, -0.5f, -0.27f, 6);
    segment(0.5f, 0.27f, 0.5f, 6);
    segment(0.14f, -0.27f, 0.27f, 8);
    for (auto& vert : v) {
        // A quarter turn about Z. The minus sign keeps it a turn: a plain swap of X and Y would
        // mirror the shape and reverse its winding.
        vert.position = {vert.position.y, -vert.position.x, vert.position.z};
        vert.normal = {vert.normal.y, -vert.normal.x, vert.normal.z};
    }
    return v;
}

std::vector<MeshVertex> dumbbell_row_vertices(int count) {
    std::vector<MeshVertex> one = dumbbell_vertices(), v;
    float pitch = 1.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // For a count of 5 the pitch is 0.2: centres lie at -0.4, -0.2, 0, 0.2 and 0.4, and each
        // dumbbell is 0.16 long. The normals need no change, since each lies along X or square to
        // it.
        float x = -0.5f + pitch * (static_cast<float>(i) + 0.5f);
        for (MeshVertex m : one) {
            m.position.x = x + m.position.x * pitch * 0.8f;  // a fifth of a gap between neighbours
            v.push_back(m);
        }
    }
    return v;
}

std::vector<MeshVertex> capsule_vertices(float radius, float height, int segments, int rings) {
    // The caps may not be taller than the whole: height 0.6 lowers a radius of 0.5 to 0.3 and
    // leaves no body.
    radius = std::max(1e-4f, std::min(radius, height * 0.5f));
    float half_body = height * 0.5f - radius;
    std::vector<glm::vec4> profile;
    for (int r = 0; r <= rings; ++r) {
        float a = 0.5f * pi * r / rings;
        profile.push_back({radius * std::sin(a), -half_body - radius * std::cos(a), std::sin(a), -std::cos(a)});
    }
    // The first ring here has the radius of the last one below, so the band between them is the
    // straight body, from -1 to 1 for radius 0.5 and height 3.
    for (int r = 0; r <= rings; ++r) {
        float a = 0.5f * pi * r / rings;
        profile.push_back({radius * std::cos(a), half_body + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
    std::vector<MeshVertex> v;
    revolve(v, profile, segments);
    return v;
}

}  // namespace ih
