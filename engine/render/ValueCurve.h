#pragma once
// A number over 0..1 from up to eight keys, linear between them and held past the ends.
#include <algorithm>
#include <initializer_list>

namespace vt {

class ValueCurve {
 public:
  struct Key {
    float time = 0;
    float value = 0;
  };
  static constexpr int kMaxKeys = 8;

  ValueCurve() : ValueCurve({{0, 1}}) {}
  // Keys past the eighth are dropped; they are sorted by time.
  ValueCurve(std::initializer_list<Key> keys) {
    for (const Key& k : keys)
      if (m_count < kMaxKeys) m_keys[m_count++] = k;
    std::stable_sort(m_keys, m_keys + m_count, [](const Key& a, const Key& b) { return a.time < b.time; });
  }
  static ValueCurve Constant(float v) { return {{0, v}}; }
  static ValueCurve Linear(float from, float to) { return {{0, from}, {1, to}}; }

  int keyCount() const { return m_count; }

  float Evaluate(float t) const {
    if (m_count == 0) return 1;
    if (t <= m_keys[0].time) return m_keys[0].value;
    for (int i = 1; i < m_count; ++i) {
      if (t <= m_keys[i].time) {
        const float span = m_keys[i].time - m_keys[i - 1].time;
        const float u = span > 0 ? (t - m_keys[i - 1].time) / span : 1;
        return m_keys[i - 1].value + (m_keys[i].value - m_keys[i - 1].value) * u;
      }
    }
    return m_keys[m_count - 1].value;
  }

 private:
  Key m_keys[kMaxKeys];
  int m_count = 0;
};

}  // namespace vt
