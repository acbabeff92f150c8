#pragma once
// A sprite clip: frames shown in order for their durations, an optional loop, and events sorted
// by time. Clips are shared by every animator whose controller uses them, so an event added at
// run time is seen by all of them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEvent.h"

namespace vt {

struct AnimationFrame {
  std::string sprite;  // atlas frame name, e.g. "knight/idle/0"
  float duration = 0;  // seconds
};

class AnimationClip {
 public:
  // Without `length` the clip lasts as long as its frames. Non-positive durations count as 0.
  AnimationClip(std::string name, std::vector<AnimationFrame> frames, bool loop,
                std::optional<float> length = std::nullopt);

  const std::string& name() const { return m_name; }
  float length() const { return m_length; }
  bool loop() const { return m_loop; }
  const std::vector<AnimationFrame>& frames() const { return m_frames; }
  const std::vector<AnimationEvent>& events() const { return m_events; }

  // Inserts after any event at the same time, so authored order breaks ties. Refused (false, and
  // a warning) when the time is outside 0..length or the function name is empty.
  bool AddEvent(AnimationEvent event);
  bool HasEvent(std::string_view functionName) const;
  // Bumped by every AddEvent; lets a walk over the events notice that they moved.
  uint64_t revision() const { return m_revision; }

  // Index of the frame shown at `t` seconds (clamped to 0..length; the last frame holds past the
  // frames' end), or -1 for a clip without frames.
  int FrameAt(float t) const;
  // Sprite name at `t`; empty for a clip without frames.
  const std::string& SpriteAt(float t) const;

  // True the first time it is asked for `functionName`: keeps "no receiver" logs to one per clip.
  bool FirstUnhandled(std::string_view functionName) const;

 private:
  std::string m_name;
  std::vector<AnimationFrame> m_frames;
  std::vector<double> m_frameEnds;  // running sum of durations
  bool m_loop = false;
  float m_length = 0;
  std::vector<AnimationEvent> m_events;
  uint64_t m_revision = 0;
  mutable std::vector<std::string> m_unhandled;
};

}  // namespace vt
