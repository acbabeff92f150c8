#pragma once
// Where the time from launch to the first shown frame goes: named steps, each the milliseconds
// since the step before. Begin() at the top of main; the first mark after it counts from there.
// Main thread only. Reported in the state dump and read by the start-up benchmark.
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct StartupStep {
  std::string name;
  double ms = 0;  // since the previous step (or Begin)
};

class StartupClock {
 public:
  static void Begin();
  // Ends the step `name` now. Marks after Done() are ignored: later frames are no start-up.
  static void Mark(std::string_view name);
  // The start-up is over (the first frame is on screen); Total() stops here.
  static void Done();
  static bool Finished();
  static const std::vector<StartupStep>& Steps();
  static double Total();  // ms from Begin to the last mark
};

}  // namespace vt
