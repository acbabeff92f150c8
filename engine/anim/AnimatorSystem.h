#pragma once
// Ticks every enabled animator on an active object, once per frame from the frame loop's
// animators hook. Animators join when enabled and leave when disabled or destroyed.
#include <cstddef>
#include <vector>

#include "engine/core/Scene.h"

namespace vt {

class Animator;

class AnimatorSystem : public SceneSystem {
 public:
  explicit AnimatorSystem(Scene& scene) : m_scene(scene) {}
  ~AnimatorSystem() override;

  // Each animator advances by the delta of its update mode. Animators enabled during the tick
  // start with the next one.
  void Tick(float scaledDt, float unscaledDt);
  size_t Count() const;
  Scene& scene() const { return m_scene; }

 private:
  friend class Animator;
  void Register(Animator* animator);
  void Unregister(Animator* animator);

  Scene& m_scene;
  std::vector<Animator*> m_animators;  // null slots are left by removals during a tick
  bool m_ticking = false;
  bool m_holes = false;
};

}  // namespace vt
