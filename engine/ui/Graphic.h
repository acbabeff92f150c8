#pragma once
// Something a UI element draws (image or text). Colour is the author's; tint is the state
// colour a control lays over it (normal / pressed / disabled). Both multiply, and the alpha of
// the enclosing groups multiplies on top.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace vt {

class DrawList2D;

// Where and how strongly a graphic is drawn this frame.
struct UIDrawArgs {
  Rect rect;            // the element's own rect
  ScaleOffset toCanvas; // own space -> canvas units
  float alpha = 1;      // product of the enclosing groups' alpha
};

inline Color MultiplyColor(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

class Graphic : public Component {
 public:
  Color color() const { return m_color; }
  void SetColor(Color c) { m_color = c; }
  float alpha() const { return m_color.a; }
  void SetAlpha(float a) { m_color.a = a; }
  Color tint() const { return m_tint; }
  void SetTint(Color c) { m_tint = c; }
  // Whether touches stop at this graphic (and go to the controls on it and above it).
  bool raycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool v) { m_raycastTarget = v; }

  // The element's RectTransform, added when missing.
  RectTransform& rectTransform();

  void Awake() override;

  // Appends this graphic's triangles in canvas units.
  virtual void Populate(DrawList2D& out, const UIDrawArgs& args) = 0;

 protected:
  // color × tint, alpha scaled by the groups.
  Color FinalColor(float groupAlpha) const;

  bool m_raycastTarget = true;

 private:
  Color m_color = Color::White();
  Color m_tint = Color::White();
};

}  // namespace vt
