/*
 * Gives tests a scratch folder tied to an object's lifetime, whole-file reading and writing, and a
 * table of things other than plain files, each with a function that creates it at a free path.
 */
#include "support/TestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace ih::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("ironhouse-test-" + std::to_string(rd()));
        // False means the directory already exists, so another random name is tried; other
        // failures throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    // With an error code remove_all does not throw on a failed removal, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // An empty or unopenable file gives an empty string.
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<NotAFile> not_files() {
    namespace fs = std::filesystem;
    return {
        {"a FIFO", "is not a regular file",
         [](const fs::path& p) {
             // mkfifo reports failure only by its return value, so it is turned into an exception
             // here.
             if (::mkfifo(p.c_str(), 0644) != 0) throw std::runtime_error("cannot make a FIFO at " + p.string());
         }},
        {"a folder", "is a folder, not a file", [](const fs::path& p) { fs::create_directory(p); }},
        {"a dangling link", "is a symbolic link to a file that does not exist",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone" / p.filename(), p); }},
        {"a full device", "is not a regular file", [](const fs::path& p) { fs::create_symlink("/dev/full", p); }},
    };
}

}  // namespace ih::test
