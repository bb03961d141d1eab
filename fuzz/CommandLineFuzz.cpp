// Flags from the fuzzer, one argument per line: a wrong flag is refused with its error text, never a throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/runner/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"ironhouse"};
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (!arg.empty()) args.push_back(arg);
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    ih::parse_command_line(static_cast<int>(args.size()), argv.data());
    return 0;
}
