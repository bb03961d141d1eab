#pragma once
// Reads what was drawn into the current framebuffer and writes it as a PNG.
#include <filesystem>
#include <glm/glm.hpp>
#include <string>

namespace ih {

// Returns an empty string on success, else what went wrong.
std::string write_screenshot(const std::filesystem::path& file, glm::ivec2 size);

}  // namespace ih
