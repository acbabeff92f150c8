#pragma once
// Marks the root of a UI tree. Its object covers the whole reference canvas; canvases draw in
// ascending sortingOrder (ties in the order they were made), later ones on top.
#include "engine/core/Component.h"

namespace vt {

class Canvas : public Component {
 public:
  int sortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order) { m_sortingOrder = order; }

  void Awake() override;

 private:
  int m_sortingOrder = 0;
};

}  // namespace vt
