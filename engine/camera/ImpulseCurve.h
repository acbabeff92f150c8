#pragma once
// A custom impulse envelope: (time, value) keys joined by straight lines. Before the first key and
// after the last the end values hold.
#include <vector>

namespace vt {

class ImpulseCurve {
 public:
  struct Key {
    float time = 0;
    float value = 0;
  };

  ImpulseCurve() = default;
  // Keys are sorted by time; keys with the same time keep their order (a step).
  explicit ImpulseCurve(std::vector<Key> keys) { SetKeys(std::move(keys)); }
  void SetKeys(std::vector<Key> keys);
  const std::vector<Key>& keys() const { return m_keys; }
  bool empty() const { return m_keys.empty(); }
  // Time of the last key (0 when empty).
  float endTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

  // 0 for an empty curve.
  float Evaluate(float time) const;

 private:
  std::vector<Key> m_keys;
};

}  // namespace vt
