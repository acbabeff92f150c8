/*
 * Times the stretch from launch to the first frame as a list of named intervals: a mark stores the
 * time since the mark before it and moves the shared `last` forward, until Done freezes the list.
 */
#include "engine/core/StartupClock.h"

#include <chrono>

namespace vt {
namespace {

using Clock = std::chrono::steady_clock;

struct State {
  Clock::time_point begin = Clock::now();  // a run that never calls Begin counts from load
  Clock::time_point last = begin;
  std::vector<StartupStep> steps;
  bool done = false;
};

State& S() {
  static State s;
  return s;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

void StartupClock::Begin() {
  State& s = S();
  // One reading sets both points, so marks 5 ms and 12 ms later store 5 and 7, and the total is
  // 12.
  s.begin = s.last = Clock::now();
  s.steps.clear();
  s.done = false;
}

void StartupClock::Mark(std::string_view name) {
  State& s = S();
  if (s.done) return;
  const Clock::time_point now = Clock::now();
  s.steps.push_back({std::string(name), Ms(now - s.last)});
  s.last = now;
}

void StartupClock::Done() { S().done = true; }
bool StartupClock::Finished() { return S().done; }
const std::vector<StartupStep>& StartupClock::Steps() { return S().steps; }
double StartupClock::Total() { return Ms(S().last - S().begin); }

}  // namespace vt
