#pragma once
// What one impulse looks like: its length, envelope shape and default velocity. The velocity's
// direction is the main axis of the shake and its length the size, in world units.
#include <cstdint>

#include "engine/camera/ImpulseCurve.h"
#include "engine/core/Math.h"

namespace vt {

// The numbers are stored in tuning records: never renumber. 0 means "use the custom curve".
enum class ImpulseShape : std::int32_t {
  Custom = 0,
  Recoil = 1,     // an instant kick that eases back
  Bump = 2,       // a smooth push out and back
  Explosion = 3,  // a violent shudder that dies away
  Rumble = 4,     // a steady shudder with soft ends
};

// Maps a stored shape code to a shape; unknown codes give Bump and false.
bool ImpulseShapeFromCode(int code, ImpulseShape& out);

struct ImpulseDefinition {
  float impulseDuration = 0.2f;  // seconds of real time, before the listener's duration scale
  ImpulseShape impulseShape = ImpulseShape::Bump;
  // Used when the shape is Custom; its time axis is stretched over the duration (the last key's
  // time lands on the end of the impulse).
  ImpulseCurve customImpulseShape;
  Vec2 defaultVelocity{0, -1};  // world units
  float force = 1;              // GenerateImpulse() emits defaultVelocity * force
};

// The envelope of `shape` at normalised time u in [0, 1]: the push along the velocity (`along`)
// and across it (`across`). `noiseTime` drives the shudder of Explosion and Rumble; `seed`
// picks their noise. Every shape is 0 at u = 1.
struct ImpulseSample {
  float along = 0;
  float across = 0;
};
ImpulseSample SampleImpulseShape(ImpulseShape shape, const ImpulseCurve& custom, float u, float noiseTime,
                                 std::uint32_t seed);

}  // namespace vt
