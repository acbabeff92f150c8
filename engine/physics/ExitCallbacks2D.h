#pragma once
// Optional exit callbacks: a component that also derives from ExitCallbacks2D is told when a
// contact ends (the objects moved apart, a collider was disabled or a layer change filtered it).
// Contacts ended because one side was destroyed are not reported.
namespace vt {

class Collider2D;
struct Collision2D;

class ExitCallbacks2D {
 public:
  virtual ~ExitCallbacks2D() = default;
  virtual void OnTriggerExit2D(Collider2D* other) {}
  virtual void OnCollisionExit2D(const Collision2D& collision) {}
};

}  // namespace vt
