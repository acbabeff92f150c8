/*
 * Keeps a flat list of raw animator pointers and, on each Tick, advances those that are active. An
 * animator's Advance may register or unregister animators, so nothing is erased while the loop
 * runs: removals leave null slots, which are swept out once it ends.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace vt {

AnimatorSystem::~AnimatorSystem() {
  for (Animator* a : m_animators)
    if (a) a->m_system = nullptr;
}

void AnimatorSystem::Register(Animator* animator) {
  if (std::find(m_animators.begin(), m_animators.end(), animator) == m_animators.end())
    m_animators.push_back(animator);
}

void AnimatorSystem::Unregister(Animator* animator) {
  auto it = std::find(m_animators.begin(), m_animators.end(), animator);
  if (it == m_animators.end()) return;
  if (m_ticking) {
    *it = nullptr;  // the tick walks by index; compacted when it ends
    m_holes = true;
  } else {
    m_animators.erase(it);
  }
}

size_t AnimatorSystem::Count() const {
  return static_cast<size_t>(
      std::count_if(m_animators.begin(), m_animators.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimatorSystem::Tick(float scaledDt, float unscaledDt) {
  // A nested call returns at once; its sweep would shift slots under the outer loop.
  if (m_ticking) return;
  m_ticking = true;
  const size_t n = m_animators.size();
  for (size_t i = 0; i < n; ++i) {
    // Read by index, since a Register during Advance can reallocate the vector.
    Animator* a = m_animators[i];
    if (!a || !a->isActiveAndEnabled()) continue;
    a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaledDt : scaledDt);
  }
  m_ticking = false;
  if (m_holes) {
    std::erase(m_animators, nullptr);
    m_holes = false;
  }
}

}  // namespace vt
