// Scenario text from the fuzzer: a std::runtime_error naming the line is the only acceptable way to refuse it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/runner/scenario/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ih::parse_scenario_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz.scn");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
