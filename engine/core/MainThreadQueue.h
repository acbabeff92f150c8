#pragma once
// Work finished on another thread is posted here and run at the start of the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace vt {

class MainThreadQueue {
 public:
  static void Post(std::function<void()> fn);
  // Runs everything posted so far (main thread, frame start).
  static void Drain();
  static size_t Pending();
};

}  // namespace vt
