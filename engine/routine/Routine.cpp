/*
 * Supplies the coroutine side of routines: where their frames get memory, and what a wait, a
 * nested call, an error or an end does to the shared RoutineState. A wait records its kind, the
 * suspended handle and the frame number, and the scheduler's ticks later resume that handle. A
 * nested routine takes over its parent's state, so one record serves the whole chain.
 */
#include "engine/routine/Routine.h"

#include <new>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace vt {
namespace {
// Size-class free lists for coroutine frames (main thread only).
constexpr std::size_t kClasses[] = {128, 256, 512, 1024, 2048};
std::vector<void*>& FreeList(int c) {
  // Never destroyed: routines of static objects may end after other statics are gone.
  static auto* lists = new std::vector<void*>[std::size(kClasses)];
  return lists[c];
}
// Index of the smallest class that fits: 300 bytes give 2, the 512 block; more than 2048 gives -1,
// the plain heap.
int ClassOf(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  (void)size;
  return -1;  // plain heap blocks, so the sanitizer sees every frame's life
#endif
  for (int i = 0; i < static_cast<int>(std::size(kClasses)); ++i)
    if (size <= kClasses[i]) return i;
  return -1;
}
void Suspend(Routine::Handle h, WaitKind kind) {
  RoutineState* s = h.promise().state;
  if (!s) return;
  s->wait = kind;
  s->current = h;
  // TickFrame skips waits recorded in the frame it is ticking, so none is served in the frame it
  // began.
  s->sinceFrame = Time::frameCount();
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  int c = ClassOf(size);
  if (c < 0) return ::operator new(size);
  auto& list = FreeList(c);
  if (!list.empty()) {
    void* p = list.back();
    list.pop_back();
    return p;
  }
  // Takes the full class size, because a later, larger frame of the same class may reuse the
  // block.
  return ::operator new(kClasses[c]);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  int c = ClassOf(size);
  if (c < 0) {
    ::operator delete(p);
    return;
  }
  FreeList(c).push_back(p);
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Errorf("routine stopped by an error: {}", e.what());
  } catch (...) {
    Log::Error("routine stopped by an unknown error");
  }
  // Keeps FinalAwaiter from resuming the parent, so an error in a nested routine ends the whole
  // chain.
  if (state) state->stopRequested = true;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation && !(p.state && p.state->stopRequested)) {
    if (p.state) p.state->current = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  child.promise().state = parent.promise().state;
  child.promise().continuation = parent;
  if (child.promise().state) child.promise().state->current = child;
  return child;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, WaitKind::Frame); }

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Suspend(h, WaitKind::Seconds);
  if (auto* s = h.promise().state) s->remaining = seconds;
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
  Suspend(h, WaitKind::Realtime);
  if (auto* s = h.promise().state) s->remaining = seconds;
}

void WaitFixedSteps::await_suspend(Routine::Handle h) const noexcept {
  Suspend(h, WaitKind::FixedSteps);
  if (auto* s = h.promise().state) s->steps = steps < 1 ? 1 : steps;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  Suspend(h, WaitKind::Until);
  // await_ready has already tested it once; from here TickFrame polls it in the state.
  if (auto* s = h.promise().state) s->predicate = std::move(predicate);
}

}  // namespace vt
