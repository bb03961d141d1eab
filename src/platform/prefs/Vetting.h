#pragma once
// Judging an existing store file before it is opened in place.
#include <filesystem>

namespace ih::prefs {

enum class Verdict { fresh, ours, unmarked };

struct Vetted {
    Verdict verdict = Verdict::fresh;
    bool has_ints = false;
    bool has_strings = false;
    bool summed = false;  // a marked save of the current layout: its rows carry checksums
};

// Judges the file at `real` on a copy of it (with its journal or write-ahead log), so that
// SQLite may recover the copy as it would the original without a byte of the original, or a
// file beside it, changing. A file that is not a whole store of ours is refused (StoreError
// with untouched() true); an empty one is `fresh`.
Vetted vet_file(const std::filesystem::path& real, const std::filesystem::path& shown);

}  // namespace ih::prefs
