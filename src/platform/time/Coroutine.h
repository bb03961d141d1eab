#pragma once
// The coroutine library names the engine uses. The web toolchain's C++ library still keeps them
// under std::experimental, where its compiler looks for them too.
#if __has_include(<coroutine>)
#include <coroutine>
namespace ih::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace ih::co
#else
#include <experimental/coroutine>
namespace ih::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace ih::co
#endif
