/*
 * Folds the enabled groups on an object and its ancestors into one state.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace vt {

void CanvasGroup::SetAlpha(float a) { m_alpha = math::Clamp01(a); }

GroupState CanvasGroup::Resolve(const GameObject& go) {
  // With no group found this stays at alpha 1 and both flags true; two groups at 0.5 give 0.25.
  GroupState s;
  for (const GameObject* g = &go; g; g = g->parent())
    for (const auto& c : g->components())
      if (auto* cg = dynamic_cast<const CanvasGroup*>(c.get()); cg && cg->enabled() && !cg->IsDestroyed())
        s = s.Combine(cg->m_alpha, cg->m_interactable, cg->m_blocksRaycasts);
  return s;
}

}  // namespace vt
