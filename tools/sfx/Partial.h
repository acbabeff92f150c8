#pragma once
// One decaying sine of a struck object (a mode of a bell, a blade, a plank).

namespace vt::sfx {

struct Partial {
  double freq;   // Hz
  double gain;   // relative amplitude
  double decay;  // seconds to fall to 1/e
};

}  // namespace vt::sfx
