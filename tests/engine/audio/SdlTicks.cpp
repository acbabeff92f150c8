// SDL_mixer reads SDL's millisecond clock itself (to mark pauses and expiries). This definition in
// the test program comes first in symbol lookup, so it stands in for SDL's own: it reads the real
// clock, except that a test can make the next reads say 0 ms, as the clock does in the first
// millisecond after SDL starts.
#include <SDL2/SDL.h>

#include <atomic>

#include "tests/engine/audio/AudioTestSupport.h"

namespace vt::testing {
namespace {
std::atomic<int> g_zeroReads{0};
}  // namespace

void ReadZeroTicks(int reads) { g_zeroReads.store(reads); }
int ZeroTickReadsLeft() { return g_zeroReads.load(); }

}  // namespace vt::testing

extern "C" Uint32 SDL_GetTicks(void) {
  int left = vt::testing::g_zeroReads.load();
  while (left > 0 && !vt::testing::g_zeroReads.compare_exchange_weak(left, left - 1)) {
  }
  if (left > 0) return 0;
  return static_cast<Uint32>(SDL_GetTicks64());
}
