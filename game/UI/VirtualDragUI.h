#pragma once
// One preview of the layout editor: keeps its image inside the editor's container while a finger
// drags it, and loads, stores or forgets the position of the on-screen control it stands for.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace vt {
class Canvas;
class RectTransform;
class UIImage;
}  // namespace vt

enum class E_VirtualDragUIType { VJ = 0, Atk = 1, Def = 2, Dash = 3 };
const char* ToString(E_VirtualDragUIType t);

class VirtualDragUI : public vt::Component {
 public:
  // Where the image's anchored position may go, set at the start of each drag.
  float m_minXPos = 0, m_maxXPos = 0, m_minYPos = 0, m_maxYPos = 0;
  vt::Vec2 tempPos;
  E_VirtualDragUIType m_uiType = E_VirtualDragUIType::VJ;
  vt::ObjectRef<vt::UIImage> m_img;

  // A finger went down on the preview (the editor marks it as the one "reset this" acts on).
  vt::Event<VirtualDragUI*> OnPicked;

  struct Bounds {
    float minX, maxX, minY, maxY;
  };
  // The anchored positions that keep a centre-pivoted rect of `size` at `scale` inside a
  // container of `containerSize`, pinned to its bottom-left corner (`leftDown`) or bottom-right.
  // All in the container's own units; a rect larger than the container is held at its middle.
  static Bounds DragBounds(vt::Vec2 size, vt::Vec2 scale, vt::Vec2 containerSize, bool leftDown);

  // `_isLeftDown`: the control is pinned to the bottom-left corner (the stick), else to the
  // bottom-right. Places the image at the stored position; returns this.
  VirtualDragUI* Init(vt::UIImage* _img, vt::RectTransform* _container, vt::Canvas* _canvas, bool _isLeftDown,
                      E_VirtualDragUIType _uiType);
  // The stored position of its control (the default when none is stored).
  void SetCurPos();
  // Stores the image's position for its control; the HUD moves its control at once.
  void SavePos();
  // Forgets the stored position (at once, before any save) and shows the default.
  void ResetPos();
  vt::Vec2 StoredPos() const;

  // Works the bounds out again for the image's present size and scale and pulls it inside them
  // (after the slider grew it at the container's edge).
  void KeepInside();

  void OnBeginDrag(const vt::PointerEventData& e);
  void OnDrag(const vt::PointerEventData& e);

 private:
  vt::RectTransform* ImageRect() const;
  // Sets the four bounds from the image and the container as they are now; false without them.
  bool ComputeBounds();
  void Clamp(vt::Vec2 p);
  vt::ObjectRef<vt::RectTransform> m_container;
  vt::ObjectRef<vt::Canvas> m_canvas;
  bool m_isLeftDown = true;
};
