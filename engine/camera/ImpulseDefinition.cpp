/*
 * Computes an impulse's strength at u, its progress from 0 up to but not including 1. Custom,
 * Recoil and Bump fill the first value of the sample and leave the second 0; Explosion and Rumble
 * multiply an envelope by noise and fill both. No state is kept between calls, so equal arguments
 * give equal samples.
 */
#include "engine/camera/ImpulseDefinition.h"

#include <cmath>

namespace vt {
namespace {

float SmoothStep01(float t) {
  t = math::Clamp01(t);
  return t * t * (3 - 2 * t);
}

std::uint32_t Hash(std::uint32_t seed, std::int32_t i) {
  std::uint32_t h = seed * 0x9E3779B1u ^ (static_cast<std::uint32_t>(i) * 0x85EBCA77u);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// 1D gradient noise: 0 on every lattice point, roughly -1..1 between them, one lattice point per
// unit of x. Pure function of (x, seed), so a shake replays exactly.
float GradientNoise(float x, std::uint32_t seed) {
  const float fl = std::floor(x);
  const auto i = static_cast<std::int32_t>(fl);
  const float f = x - fl;
  // Maps the low 16 bits, 0..65535, onto -1..1.
  auto grad = [seed](std::int32_t k) { return (Hash(seed, k) & 0xFFFF) / 32767.5f - 1.0f; };
  const float a = grad(i) * f;
  const float b = grad(i + 1) * (f - 1);
  // The fade is flat at both ends, so neighbouring cells join without a kink.
  const float fade = f * f * f * (f * (f * 6 - 15) + 10);
  return 2.0f * (a + (b - a) * fade);
}

}  // namespace

bool ImpulseShapeFromCode(int code, ImpulseShape& out) {
  // Rumble is the upper bound, so an enumerator placed after it would be refused.
  if (code < 0 || code > static_cast<int>(ImpulseShape::Rumble)) {
    out = ImpulseShape::Bump;
    return false;
  }
  out = static_cast<ImpulseShape>(code);
  return true;
}

ImpulseSample SampleImpulseShape(ImpulseShape shape, const ImpulseCurve& custom, float u, float noiseTime,
                                 std::uint32_t seed) {
  // The negated test also sends NaN to the empty sample.
  if (!(u >= 0) || u >= 1) return {};
  switch (shape) {
    case ImpulseShape::Custom: {
      const float end = custom.endTime();
      // Stretches u over the curve's length: with the last key at 2, u = 0.25 reads the curve at
      // 0.5.
      return {custom.Evaluate(end > 0 ? u * end : u), 0};
    }
    case ImpulseShape::Recoil: {
      // Full kick within the first tenth, then a quadratic return.
      if (u < 0.1f) return {std::sin(0.5f * kPi * u / 0.1f), 0};
      const float r = 1 - (u - 0.1f) / 0.9f;
      return {r * r, 0};
    }
    case ImpulseShape::Bump:
      // Both branches reach 1 at u = 0.3, so the peak has no jump.
      return {u < 0.3f ? SmoothStep01(u / 0.3f) : SmoothStep01((1 - u) / 0.7f), 0};
    case ImpulseShape::Explosion: {
      const float r = 1 - u;
      const float env = SmoothStep01(u / 0.05f) * r * r;
      // The changed seed keeps the second value from moving in step with the first.
      return {env * GradientNoise(noiseTime, seed), 0.5f * env * GradientNoise(noiseTime, seed ^ 0xA5A5A5A5u)};
    }
    case ImpulseShape::Rumble: {
      // Rises over the first tenth, holds 1 until u = 0.75, then fades out.
      const float env = SmoothStep01(u / 0.1f) * SmoothStep01((1 - u) / 0.25f);
      return {env * GradientNoise(noiseTime, seed), 0.6f * env * GradientNoise(noiseTime, seed ^ 0xA5A5A5A5u)};
    }
  }
  return {};
}

}  // namespace vt
