#pragma once
#include <functional>
#include <memory>

#include "app/core/CommandLine.h"

namespace ih {

class Engine;

// Everything main does, so tests can run the program in-process: flags, data directory, the
// engine with the game's types, then the front end. Returns the exit status.
int run_program(int argc, const char* const* argv);

// The engine for these options: data directory created, log sinks attached, game types
// registered. Throws StoreError for a damaged save and std::runtime_error for an unusable
// data directory.
std::unique_ptr<Engine> make_engine(const Options& options, const std::filesystem::path& data_dir);

}  // namespace ih
