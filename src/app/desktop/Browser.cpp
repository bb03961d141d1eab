#include "app/desktop/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace ih {

bool Browser::open(const std::string& url) {
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reaped off the main thread: xdg-open returns once the browser is launched, and the game
    // must neither wait for it nor leave it behind as a zombie.
    std::thread([failures = failures_, pid, url] {
        int status = 0;
        bool started = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (started) return;
        std::lock_guard<std::mutex> lock(failures->mutex);
        failures->urls.push_back(url);
    }).detach();
    return true;
}

std::vector<std::string> Browser::take_failures() {
    std::lock_guard<std::mutex> lock(failures_->mutex);
    std::vector<std::string> out;
    out.swap(failures_->urls);
    return out;
}

}  // namespace ih
