#pragma once
// A colour over 0..1 from up to four keys, linear between them and held past the ends.
#include <algorithm>
#include <initializer_list>

#include "engine/core/Math.h"

namespace vt {

class ColorGradient {
 public:
  struct Key {
    float time = 0;
    Color color;
  };
  static constexpr int kMaxKeys = 4;

  ColorGradient() : ColorGradient({{0, Color::White()}, {1, Color::White()}}) {}
  // Keys past the fourth are dropped; they are sorted by time.
  ColorGradient(std::initializer_list<Key> keys) {
    for (const Key& k : keys)
      if (m_count < kMaxKeys) m_keys[m_count++] = k;
    std::stable_sort(m_keys, m_keys + m_count, [](const Key& a, const Key& b) { return a.time < b.time; });
  }
  // From one colour to another.
  static ColorGradient FromTo(Color a, Color b) { return {{0, a}, {1, b}}; }

  int keyCount() const { return m_count; }
  const Key& key(int i) const { return m_keys[i]; }

  Color Evaluate(float t) const {
    if (m_count == 0) return Color::White();
    if (t <= m_keys[0].time) return m_keys[0].color;
    for (int i = 1; i < m_count; ++i) {
      if (t <= m_keys[i].time) {
        const float span = m_keys[i].time - m_keys[i - 1].time;
        const float u = span > 0 ? (t - m_keys[i - 1].time) / span : 1;
        return math::Lerp(m_keys[i - 1].color, m_keys[i].color, u);
      }
    }
    return m_keys[m_count - 1].color;
  }

 private:
  Key m_keys[kMaxKeys];
  int m_count = 0;
};

}  // namespace vt
