#pragma once
// The files around the store that SQLite does not handle for it: syncing, the folder it lives
// in, and reading or writing a whole file without SQLite (for the vetting copy).
#include <filesystem>
#include <optional>
#include <string>

namespace ih::prefs {

// Best effort: a file that cannot be opened is not synced.
void fsync_path(const std::filesystem::path& path, int flags);
// "." for a bare file name.
std::filesystem::path folder_of(const std::filesystem::path& path);

// SQLite keeps a -wal and -shm beside the store, so the folder must take new files. Said up
// front, in the player's words, instead of as a failed open later.
// `existing`: a file is there, and is left as it was; otherwise no save exists and none is made.
void require_writable_folder(const std::filesystem::path& file, const std::filesystem::path& shown, bool existing);

// Reads a whole regular file without ever blocking on it: a FIFO swapped in after the type
// check opens at once with O_NONBLOCK and is then refused by fstat. Null when it is missing.
std::optional<std::string> read_regular_file(const std::filesystem::path& path, const std::filesystem::path& shown);
// Creates `path` (never over an existing file) holding `bytes`.
void write_whole_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace ih::prefs
