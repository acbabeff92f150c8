/*
 * Collects callbacks under a mutex from any thread and runs them in posting order on the draining
 * thread.
 */
#include "engine/core/MainThreadQueue.h"

namespace vt {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
std::vector<std::function<void()>> g_running;
}  // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
  std::lock_guard lock(g_mutex);
  g_queue.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
  {
    std::lock_guard lock(g_mutex);
    if (g_queue.empty()) return;
    // Swapping lets callbacks run unlocked, so they can call Post without deadlock; what they post
    // waits for the next Drain.
    g_running.swap(g_queue);
  }
  for (auto& fn : g_running) fn();
  g_running.clear();
}

size_t MainThreadQueue::Pending() {
  std::lock_guard lock(g_mutex);
  return g_queue.size();
}

}  // namespace vt
