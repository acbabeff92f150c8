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
#include <algorithm>
#include <array>
#include <span>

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
  size_t TargetCount() const { return m_targetCount; }
  const Outcome* OutcomeOf(const CharacterBase* target) const;
  bool Clashed(const CharacterBase* target) const { return m_holdSucOtherHs.Contains(target); }
  bool DashedThrough(const CharacterBase* target) const { return m_perfectDashOtherHs.Contains(target); }
  std::span<const Landing> Landings() const { return {m_landings.data(), m_landingCount}; }
  bool Done() const { return m_done; }

 private:
  // At most c_maxTargets characters take part in one swing: its records live in place, so a
  // swing allocates nothing.
  template <class V>
  class TargetTable {
   public:
    V* Find(const CharacterBase* k) {
      for (size_t i = 0; i < m_count; ++i)
        if (m_keys[i] == k) return &m_values[i];
      return nullptr;
    }
    const V* Find(const CharacterBase* k) const { return const_cast<TargetTable*>(this)->Find(k); }
    bool Contains(const CharacterBase* k) const { return Find(k) != nullptr; }
    // Adds `k` with `v`, or overwrites its value when `overwrite`.
    void Put(const CharacterBase* k, const V& v, bool overwrite = true) {
      if (V* at = Find(k)) {
        if (overwrite) *at = v;
        return;
      }
      if (m_count == m_keys.size()) return;  // cannot happen: keys are this swing's targets
      m_keys[m_count] = k;
      m_values[m_count++] = v;
    }
    void Erase(const CharacterBase* k) {
      for (size_t i = 0; i < m_count; ++i)
        if (m_keys[i] == k) {
          --m_count;
          m_keys[i] = m_keys[m_count];
          m_values[i] = m_values[m_count];
          return;
        }
    }

   private:
    std::array<const CharacterBase*, c_maxTargets> m_keys{};
    std::array<V, c_maxTargets> m_values{};
    size_t m_count = 0;
  };

  CharacterBase* m_attacker;
  AttackData m_attack;  // a copy: the resolution outlives a change of the attacker's step
  int m_step;
  Side* m_side;
  std::array<vt::ObjectRef<CharacterBase>, c_maxTargets> m_targets{};
  size_t m_targetCount = 0;
  TargetTable<bool> m_holdSucOtherHs;
  TargetTable<bool> m_perfectDashOtherHs;
  TargetTable<Outcome> m_checkCharacterDic;
  std::span<vt::ObjectRef<CharacterBase>> Targets() { return {m_targets.data(), m_targetCount}; }
  std::array<Landing, c_maxTargets> m_landings;  // in place: a landing allocates nothing
  size_t m_landingCount = 0;
  bool m_done = false;
};
