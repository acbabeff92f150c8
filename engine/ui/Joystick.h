#pragma once
// The on-screen stick. A pointer pressing it is captured (other fingers are ignored until it
// lifts); the offset of that pointer from the base's centre, over handleRange, gives the output
// -1..1 on each axis, clamped to the unit circle and zero inside the dead zone. The handle (a
// child of the base, anchored at its centre) follows the finger up to handleRange. Releasing
// recentres. Fixed: the base stays put. Floating: the base jumps under the finger on press and
// returns on release. Dynamic: floating, and the base is also dragged along past the range.
#include "engine/core/Object.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"

namespace vt {

enum class JoystickMode : uint8_t { Fixed, Floating, Dynamic };
enum class JoystickAxes : uint8_t { Both, Horizontal, Vertical };

class Joystick : public PointerTarget {
 public:
  // Null: this object's own rect is the base.
  void SetBackground(RectTransform* base) { m_background = base; }
  RectTransform* background() const;
  void SetHandle(RectTransform* handle) { m_handle = handle; }
  RectTransform* handle() const { return m_handle.Get(); }

  float handleRange = 100;  // canvas units from the centre to full deflection
  float deadZone = 0;       // fraction of the range where the output stays 0
  JoystickMode mode = JoystickMode::Fixed;
  JoystickAxes axes = JoystickAxes::Both;

  float Horizontal() const { return m_input.x; }
  float Vertical() const { return m_input.y; }
  Vec2 Direction() const { return m_input; }
  bool isHeld() const { return m_pointerId != kNoPointer; }
  // The captured pointer, or -1.
  int pointerId() const { return isHeld() ? m_pointerId : -1; }

  // Output to zero, handle and base back home, the captured pointer let go.
  void Recenter();

  bool Handles(PointerEventKind kind) const override;
  bool UsesDragThreshold() const override { return false; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnDisable() override;

 private:
  static constexpr int kNoPointer = -1000000;
  void Follow(Vec2 canvasPoint);

  ObjectRef<RectTransform> m_background, m_handle;
  int m_pointerId = kNoPointer;
  Vec2 m_input{};
  Vec2 m_homePosition{};  // the base's anchoredPosition before a floating press moved it
  bool m_moved = false;
};

}  // namespace vt
