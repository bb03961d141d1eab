/*
 * Opens, reads and appends to one file through POSIX descriptors, wording errors as sentences that
 * begin with what the file is and its path. Appending needs open_for_append first, whose
 * descriptor stays until close or the destructor; read_whole uses a descriptor of its own and
 * leaves that one alone. Both leave their reason in trouble_.
 */
#include "platform/files/SideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace ih {

namespace {

// The sinks that show it escape what could break the line.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

SideFile::SideFile(std::filesystem::path path, std::string what) : path_(std::move(path)), what_(std::move(what)) {}

SideFile::~SideFile() { close(); }

std::string SideFile::named() const { return what_ + " " + quoted(path_); }

// An empty answer means a plain file. The zeroed mode that callers pass after a failed fstat
// matches neither test, so it is refused too.
std::string SideFile::refusal(unsigned mode) const {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return named() + " is a folder, not a file";
    return named() + " is not a regular file";
}

bool SideFile::open_for_append() {
    close();
    trouble_.clear();
    // O_NONBLOCK: a FIFO opens at once (or fails with ENXIO) instead of waiting for a reader.
    int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Saved at once, because the lstat and stat below may overwrite errno.
        int err = errno;
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path_.c_str(), &st) != 0)
            trouble_ = named() + " is a symbolic link to a file that does not exist";
        else if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            trouble_ = refusal(st.st_mode);
        else
            trouble_ = named() + " cannot be opened: " + std::strerror(err);
        return false;
    }
    struct stat st {};
    // Asked of the descriptor, not the path, so the answer holds for the file actually opened even
    // if the path is replaced meanwhile. A FIFO that has a reader opens without error and is
    // turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        trouble_ = refusal(st.st_mode);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

std::optional<std::string> SideFile::read_whole(std::uintmax_t max_bytes) {
    trouble_.clear();
    too_large_ = false;
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        struct stat st {};
        if (err == ENOENT && ::lstat(path_.c_str(), &st) == 0)
            trouble_ = named() + " is a symbolic link to a file that does not exist";
        else if (err != ENOENT)
            trouble_ = named() + " cannot be read: " + std::strerror(err);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) st.st_mode = 0;
    trouble_ = refusal(st.st_mode);
    too_large_ = trouble_.empty() && static_cast<std::uintmax_t>(st.st_size) > max_bytes;
    std::string bytes;
    char buf[65536];
    // Not entered when the type or size already rules the file out.
    while (trouble_.empty() && !too_large_) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) trouble_ = named() + " cannot be read: " + std::strerror(errno);
        else if (bytes.size() + static_cast<std::size_t>(n) > max_bytes)  // grew while being read
            too_large_ = true;
        else bytes.append(buf, static_cast<std::size_t>(n));
    }
    if (too_large_) trouble_ = named() + " is larger than " + std::to_string(max_bytes >> 20) + " MB";
    ::close(fd);
    if (!trouble_.empty()) return std::nullopt;
    return bytes;
}

bool SideFile::append(std::string_view bytes) {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing yet reports no error counts as a full disk; retrying it
            // could loop for ever.
            int err = n < 0 ? errno : ENOSPC;
            trouble_ = named() + " cannot be written: " +
                       (err == ENOSPC || err == EFBIG || err == EDQUOT ? std::string("the disk is full") : std::strerror(err));
            return false;
        }
        // write may take fewer bytes than asked: when 60 of 100 are taken, the next round sends
        // the other 40. A failure then leaves the 60 in the file.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::uintmax_t SideFile::free_bytes() const {
    struct statvfs vfs {};
    // Unknown counts as unlimited, so a caller comparing against a minimum does not stop over a
    // failed query.
    if (fd_ < 0 || ::fstatvfs(fd_, &vfs) != 0) return std::numeric_limits<std::uintmax_t>::max();
    return static_cast<std::uintmax_t>(vfs.f_bavail) * vfs.f_frsize;
}

void SideFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace ih
