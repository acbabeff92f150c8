/*
 * Scans the kernel's status text for current and peak resident size, leaving zeros for what it
 * cannot find.
 */
#include "engine/core/ProcessMemory.h"

#include <cstdio>
#include <cstring>

namespace vt {

ProcessMemory ProcessMemory::Read() {
  ProcessMemory m;
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return m;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long kb = 0;
    // The blank in the format matches any run of tabs or spaces. The kernel's kB is 1024 bytes, so
    // 2048 becomes 2097152.
    if (std::sscanf(line, "VmRSS: %llu kB", &kb) == 1) m.residentBytes = kb * 1024;
    else if (std::sscanf(line, "VmHWM: %llu kB", &kb) == 1) m.peakResidentBytes = kb * 1024;
  }
  std::fclose(f);
  return m;
}

}  // namespace vt
