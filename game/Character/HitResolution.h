#pragma once
// One melee blow from its trigger to its landing, the same for the knight's sword and the
// enemies' weapons. The swing's box finds its targets once; for three physics steps each target's
// answer is watched (a guard raised, a parry, a dash through the blow, a swing of its own that
// meets this one); one step after the last look the blow lands on every target still open to it:
// the attacker takes the counter of a parry or recoils off a block, then the target is knocked
// back, hurt and loses poise, less what its guard absorbs.
//
// Each swing owns one resolution (its targets, outcomes, clash set and dash set), so a swing still
// resolving when the next one starts is neither cleared nor redirected. What differs between the
// knight and the enemies (sparks, sounds, scoring, the feedback of a landed swing) is the
// attacker's Side.
#include <array>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "game/Character/CharacterData.h"

class CharacterBase;

class HitResolution {
 public:
  static constexpr int c_observePasses = 3;
  static constexpr int c_maxTargets = 20;

  // How a target met the blow: the guard arc it used, whether it blocked, and whether the block
  // was a parry (a parry is always a block too).
  struct Outcome {
    const ShieldData* arc = nullptr;
    bool shielded = false;
    bool parried = false;
  };

  // What one landing did to its target.
  struct Landing {
    CharacterBase* target = nullptr;
    Outcome outcome;
    bool counted = false;  // the hurt counted (above the target's threshold, not protected)
    bool dead = false;
  };

  // The attacking side's own part of a landing; both calls are optional.
  class Side {
   public:
    virtual ~Side() = default;
    // The blow met `target`'s guard; the attacker has just taken the counter or recoiled.
    virtual void GuardMet(CharacterBase& target) {}
    // A blow of `attack` has landed on its target and been logged.
    virtual void Landed(const AttackData& attack, const Landing& landing) {}
  };

  // The world box of `attack`, authored facing right, for an attacker at `pos` facing `facing`.
  static vt::Rect AttackRect(const AttackData& attack, vt::Vec2 pos, int facing);
  // Raised with the box of every swing as it looks for its targets: what flies through it (a
  // mage's bolt) is cut down, whoever swung.
  static vt::Event<const vt::Rect&>& OnSwingSwept();

  // Lands one blow of `attack` (combo step `step`) on `target`, whose guard gave `o`, from
  // `attacker` facing `facing`. A swing's resolution lands each target this way; a body contact
  // lands at once.
  static Landing LandBlow(CharacterBase& attacker, CharacterBase& target, const AttackData& attack, int step,
                          const Outcome& o, int facing, Side* side = nullptr);

  HitResolution(CharacterBase& attacker, const AttackData& attack, int step, Side* side = nullptr);

  // The whole exchange, awaited by a routine running on the attacker: the targets, the first
  // look at once, two more one physics step apart, the landing one step after the last.
  vt::Routine Run(vt::LayerMask layers);

  // Run's steps, one by one.
  // Gathers the characters whose hurt box is inside the swing's box on `layers`: the attacker's
  // enemies, neither the attacker nor untargetable. False when there are none.
  bool FindTargets(vt::LayerMask layers);
  // One look at every target not dashed through: its guard, a dash, a clash.
  void Observe();
  // Lands the blow on every recorded target that is still there, alive, and neither clashed
  // with this swing nor protected by a clash.
  void Land();

  const AttackData& Attack() const { return m_attack; }
  int Step() const { return m_step; }
  size_t TargetCount() const { return m_targets.size(); }
  const Outcome* OutcomeOf(const CharacterBase* target) const;
  bool Clashed(const CharacterBase* target) const { return m_holdSucOtherHs.count(target) != 0; }
  bool DashedThrough(const CharacterBase* target) const { return m_perfectDashOtherHs.count(target) != 0; }
  std::span<const Landing> Landings() const { return {m_landings.data(), m_landingCount}; }
  bool Done() const { return m_done; }

 private:
  CharacterBase* m_attacker;
  AttackData m_attack;  // a copy: the resolution outlives a change of the attacker's step
  int m_step;
  Side* m_side;
  std::vector<vt::ObjectRef<CharacterBase>> m_targets;
  std::set<const CharacterBase*> m_holdSucOtherHs;
  std::set<const CharacterBase*> m_perfectDashOtherHs;
  std::map<const CharacterBase*, Outcome> m_checkCharacterDic;
  std::array<Landing, c_maxTargets> m_landings;  // in place: a landing allocates nothing
  size_t m_landingCount = 0;
  bool m_done = false;
};
