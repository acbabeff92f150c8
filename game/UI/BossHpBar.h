#pragma once
// The bosses' health on the HUD: a wide bar per boss in the arena (two at most, as the waves
// allow), top centre under the phase, clear of the knight's bars on the left, the counters and
// pause button on the right and the on-screen controls below. A boss's entrance is its cue: the
// name swells in and the bar sweeps up to its health; the bar goes when the boss dies. Any boss
// kind gets one: the enemy base announces every boss that starts a life.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace vt {
class GameObject;
class Text;
class UIImage;
}  // namespace vt
class EnemyCharacterBase;

class BossHpBar : public vt::Component {
 public:
  static constexpr int c_maxBars = 2;
  // The entrance: the bar fills from empty over this long (real time, so bullet time does not
  // drag it), while the name shrinks from c_introNameScale to its size.
  static constexpr float c_introDuration = 0.8f;
  static constexpr float c_introNameScale = 1.35f;
  // The trailing fill waits this long after a loss, then catches up at this share a second.
  static constexpr float c_trailDelay = 0.3f;
  static constexpr float c_trailSpeed = 0.6f;

  struct Slot {
    vt::ObjectRef<vt::GameObject> root;
    vt::ObjectRef<vt::UIImage> value, effect;
    vt::ObjectRef<vt::Text> name;
    vt::ObjectRef<EnemyCharacterBase> boss;
    float intro = 0;      // seconds since the entrance
    float trail = 1;      // the trailing fill's amount
    float trailWait = 0;  // seconds the trail still holds after a loss
    float shown = 0;      // the value fill's amount
  };
  // Set with the scene, top slot first.
  std::array<Slot, c_maxBars> slots;

  // The name shown over a boss's bar.
  static std::string TitleOf(const EnemyCharacterBase& boss);

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // The boss a bar follows, or null.
  EnemyCharacterBase* BossAt(int slot) const;
  float ValueAt(int slot) const;
  bool Shown(int slot) const;

  void Enter(EnemyCharacterBase* boss);
  void Leave(EnemyCharacterBase* boss);

 private:
  void Hide(Slot& s);
  std::vector<vt::Subscription> m_subs;
};
