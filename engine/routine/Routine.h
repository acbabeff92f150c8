#pragma once
// Timed routines as C++20 coroutines. A routine belongs to one game object: it stops when that
// object is deactivated or destroyed, or when stopped by its handle.
//
//   vt::Routine Blink(SpriteRenderer* r) {
//     for (int i = 0; i < 3; ++i) { r->SetEnabled(false); co_await vt::WaitSeconds(0.1f); ... }
//   }
//   StartCoroutine(Blink(renderer));
//
// A routine runs at once up to its first wait. `co_await OtherRoutine()` runs a nested routine
// to its end before going on.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>

namespace vt {

class RoutineScheduler;
struct RoutineState;

enum class WaitKind : uint8_t { None, Frame, Seconds, Realtime, FixedSteps, Until };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineState* state = nullptr;            // the top-level routine this frame runs under
    std::coroutine_handle<> continuation;     // the parent awaiting this one, if nested

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Frames come from a free list: starting routines in play allocates nothing after warm-up.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };

  Routine() = default;
  explicit Routine(Handle h) : m_h(h) {}
  Routine(Routine&& o) noexcept : m_h(o.m_h) { o.m_h = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Destroy(); m_h = o.m_h; o.m_h = {}; }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(m_h); }
  Handle Release() { Handle h = m_h; m_h = {}; return h; }

  // Awaiting a routine from another routine runs it nested.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() & noexcept { return {m_h}; }
  Awaiter operator co_await() && noexcept { return {m_h}; }

 private:
  void Destroy() { if (m_h) { m_h.destroy(); m_h = {}; } }
  Handle m_h;
};

// Waits. Each suspends the routine that awaits it.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
// Resumes in the next frame, after Update.
struct NextFrame : WaitBase {
  void await_suspend(Routine::Handle h) const noexcept;
};
// Resumes after `seconds` of scaled time have passed (stops while the time scale is 0).
struct WaitSeconds : WaitBase {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const noexcept;
};
// Resumes after `seconds` of real time, whatever the time scale.
struct WaitRealtime : WaitBase {
  float seconds;
  explicit WaitRealtime(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const noexcept;
};
// Resumes right after the `steps`-th physics step from now.
struct WaitFixedSteps : WaitBase {
  int steps;
  explicit WaitFixedSteps(int n = 1) : steps(n) {}
  void await_suspend(Routine::Handle h) const noexcept;
};
// Resumes in the first frame (after Update) in which `predicate` returns true.
// The predicate must be trivially destructible (capture pointers, not owners): GCC 12 may destroy
// temporaries of a co_await expression twice, which would corrupt a captured shared_ptr.
struct WaitUntil : WaitBase {
  std::function<bool()> predicate;
  template <class F>
  explicit WaitUntil(F p) : predicate(std::move(p)) {
    static_assert(std::is_trivially_destructible_v<F>, "capture pointers in a WaitUntil predicate, not owners");
  }
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Routine::Handle h) noexcept;
};

// A started routine. Empty once it has finished or was stopped.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace vt
