#pragma once
// Easing curves. The numeric values are the codes stored in tuning records, so they never change.
#include <cstdint>

namespace vt {

enum class Ease : std::uint8_t {
  Unset = 0,  // behaves like OutQuad, the default of every tween
  Linear = 1,
  InSine = 2, OutSine = 3, InOutSine = 4,
  InQuad = 5, OutQuad = 6, InOutQuad = 7,
  InCubic = 8, OutCubic = 9, InOutCubic = 10,
  InQuart = 11, OutQuart = 12, InOutQuart = 13,
  InQuint = 14, OutQuint = 15, InOutQuint = 16,
  InExpo = 17, OutExpo = 18, InOutExpo = 19,
  InCirc = 20, OutCirc = 21, InOutCirc = 22,
  InElastic = 23, OutElastic = 24, InOutElastic = 25,
  InBack = 26, OutBack = 27, InOutBack = 28,
  InBounce = 29, OutBounce = 30, InOutBounce = 31,
  Flash = 32, InFlash = 33, OutFlash = 34, InOutFlash = 35,
};

constexpr int kEaseCount = 36;

// Defaults used by Evaluate(ease, t):
//  - Back: overshoot 1.70158 (about 10 % past the end).
//  - Elastic: amplitude 1, period 0.3 (0.45 for InOutElastic).
//  - Flash family: 2 flashes, weight 0. A flash runs to the end value and back, so with the default
//    (even) count every Flash ease ends where it started: Evaluate(Flash, 1) == 0. An odd count
//    ends at 1. Each flash is linear (Flash), quad-in (InFlash), quad-out (OutFlash) or
//    quad-in-out (InOutFlash).
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticAmplitude = 1.0f;
constexpr float kFlashCount = 2.0f;

// t in 0..1 (clamped) to eased progress. Every ease maps 0 to 0; every ease but the Flash family
// maps 1 to 1. Elastic and Back leave 0..1 between the ends.
float Evaluate(Ease ease, float t);

// Same with explicit parameters, whose meaning depends on the family:
//  - Back: `amplitude` is the overshoot (0 gives a plain cubic); `period` unused.
//  - Elastic: `amplitude` (values below 1 act as 1) and `period` in units of the whole curve
//    (0 or less picks the default).
//  - Flash family: `amplitude` is the number of flashes (rounded, at least 1); `period` the weight in
//    -1..1: 0 keeps every flash at full strength, 1 makes later flashes fade towards nothing, -1 makes
//    early flashes weak and builds up to the last. The last flash of an odd count always reaches 1.
//  - Every other ease ignores both.
float Evaluate(Ease ease, float t, float amplitude, float period);

// Accepts the stored codes 0..35 only; `out` is left untouched on failure.
bool EaseFromCode(int code, Ease& out);
constexpr int EaseCode(Ease ease) { return static_cast<int>(ease); }
// "InOutCubic" and so on, for log messages; "?" for a value outside the enumeration.
const char* EaseName(Ease ease);

}  // namespace vt
