/*
 * Keeps started routines in reusable slots and resumes each when its wait is over. Start takes
 * over the frame and runs it to its first wait; the two ticks then walk the slots, and a slot is
 * freed once its root has finished or a stop was requested. Slot 0 is never handed out, so index 0
 * can mean an empty handle.
 */
#include "engine/routine/RoutineScheduler.h"

namespace vt {
namespace {
// Float sums of frame times fall a hair short of round durations (6 × 1/60 < 0.1).
constexpr float kTimeTolerance = 1e-5f;
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, HandleId owner) {
  Routine::Handle root = routine.Release();
  if (!root) return {};
  uint32_t index;
  if (!m_free.empty()) {
    index = m_free.back();
    m_free.pop_back();
  } else {
    index = static_cast<uint32_t>(m_states.size());
    m_states.emplace_back();
  }
  RoutineState& s = m_states[index];
  s.index = index;
  s.alive = true;
  s.running = false;
  s.stopRequested = false;
  s.root = root;
  s.current = root;
  s.owner = owner;
  s.wait = WaitKind::None;
  s.predicate = nullptr;
  root.promise().state = &s;
  ++m_running;
  RoutineHandle h{index, s.generation};
  Resume(s);
  // If the routine ended inside Resume, Free has raised the slot's generation and the handle no
  // longer matches.
  return IsRunning(h) ? h : RoutineHandle{};
}

RoutineState* RoutineScheduler::Lookup(RoutineHandle h) {
  if (!h || h.index >= m_states.size()) return nullptr;
  RoutineState& s = m_states[h.index];
  return s.alive && s.generation == h.generation ? &s : nullptr;
}

const RoutineState* RoutineScheduler::Lookup(RoutineHandle h) const {
  return const_cast<RoutineScheduler*>(this)->Lookup(h);
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  const RoutineState* s = Lookup(h);
  return s && !s->stopRequested;
}

size_t RoutineScheduler::RunningCount() const { return m_running; }

void RoutineScheduler::Kill(RoutineState& s) {
  if (!s.alive) return;
  // An executing frame must not be destroyed, as when a routine stops itself.
  if (s.running) {
    s.stopRequested = true;  // freed when its resume returns
    return;
  }
  Free(s);
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (RoutineState* s = Lookup(h)) Kill(*s);
}

void RoutineScheduler::StopAllOf(HandleId owner) {
  for (auto& s : m_states)
    if (s.alive && s.owner == owner) Kill(s);
}

void RoutineScheduler::StopAll() {
  for (auto& s : m_states)
    if (s.alive) Kill(s);
}

void RoutineScheduler::Free(RoutineState& s) {
  // The slot is fully released before the frame dies, so a routine started by one of its locals'
  // destructors may already occupy it; `s` must not be touched after that.
  Routine::Handle root = s.root;
  s.alive = false;
  s.root = {};
  s.current = {};
  s.predicate = nullptr;
  s.wait = WaitKind::None;
  ++s.generation;
  --m_running;
  m_free.push_back(s.index);
  // Destroying the frame runs destructors of its locals, which may start or stop routines.
  if (root) root.destroy();
}

void RoutineScheduler::Resume(RoutineState& s) {
  s.wait = WaitKind::None;
  s.running = true;
  // Runs the innermost routine; if that ends normally, its parent goes on within this same call.
  s.current.resume();
  s.running = false;
  if (s.alive && (s.stopRequested || s.root.done())) Free(s);
}

void RoutineScheduler::TickFixed() {
  const size_t n = m_states.size();
  for (size_t i = 1; i < n; ++i) {
    RoutineState& s = m_states[i];
    if (!s.alive || s.running || s.wait != WaitKind::FixedSteps) continue;
    // With steps = 3 the count goes 2, 1, 0, and the third tick resumes.
    if (--s.steps <= 0) Resume(s);
  }
}

void RoutineScheduler::TickFrame(float scaledDt, float unscaledDt, int64_t frame) {
  const size_t n = m_states.size();
  for (size_t i = 1; i < n; ++i) {
    RoutineState& s = m_states[i];
    if (!s.alive || s.running || s.sinceFrame >= frame) continue;
    switch (s.wait) {
      case WaitKind::Frame:
        Resume(s);
        break;
      case WaitKind::Seconds:
        s.remaining -= scaledDt;
        // A 0.1 s wait at 0.04 s a frame leaves 0.06, 0.02, then -0.02 and ends on the third tick;
        // the overshoot is not carried into the next wait.
        if (s.remaining <= kTimeTolerance) Resume(s);
        break;
      case WaitKind::Realtime:
        s.remaining -= unscaledDt;
        if (s.remaining <= kTimeTolerance) Resume(s);
        break;
      case WaitKind::Until:
        if (!s.predicate || s.predicate()) Resume(s);
        break;
      case WaitKind::None:
      case WaitKind::FixedSteps:
        break;
    }
  }
}

}  // namespace vt
