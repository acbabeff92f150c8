/*
 * Ensures the canvas object has a RectTransform, stretched to its parent on Awake.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace vt {

void Canvas::Awake() { gameObject().GetOrAddComponent<RectTransform>()->StretchToParent(); }

}  // namespace vt
