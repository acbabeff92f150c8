#pragma once
// A pickup dropped by a neutral creature: flung into the air, it falls, and once it rests the
// knight takes it by touching it. Each kind has its condition and its effect, floats its own
// coloured text over the knight and plays a sound. Leftovers go when a run is left or restarted.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

class CharacterBase;
namespace vt {
class Collider2D;
class Rigidbody2D;
}  // namespace vt

class PropBase : public vt::Component {
 public:
  static constexpr float c_minXStartSpeed = -5.0f, c_maxXStartSpeed = 5.0f;
  static constexpr float c_minYStartSpeed = 10.0f, c_maxYStartSpeed = 20.0f;
  // A pickup counts as landed at this vertical speed or less.
  static constexpr float c_restSpeed = 0.1f;

  static constexpr int c_probability = 1;
  // Weight in a creature's drop list.
  virtual int Probability() const { return c_probability; }
  // Whether touching it now has an effect (checked after the shared rules).
  virtual bool Condition(vt::Collider2D* _other) { return true; }
  // The effect; the base plays the pickup sound.
  virtual void PropEffect();
  // The class name, as the harness and the logs spell it.
  virtual const char* KindName() const = 0;

  // Flings it: a random velocity up and to either side.
  void Launch();
  bool IsUsed() const { return m_isUsed; }
  bool IsResting() const;

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(vt::Collider2D* other) override;

 protected:
  vt::Rigidbody2D* Rig();
  // The knight's character; null when there is none.
  CharacterBase* Knight() const;
  // Floats `text` over the knight through the HUD's pickup texts.
  void ShowText(const std::string& text);

  vt::Rigidbody2D* m_rig = nullptr;
  bool m_isUsed = false;
  vt::Subscription m_clearSub;
};
