/*
 * Grants a folder under the browser's storage only when the page says it holds the save; a folder
 * elsewhere is granted outright.
 */
#include "app/web/PageSaveLock.h"

#include <emscripten.h>

namespace ih {

bool PageSaveLock::take(const std::filesystem::path& folder) {
    const std::filesystem::path relative = std::filesystem::absolute(folder).lexically_normal().lexically_relative(storage_folder);
    const bool on_storage = !relative.empty() && *relative.begin() != "..";
    return !on_storage || EM_ASM_INT({ return Module.ironhouseSaveHeld ? 1 : 0; }) == 1;
}

}  // namespace ih
