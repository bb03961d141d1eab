#pragma once
// Whether this build can start threads, and work handed to one in the background. The page's
// build has none: there a std::thread may be made without error and never run, so work meant
// for a thread runs in place instead.
#include <future>
#include <utility>

namespace ih {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool has_threads = false;
#else
inline constexpr bool has_threads = true;
#endif

// Gives the calling thread the lowest priority the system has, so it runs on processor time the
// program's other threads leave; nothing where threads have no priorities of their own.
void lower_this_threads_priority();

// `work` on a thread of its own at the lowest priority: begun early, it takes nothing from the
// thread that will wait for it (a window coming up, a frame being drawn), which may then find it
// done. Without threads it runs when its result is first asked for.
template <class Work>
auto in_background(Work work) -> std::future<decltype(work())> {
    if constexpr (!has_threads) {
        return std::async(std::launch::deferred, std::move(work));
    } else {
        return std::async(std::launch::async, [work = std::move(work)]() mutable {
            lower_this_threads_priority();
            return work();
        });
    }
}

}  // namespace ih
