#pragma once
// std::from_chars for a double or a float, also on a C++ library that has only the integer forms (the web
// toolchain's): the same text is accepted and refused either way.
#include <charconv>

namespace ih {

std::from_chars_result read_real(const char* first, const char* last, double& value);
std::from_chars_result read_real(const char* first, const char* last, float& value);

}  // namespace ih
