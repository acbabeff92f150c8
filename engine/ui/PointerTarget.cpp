/*
 * Takes input only while the component is active and its resolved canvas group is interactable,
 * and gives its object a RectTransform on Awake.
 */
#include "engine/ui/PointerTarget.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace vt {

bool PointerTarget::AcceptsInput() const {
  return isActiveAndEnabled() && CanvasGroup::Resolve(gameObject()).interactable;
}

void PointerTarget::Awake() { gameObject().GetOrAddComponent<RectTransform>(); }

}  // namespace vt
