/*
 * Turns a list of frame durations into running end times, so the frame at a given time is found by
 * binary search, and keeps events sorted by time as they are added. The constructor fixes the
 * length that event checks and frame lookups both rely on. Each accepted event raises the
 * revision, which a walk over the events can compare to notice a shift.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace vt {

AnimationClip::AnimationClip(std::string name, std::vector<AnimationFrame> frames, bool loop,
                             std::optional<float> length)
    : m_name(std::move(name)), m_frames(std::move(frames)), m_loop(loop) {
  double sum = 0;
  m_frameEnds.reserve(m_frames.size());
  for (AnimationFrame& f : m_frames) {
    // The negated test also catches NaN, which would spoil the running sum and the ascending order
    // the search needs.
    if (!(f.duration > 0) || !std::isfinite(f.duration)) f.duration = 0;
    sum += f.duration;
    m_frameEnds.push_back(sum);
  }
  float len = length ? *length : static_cast<float>(sum);
  m_length = (len > 0 && std::isfinite(len)) ? len : 0;
}

bool AnimationClip::AddEvent(AnimationEvent event) {
  if (!(event.time >= 0 && event.time <= m_length) || event.functionName.empty()) {
    Log::Warningf("clip '{}': event '{}' at {} refused (clip length {})", m_name,
                  event.functionName, event.time, m_length);
    return false;
  }
  auto at = std::upper_bound(m_events.begin(), m_events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  m_events.insert(at, std::move(event));
  ++m_revision;
  return true;
}

bool AnimationClip::HasEvent(std::string_view functionName) const {
  return std::any_of(m_events.begin(), m_events.end(),
                     [&](const AnimationEvent& e) { return e.functionName == functionName; });
}

int AnimationClip::FrameAt(float t) const {
  if (m_frames.empty()) return -1;
  const double at = std::clamp(static_cast<double>(t), 0.0, static_cast<double>(m_length));
  // First frame whose end lies beyond `at`: a frame owns [start, end).
  auto it = std::upper_bound(m_frameEnds.begin(), m_frameEnds.end(), at);
  // Two frames of 0.5 s end at 0.5 and 1.0: t = 0.5 gives frame 1, and t = 1.0 finds no later end,
  // so frame 1 holds.
  if (it == m_frameEnds.end()) return static_cast<int>(m_frames.size()) - 1;
  return static_cast<int>(it - m_frameEnds.begin());
}

const std::string& AnimationClip::SpriteAt(float t) const {
  static const std::string kNone;
  const int i = FrameAt(t);
  return i < 0 ? kNone : m_frames[static_cast<size_t>(i)].sprite;
}

bool AnimationClip::FirstUnhandled(std::string_view functionName) const {
  for (const std::string& f : m_unhandled)
    if (f == functionName) return false;
  m_unhandled.emplace_back(functionName);
  return true;
}

}  // namespace vt
