#pragma once
// Two equally long channels.
#include <cstddef>

#include "tools/sfx/Dsp.h"

namespace vt::sfx {

struct StereoBuffer {
  Mono l, r;

  StereoBuffer() = default;
  explicit StereoBuffer(size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
  size_t Frames() const { return l.size(); }
  void Resize(size_t frames) { l.resize(frames, 0.0f); r.resize(frames, 0.0f); }
  // Equal-power pan: pan -1 is hard left, 0 centre (-3 dB each side), +1 hard right.
  void Add(size_t at, const Mono& src, double gain, double pan);
};

}  // namespace vt::sfx
