/*
 * Gives graphics a RectTransform from Awake onwards and computes their final colour, where group
 * alpha scales only the alpha channel.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"

namespace vt {

RectTransform& Graphic::rectTransform() { return *gameObject().GetOrAddComponent<RectTransform>(); }

void Graphic::Awake() { rectTransform(); }

Color Graphic::FinalColor(float groupAlpha) const {
  Color c = MultiplyColor(m_color, m_tint);
  c.a *= groupAlpha;
  return c;
}

}  // namespace vt
