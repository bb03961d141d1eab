#pragma once
// Shared helpers for the test binaries.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ih::test {

// A fresh, empty directory under the system's temporary folder, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

// What can stand where the game expects a plain file, with the words the game names it by: a
// FIFO (a plain open would wait for a writer for ever), a folder, a dangling link and a full
// device (a link to /dev/full).
struct NotAFile {
    const char* what;
    const char* says;
    std::function<void(const std::filesystem::path&)> make;
};
std::vector<NotAFile> not_files();

}  // namespace ih::test
