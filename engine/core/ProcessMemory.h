#pragma once
// The process's resident memory as the kernel counts it (Linux /proc; 0 where it cannot be read).
#include <cstdint>

namespace vt {

struct ProcessMemory {
  uint64_t residentBytes = 0;      // now
  uint64_t peakResidentBytes = 0;  // the most the process has held
  static ProcessMemory Read();
};

}  // namespace vt
