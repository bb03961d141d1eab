#pragma once
// The light every lit surface and the sky share: a sun high and from the side (so walls cast
// short shadows and machines stand on theirs), a sky/ground ambient, the fog's colour and the
// game's accent yellow. Colours are linear.
#include <cmath>
#include <glm/glm.hpp>

namespace ih::scene_light {

inline glm::vec3 linear(float r, float g, float b) { return {std::pow(r, 2.2f), std::pow(g, 2.2f), std::pow(b, 2.2f)}; }

inline glm::vec3 sun_direction() { return glm::normalize(glm::vec3(0.45f, 1.0f, -0.3f)); }
inline glm::vec3 sun() { return linear(1.0f, 0.96f, 0.88f) * 0.95f; }
inline glm::vec3 sky() { return linear(0.78f, 0.84f, 0.92f) * 0.75f; }
inline glm::vec3 ground() { return linear(0.62f, 0.58f, 0.52f) * 0.55f; }
inline glm::vec3 fog() { return linear(0.80f, 0.87f, 0.94f); }
inline glm::vec3 accent() { return linear(0.949f, 0.694f, 0.204f); }

}  // namespace ih::scene_light
