#pragma once
// One creation counter for everything the render system sorts, so ties in (layer, order) break
// the same way between sprites and particle systems: older first.
#include <atomic>
#include <cstdint>

namespace vt::detail {

inline uint64_t NextDrawSequence() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace vt::detail
