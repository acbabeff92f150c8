#pragma once
// Keeps fighters at rest from standing inside each other: a crowd reads as individuals, and a
// skeleton that has clashed with the knight steps off it. It is a soft push of a few units a
// second, never a wall: a charge, a dash or a knockback passes through (PassesThroughBodies), and
// a walk only stops at the back of a crowd. Blows and hurt boxes are untouched, so who hits whom
// does not change. The knight is never moved: its feet answer the stick alone.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

struct SeparationBody {
  float x = 0;
  float bottom = 0, top = 0;  // the solid box's vertical extent: bodies at different heights pass
  float halfWidth = 0;
  float vx = 0;  // its own walk this step
  bool movable = false;
};

// The x displacement of each body for one step of `dt` seconds. Overlapping pairs (closer than
// their half widths plus `gap`) are pushed apart like a spring: `stiffness` times the overlap a
// second, at most `pushSpeed`, each movable one of the pair by that much. A deeper overlap pushes
// harder, so a squeezed row opens from its tightest pair instead of locking. Bodies at the same x part with the earlier one going left. A pushed body
// that walks into the push has that walk taken back, so a crowd that chases the knight stops at
// its back instead of squeezing in.
// Only neighbours along x are compared (a sweep over the bodies sorted by x), and the pairs that
// overlap are applied in the order of their indices, so the sums match a walk over every pair bit
// for bit. The scratch keeps the sort and the pairs between calls.
struct SeparationScratch {
  std::vector<uint32_t> byX;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
};
void SeparateBodies(std::span<const SeparationBody> bodies, float gap, float stiffness, float pushSpeed, float dt,
                    std::vector<float>& dx, SeparationScratch& scratch);
void SeparateBodies(std::span<const SeparationBody> bodies, float gap, float stiffness, float pushSpeed, float dt,
                    std::vector<float>& dx);

// Runs the push every physics step over the scene's live fighters.
class BodySeparation : public vt::Component {
 public:
  static constexpr float c_gap = 0.2f;         // world units kept between two bodies at rest
  static constexpr float c_stiffness = 8.0f;   // overlap opened a second, per unit of overlap
  static constexpr float c_pushSpeed = 5.0f;   // the fastest an overlap opens, units per second

  void FixedUpdate() override;

 private:
  std::vector<class CharacterBase*> m_found;
  std::vector<CharacterBase*> m_fighters;
  std::vector<SeparationBody> m_bodies;
  std::vector<float> m_dx;
  SeparationScratch m_scratch;
};
