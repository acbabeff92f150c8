#pragma once
// Runs the routines of one scene. The frame loop calls TickFixed after every physics step and
// TickFrame after Update; the scene stops an object's routines when it is deactivated or destroyed.
#include <deque>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace vt {

struct RoutineState {
  uint32_t index = 0;
  uint32_t generation = 1;
  bool alive = false;
  bool running = false;
  bool stopRequested = false;
  Routine::Handle root;
  std::coroutine_handle<> current;
  HandleId owner;
  WaitKind wait = WaitKind::None;
  float remaining = 0;
  int steps = 0;
  int64_t sinceFrame = 0;
  std::function<bool()> predicate;
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs `routine` at once up to its first wait. Empty handle when it finished right away.
  RoutineHandle Start(Routine routine, HandleId owner);
  void Stop(RoutineHandle h);
  void StopAllOf(HandleId owner);
  void StopAll();
  bool IsRunning(RoutineHandle h) const;
  size_t RunningCount() const;

  void TickFixed();
  void TickFrame(float scaledDt, float unscaledDt, int64_t frame);

 private:
  RoutineState* Lookup(RoutineHandle h);
  const RoutineState* Lookup(RoutineHandle h) const;
  void Resume(RoutineState& s);
  void Free(RoutineState& s);
  void Kill(RoutineState& s);

  std::deque<RoutineState> m_states{1};  // deque: states never move while routines run
  std::vector<uint32_t> m_free;
  size_t m_running = 0;
};

}  // namespace vt
