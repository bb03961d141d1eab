#pragma once
// Whether this build can start threads. The page's build has none: there a std::thread may be
// made without error and never run, so work meant for a thread runs in place instead.
namespace ih {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool has_threads = false;
#else
inline constexpr bool has_threads = true;
#endif

}  // namespace ih
