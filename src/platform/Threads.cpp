#include "platform/Threads.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ih {

void lower_this_threads_priority() {
#if defined(__linux__)
    // On Linux a thread's nice value is its own, named by its thread id.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
#endif
}

}  // namespace ih
