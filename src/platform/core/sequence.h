// Timed sequences as C++20 coroutines.
//
//   Seq popSeries() {
//       for (float w : weights) { bubble->setBlendShapeWeight(0, w); co_await nextFrame(); }
//       co_await waitSeconds(0.3f);
//   }
//   startSequence(popSeries(), "popSeries");
//
// The first step runs at once, in the frame of the start call. A wait never resumes in the frame it began:
// waitSeconds(t) resumes in the first later frame whose clock has advanced by t or more; nextFrame() in the
// next frame. Sequences end when their behaviour's object is removed or deactivated, when stopped, and
// with the scene.
#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace fb {

class Seq {
  public:
    struct promise_type {
        double wakeTime = 0.0; // clock time to wake at
        long wakeFrame = 0;    // earliest frame to wake in
        Seq get_return_object() { return Seq(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Seq() = default;
    explicit Seq(Handle h) : h_(h) {}
    Seq(Seq&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Seq& operator=(Seq&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Seq() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

  private:
    Handle h_;
};

// The clock the awaitables read; set by the world that runs the sequences.
struct SeqClock {
    static inline double now = 0.0;
    static inline long frame = 0;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const noexcept {
        h.promise().wakeTime = SeqClock::now + seconds;
        h.promise().wakeFrame = SeqClock::frame + 1;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Seq::Handle h) const noexcept {
        h.promise().wakeTime = SeqClock::now;
        h.promise().wakeFrame = SeqClock::frame + 1;
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float s) {
    return {s};
}
inline NextFrame nextFrame() {
    return {};
}

} // namespace fb
