#pragma once
// Internal: the pooled state of one tween, sequence or sequence callback. Only the tween sources
// include this; game code talks to tweens through TweenHandle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace vt::detail {

enum class TweenKind : std::uint8_t { Value, Shake, Path, Sequence, Callback };
enum class TweenLife : std::uint8_t { Free, Alive, Dead };

constexpr std::uint32_t kNoTween = 0xffffffffu;

// A child of a sequence: it runs from `start` for `span` seconds of the sequence's time.
struct SequenceItem {
  float start = 0;
  float span = 0;
  std::uint32_t child = kNoTween;
};

struct TweenRecord {
  using Getter = InplaceFunction<void(float*)>;
  using Setter = InplaceFunction<void(const float*)>;

  // Identity. `generation` changes when the record is killed, so old handles stop matching;
  // `epoch` changes on every jump (restart, complete, kill) so a running update can tell that a
  // callback moved the tween under its feet.
  std::uint32_t generation = 1;
  std::uint32_t epoch = 0;
  std::uint32_t parent = kNoTween;
  std::uint32_t nextFree = kNoTween;
  TweenLife life = TweenLife::Free;
  TweenKind kind = TweenKind::Value;
  std::uint8_t dims = 0;

  // Settings.
  Ease ease = Ease::Unset;
  bool customEase = false;
  float easeAmplitude = 0;
  float easePeriod = 0;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1: forever
  float duration = 0;  // one loop, seconds (a speed in units/second until a speed-based tween starts)
  float delay = 0;
  bool paused = false;
  bool realTime = false;
  bool speedBased = false;
  bool autoKill = true;
  const void* target = nullptr;
  bool hasIntId = false;
  bool hasStrId = false;
  int intId = 0;
  std::string strId;

  // Progress: `completedLoops` whole loops done plus `pos` seconds into the current one. A finished
  // tween has completedLoops == loops and pos == 0.
  bool started = false;
  bool complete = false;
  bool delayDone = false;
  bool killing = false;
  float delayElapsed = 0;
  int completedLoops = 0;
  float pos = 0;

  // Values: start and end (value tweens), start position and strength (shakes), start (paths).
  float from[4] = {};
  float to[4] = {};
  Getter get;
  Setter set;
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Shakes: direction changes per second, spread in degrees, linear decay.
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  // Paths: the curve kind and samples per segment for the arc-length table.
  PathType pathType = PathType::Linear;
  int resolution = 10;
  float pathLength = 0;
  // Path: the points, start first. Shake: the offset reached at the end of each step.
  std::vector<Vec3> points;
  // Path: cumulative length at every sample.
  std::vector<float> table;

  // Sequences: children sorted by start time; `lastInsert` is where Join places the next one.
  std::vector<SequenceItem> items;
  float lastInsert = 0;

  float FullDuration() const { return duration * static_cast<float>(loops < 0 ? 1 : loops); }
  bool Finished() const { return loops >= 0 && completedLoops >= loops; }
  float Eased(float f) const { return customEase ? Evaluate(ease, f, easeAmplitude, easePeriod) : Evaluate(ease, f); }

  // Back to the defaults, dropping callables but keeping the containers' memory for the next user.
  void ResetForReuse();
};

}  // namespace vt::detail
