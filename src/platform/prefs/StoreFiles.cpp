/*
 * Wraps the POSIX calls that sync, check, read and create files around the store, and turns their
 * failures into messages a player can read. Where a function takes both, the first path is the one
 * worked on and `shown` goes only into messages. Failures leave as StoreError, through refuse()
 * when an existing file is turned down; fsync_path alone stays silent.
 */
#include "platform/prefs/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/prefs/StoreSql.h"

namespace ih::prefs {

void fsync_path(const std::filesystem::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
    std::filesystem::path dir = path.parent_path();
    // parent_path() of a bare "prefs.sqlite" is empty, and an empty path names no folder to the
    // system calls.
    return dir.empty() ? std::filesystem::path(".") : dir;
}

void require_writable_folder(const std::filesystem::path& file, const std::filesystem::path& shown, bool existing) {
    std::filesystem::path dir = folder_of(file);
    // Adding a file to a folder takes both write and search permission on it.
    if (::access(dir.c_str(), W_OK | X_OK) == 0) return;
    // Copied at once, since building the strings below may change errno.
    const int err = errno;
    std::string why;
    if (err == EROFS)
        why = "preferences store " + in_quotes(shown) + " is on a read-only disk; the game cannot save there";
    else if (err == EACCES || err == EPERM)
        why = "the folder " + in_quotes(folder_of(shown)) + " of preferences store " + in_quotes(shown) +
              " is read-only; the game needs to write beside its save";
    else
        why = "cannot use the folder of preferences store " + in_quotes(shown) + ": " + errno_words(err);
    if (existing) refuse(why);
    throw StoreError(why + "; no save was made");
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path, const std::filesystem::path& shown) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Only a missing file gives null; any other failed open is refused.
        if (errno == ENOENT) return std::nullopt;
        refuse("cannot read preferences store " + in_quotes(shown), errno_words(errno));
    }
    struct stat st {};
    // Asked of the open descriptor, so the file judged here is the very one read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse("preferences store " + in_quotes(shown) + " is not a regular file");
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            refuse("cannot read preferences store " + in_quotes(shown), errno_words(err));
        }
        // A read may return less than asked, so just the n bytes received are added and the loop
        // runs until read() gives 0.
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void write_whole_file(const std::filesystem::path& path, const std::string& bytes) {
    // O_EXCL makes the open fail if the name is taken, and 0600 keeps the copy private to the
    // user.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        // A short write moves `done` on and the next pass sends the rest: of 100 bytes with 60
        // taken, it writes 40 from offset 60.
        if (ok) done += static_cast<size_t>(n);
    }
    // Saved before close(), which may overwrite it.
    int err = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) throw StoreError("cannot make a scratch copy of the save in " + in_quotes(path.parent_path()) + ": " + errno_words(err));
}

}  // namespace ih::prefs
