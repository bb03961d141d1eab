#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Door::Open() {
//       co_await wait_game(2.0f);   // scaled time; stands still at time scale 0
//       co_await wait_real(1.0f);   // wall-clock time
//       co_await next_frame();
//   }
//   ...start_sequence(Open());
//
// A wait of 0 (and next_frame) resumes in the next frame, never the same one. A sequence lives
// until it ends or its owner's object is removed; then its frame is destroyed without resuming,
// so locals must not touch the owner in their destructors.
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/time/Coroutine.h"

namespace ih {

class Engine;

struct WaitState {
    enum class Kind { None, Game, Real, Frame };
    Kind kind = Kind::None;
    double until = 0.0;        // clock value (scaled or real) at which the wait is over
    uint64_t after_frame = 0;  // never resumed in this frame or earlier
};

class Sequence {
public:
    struct promise_type {
        WaitState wait;
        Engine* engine = nullptr;

        Sequence get_return_object() {
            return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Kept for the scheduler to rethrow, so a sequence's failure (a save that cannot be
        // written) stops the game with its message instead of aborting it.
        std::exception_ptr error;
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct WaitAwaiter {
    WaitState::Kind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait_game(float seconds) { return {WaitState::Kind::Game, seconds}; }
inline WaitAwaiter wait_real(float seconds) { return {WaitState::Kind::Real, seconds}; }
inline WaitAwaiter next_frame() { return {WaitState::Kind::Frame, 0.0}; }

}  // namespace ih
