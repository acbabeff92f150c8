#pragma once
// Opacity and input switches for a whole subtree. Nested groups multiply their alpha and AND
// their flags. A group that does not block raycasts lets touches through to what lies behind;
// a group that is not interactable still catches touches but its controls ignore them.
#include "engine/core/Component.h"

namespace vt {

class GameObject;

// The combined effect of every enabled group from an object up to its root.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  GroupState Combine(float a, bool i, bool b) const { return {alpha * a, interactable && i, blocksRaycasts && b}; }
};

class CanvasGroup : public Component {
 public:
  float alpha() const { return m_alpha; }
  // Clamped to 0..1.
  void SetAlpha(float a);
  bool interactable() const { return m_interactable; }
  void SetInteractable(bool v) { m_interactable = v; }
  bool blocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool v) { m_blocksRaycasts = v; }

  // What applies to `go`: its own groups and those of every ancestor.
  static GroupState Resolve(const GameObject& go);

 private:
  float m_alpha = 1;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
};

}  // namespace vt
