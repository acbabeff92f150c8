/*
 * Maps a tween's linear progress to eased progress and converts stored codes to eases and eases to
 * names. Callers enter through one of the two Evaluate overloads. The short one picks the family's
 * default parameters and passes them to the full one, which settles both ends itself and sends
 * only progress strictly between 0 and 1 to Curve. Curve holds the simple formulas inline and
 * hands bounce, elastic and flash eases to helpers. Nothing here keeps state, so a result depends
 * only on the arguments.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace vt {
namespace {

constexpr float kPiF = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPiF;
constexpr float kHalfPi = 0.5f * kPiF;

float Pow2(float e) { return std::exp2(e); }

// Four parabolas of equal steepness. Since n equals d squared, each arc reaches exactly 1 where
// the next begins: at t = 1/d the first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 +
// 0.75 = 1. Changing one constant alone opens a jump between arcs.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Offset that makes the sine start at zero for the chosen amplitude.
float ElasticShift(float& amplitude, float period) {
  // asin is undefined above 1, so smaller amplitudes are raised to 1, in the caller's copy too. A
  // quarter period is what the general formula gives for amplitude 1.
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    return period / 4.0f;
  }
  return period / kTwoPi * std::asin(1.0f / amplitude);
}

float InElastic(float t, float a, float p) {
  if (p <= 0) p = 0.3f;
  // Must run before `a` is used, because it may raise it.
  const float s = ElasticShift(a, p);
  t -= 1.0f;
  return -(a * Pow2(10.0f * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float p) {
  if (p <= 0) p = 0.3f;
  const float s = ElasticShift(a, p);
  return a * Pow2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}

float InOutElastic(float t, float a, float p) {
  if (p <= 0) p = 0.3f * 1.5f;
  const float s = ElasticShift(a, p);
  // Recentres time to -1..1 so the growing and the decaying wave meet at 0, where both halves give
  // 0.5.
  t = t * 2.0f - 1.0f;
  if (t < 0) return -0.5f * (a * Pow2(10.0f * t) * std::sin((t - s) * kTwoPi / p));
  return a * Pow2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.0f;
}

int FlashSteps(float amplitude) {
  // Limiting the count before the cast keeps the conversion to int in range; 2.5 rounds to 3
  // steps.
  const float n = std::round(amplitude);
  return n < 1.0f ? 1 : (n > 1000.0f ? 1000 : static_cast<int>(n));
}

// Level reached at step boundary j of n: 0 on even boundaries, a (weighted) peak on odd ones.
float FlashLevel(int j, int n, float weight) {
  if (j % 2 == 0) return 0.0f;
  if (j == n) return 1.0f;
  const float fn = static_cast<float>(n);
  // With n = 4 and weight 1 the peaks at j = 1 and 3 are 1 and 0.5; with weight -1 they are 0.25
  // and 0.75.
  if (weight >= 0) return 1.0f - weight * static_cast<float>(j - 1) / fn;
  return 1.0f + weight * static_cast<float>(n - j) / fn;
}

// Splits progress into n equal segments and blends between the levels at their two boundaries. For
// n = 2, t = 0.75 and weight 0, x is 1.5, so segment 1 is half done and falls from 1 to 0: Flash
// gives 0.5, InFlash 1 - 0.25 = 0.75.
float FlashCurve(Ease ease, float t, float amplitude, float period) {
  const int n = FlashSteps(amplitude);
  const float weight = std::clamp(period, -1.0f, 1.0f);
  const float x = t * static_cast<float>(n);
  // Just below t = 1 the product can round up to n; the cap keeps that in the last segment with u
  // = 1.
  const int k = std::min(n - 1, static_cast<int>(std::floor(x)));
  const float u = x - static_cast<float>(k);
  float shape = u;
  switch (ease) {
    case Ease::InFlash: shape = u * u; break;
    case Ease::OutFlash: shape = 1.0f - (1.0f - u) * (1.0f - u); break;
    case Ease::InOutFlash: shape = u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u); break;
    default: break;
  }
  const float from = FlashLevel(k, n, weight);
  const float to = FlashLevel(k + 1, n, weight);
  return from + (to - from) * shape;
}

// Relies on the four flash codes being adjacent in the enum.
bool IsFlash(Ease e) { return e >= Ease::Flash && e <= Ease::InOutFlash; }

float Curve(Ease ease, float t, float a, float p) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPiF * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::Unset:
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    case Ease::InExpo: return Pow2(10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - Pow2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * Pow2(20.0f * t - 10.0f) : 0.5f * (2.0f - Pow2(-20.0f * t + 10.0f));
    // The max keeps a rounding error from giving sqrt a negative argument, which would yield NaN.
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc: {
      const float u = 2.0f * t;
      if (u < 1.0f) return -0.5f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) - 1.0f);
      const float v = u - 2.0f;
      return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - v * v)) + 1.0f);
    }
    case Ease::InElastic: return InElastic(t, a, p);
    case Ease::OutElastic: return OutElastic(t, a, p);
    case Ease::InOutElastic: return InOutElastic(t, a, p);
    // Dips below 0 until t passes a / (a + 1), about 0.63 for the default overshoot.
    case Ease::InBack: return t * t * ((a + 1.0f) * t - a);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((a + 1.0f) * u + a) + 1.0f;
    }
    case Ease::InOutBack: {
      const float s = a * 1.525f;
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    // The in-bounce is the out-bounce turned around in both time and value.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash: return FlashCurve(ease, t, a, p);
  }
  // Reached only by a value outside the enumeration, which then acts as linear.
  return t;
}

}  // namespace

float Evaluate(Ease ease, float t, float amplitude, float period) {
  // The ends are pinned so a finished tween lands exactly on its end value, whatever the rounding
  // of the curve's formula.
  if (!(t > 0.0f)) return 0.0f;
  // A flash ends on its last boundary, so the parity of the count decides: 3 steps end at 1, 2 at
  // 0.
  if (t >= 1.0f) return IsFlash(ease) ? static_cast<float>(FlashSteps(amplitude) % 2) : 1.0f;
  return Curve(ease, t, amplitude, period);
}

float Evaluate(Ease ease, float t) {
  if (IsFlash(ease)) return Evaluate(ease, t, kFlashCount, 0.0f);
  // Period 0 makes each elastic helper choose its own default. The range test depends on the enum
  // order.
  if (ease >= Ease::InElastic && ease <= Ease::InOutElastic) return Evaluate(ease, t, kElasticAmplitude, 0.0f);
  return Evaluate(ease, t, kBackOvershoot, 0.0f);
}

bool EaseFromCode(int code, Ease& out) {
  if (code < 0 || code >= kEaseCount) return false;
  out = static_cast<Ease>(code);
  return true;
}

const char* EaseName(Ease ease) {
  // Indexed by code, so the names must stay in enum order and a new ease needs its entry here.
  static constexpr const char* kNames[kEaseCount] = {
      "Unset",      "Linear",      "InSine",      "OutSine",      "InOutSine",    "InQuad",
      "OutQuad",    "InOutQuad",   "InCubic",     "OutCubic",     "InOutCubic",   "InQuart",
      "OutQuart",   "InOutQuart",  "InQuint",     "OutQuint",     "InOutQuint",   "InExpo",
      "OutExpo",    "InOutExpo",   "InCirc",      "OutCirc",      "InOutCirc",    "InElastic",
      "OutElastic", "InOutElastic", "InBack",     "OutBack",      "InOutBack",    "InBounce",
      "OutBounce",  "InOutBounce", "Flash",       "InFlash",      "OutFlash",     "InOutFlash"};
  const int code = static_cast<int>(ease);
  return code >= 0 && code < kEaseCount ? kNames[code] : "?";
}

}  // namespace vt
