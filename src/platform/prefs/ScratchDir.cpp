/*
 * Makes a uniquely named temporary folder when constructed and deletes it when destroyed.
 */
#include "platform/prefs/ScratchDir.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/prefs/StoreSql.h"

namespace ih::prefs {

ScratchDir::ScratchDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "ironhouse-vet-XXXXXX").string();
    if (ec) pattern = "/tmp/ironhouse-vet-XXXXXX";
    // mkdtemp writes the final name over the X's, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data()))
        throw StoreError("cannot make a scratch folder to check the save: " + errno_words(errno));
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace ih::prefs
