#include "platform/log/Notices.h"

#include <utility>

#include "platform/log/Log.h"

namespace ih {

void Notices::say(const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        if (!said_.insert(text).second) return;
        new_.push_back(text);
        in_order_.push_back(text);
    }
    // Outside the lock: the log's own file may have trouble to tell while this line goes out.
    log_.error(text);
}

std::vector<std::string> Notices::take_new() {
    std::lock_guard lock(mutex_);
    return std::exchange(new_, {});
}

std::vector<std::string> Notices::all_said() {
    std::lock_guard lock(mutex_);
    return in_order_;
}

}  // namespace ih
