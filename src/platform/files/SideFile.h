#pragma once
// The files beside the save that the game can play without: the log, the analytics outbox and
// the settings. Opened without ever blocking (a FIFO in a file's place would otherwise hang the
// start) and used only when they are plain files; what is wrong is said in the player's words,
// naming the file, for the caller to report once.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ih {

class SideFile {
public:
    // `what` names the file for the player ("the log file").
    SideFile(std::filesystem::path path, std::string what);
    ~SideFile();
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;

    // Opens for appending, creating the file when it is missing. False, with trouble() saying
    // why, when it is not a plain file or cannot be opened.
    bool open_for_append();
    // The whole file when it is a plain file of at most `max_bytes`; nullopt when it is missing
    // (trouble() empty) or cannot be used (trouble() says why; too_large() for a big one).
    std::optional<std::string> read_whole(std::uintmax_t max_bytes);
    // Appends every byte or returns false with trouble() set (a full disk, a file size limit).
    bool append(std::string_view bytes);
    // Bytes free for this user on the disk holding the open file; UINTMAX_MAX when unknown.
    std::uintmax_t free_bytes() const;
    void close();

    bool is_open() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& trouble() const { return trouble_; }
    bool too_large() const { return too_large_; }

private:
    // Why `path_` cannot be used as a plain file (fstat'ed as `mode`), or "".
    std::string refusal(unsigned mode) const;
    std::string named() const;

    std::filesystem::path path_;
    std::string what_;
    int fd_ = -1;
    std::string trouble_;
    bool too_large_ = false;
};

}  // namespace ih
