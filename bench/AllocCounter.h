#pragma once
// Counts heap allocations of the whole program. Include from exactly one file of a benchmark
// program after defining VANTOREL_DEFINE_ALLOC_COUNTER, then read AllocCount() around a frame.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> g_allocs{0};
inline long long AllocCount() { return g_allocs.load(std::memory_order_relaxed); }
// Finding where a frame allocates: the next `n` allocations print their call stack to stderr
// (addresses as module(+offset): `addr2line -Cfe build/release/bench/bench_run OFFSET`).
inline std::atomic<int> g_traceLeft{0};
inline void TraceNextAllocations(int n) {
  void* warm[1];
  backtrace(warm, 1);  // the first call loads the unwinder, which allocates
  g_traceLeft.store(n, std::memory_order_relaxed);
}
inline void TraceAllocation(std::size_t n) {
  if (g_traceLeft.load(std::memory_order_relaxed) <= 0) return;
  if (g_traceLeft.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
  void* frames[24];
  const int depth = backtrace(frames, 24);
  char line[64];
  const int len = snprintf(line, sizeof line, "-- allocation of %zu bytes:\n", n);
  (void)!write(2, line, static_cast<size_t>(len));
  backtrace_symbols_fd(frames, depth, 2);
}
}  // namespace bench

#ifdef VANTOREL_DEFINE_ALLOC_COUNTER
// These replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  bench::g_allocs.fetch_add(1, std::memory_order_relaxed);
  bench::TraceAllocation(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  bench::g_allocs.fetch_add(1, std::memory_order_relaxed);
  std::size_t al = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
