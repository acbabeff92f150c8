/*
 * Turns one captured pointer into a direction. A press claims the pointer and may move the base,
 * Follow then recomputes output and handle from the pointer's position, and Recenter undoes it all
 * on release or disable. Events from other pointers fail the id check and change nothing.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/GameObject.h"

namespace vt {

RectTransform* Joystick::background() const {
  if (RectTransform* b = m_background.Get()) return b;
  return gameObject().GetComponent<RectTransform>();
}

bool Joystick::Handles(PointerEventKind kind) const {
  return kind == PointerEventKind::Down || kind == PointerEventKind::Up || kind == PointerEventKind::BeginDrag ||
         kind == PointerEventKind::Drag || kind == PointerEventKind::EndDrag;
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  if (isHeld() || !AcceptsInput()) return;
  m_pointerId = e.pointerId;
  RectTransform* base = background();
  if (base && mode != JoystickMode::Fixed) {
    // Saved before the move so that Recenter can restore it.
    m_homePosition = base->anchoredPosition();
    m_moved = true;
    // Shifts by the distance from the rect's centre, so the centre lands under the finger even
    // when the pivot is elsewhere.
    base->SetPosition(base->position() + (e.position - base->worldRect().center()));
  }
  Follow(e.position);
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (e.pointerId == m_pointerId) Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == m_pointerId) Recenter();
}

void Joystick::OnDisable() { Recenter(); }

void Joystick::Follow(Vec2 p) {
  RectTransform* base = background();
  if (!base || handleRange <= 0) return;
  Vec2 offset = p - base->worldRect().center();
  if (axes == JoystickAxes::Horizontal) offset.y = 0;
  if (axes == JoystickAxes::Vertical) offset.x = 0;
  float reach = offset.Length() / handleRange;
  if (reach > 1 && mode == JoystickMode::Dynamic) {
    // Drag the base along so the finger stays at the rim.
    const Vec2 pull = offset.Normalized() * ((reach - 1) * handleRange);
    base->SetPosition(base->position() + pull);
    offset -= pull;
    reach = 1;
  }
  // With range 100 and an offset of 150 to the right, the output is (1, 0); in Dynamic mode the
  // base has already moved 50.
  const Vec2 clamped = reach > 1 ? offset / (reach * handleRange) : offset / handleRange;
  // The dead zone silences only the output; the handle still follows the finger.
  m_input = reach < deadZone ? Vec2{} : clamped;
  if (RectTransform* h = m_handle.Get()) {
    const Vec2 s = base->worldScale();
    const Vec2 travel = clamped * handleRange;
    // Travel is in canvas units but anchoredPosition is in the base's own units, hence the
    // division by its scale.
    h->SetAnchoredPosition({s.x != 0 ? travel.x / s.x : 0, s.y != 0 ? travel.y / s.y : 0});
  }
}

void Joystick::Recenter() {
  m_pointerId = kNoPointer;
  m_input = {};
  if (RectTransform* h = m_handle.Get()) h->SetAnchoredPosition({});
  if (m_moved) {
    if (RectTransform* base = background()) base->SetAnchoredPosition(m_homePosition);
    m_moved = false;
  }
}

}  // namespace vt
