#pragma once
// How a particle system emits and what its particles do. Units: seconds, world units, degrees.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ColorGradient.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/ValueCurve.h"

namespace vt {

struct SpriteFrame;

// A value drawn uniformly between min and max (both included) for each particle.
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}  // implicit: a constant is a range
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 0;
};

struct ParticleSettings {
  float duration = 1;             // one cycle; bursts are placed inside it
  bool looping = true;            // false: emits for one cycle, then lives on until its particles die
  bool playOnAwake = true;        // plays whenever the component is enabled
  bool useUnscaledTime = false;   // true: keeps its pace in bullet time
  int maxParticles = 128;         // pool size: storage is reserved once, extra particles are dropped
  float emissionRate = 10;        // particles per second while playing
  std::vector<ParticleBurst> bursts;
  FloatRange lifetime{1};
  FloatRange startSpeed{2};
  float angle = 90;               // emission direction in the object's space (0 = its +x, its facing)
  float spread = 30;              // half angle of the cone around `angle`
  float shapeRadius = 0;          // particles start inside this circle around the object
  Vec2 gravity{0, 0};             // acceleration, world units/s²
  FloatRange startSize{0.2f};     // world units across
  Color startColor = Color::White();
  ColorGradient colorOverLife;    // multiplies startColor over each particle's life
  ValueCurve sizeOverLife;        // multiplies the start size over each particle's life
  const SpriteFrame* sprite = nullptr;  // null: a soft round dot
  uint32_t seed = 0;              // 0: each system draws its own sequence
};

}  // namespace vt
