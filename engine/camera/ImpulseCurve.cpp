/*
 * Keeps an envelope's keys sorted by time and interpolates between the two keys around the
 * requested time.
 */
#include "engine/camera/ImpulseCurve.h"

#include <algorithm>

namespace vt {

void ImpulseCurve::SetKeys(std::vector<Key> keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  m_keys = std::move(keys);
}

float ImpulseCurve::Evaluate(float time) const {
  if (m_keys.empty()) return 0;
  if (time <= m_keys.front().time) return m_keys.front().value;
  if (time >= m_keys.back().time) return m_keys.back().value;
  // Takes the first key strictly later than time, so on an inner step the last key of that time
  // applies. Keys (0, 0) and (2, 4) give 1 at 0.5.
  auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                             [](float t, const Key& k) { return t < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  if (span <= 0) return hi->value;
  return lo->value + (hi->value - lo->value) * ((time - lo->time) / span);
}

}  // namespace vt
