/*
 * Carries a melee swing from finding its targets to applying the blow. FindTargets fills the
 * target list, Observe records each target's answer over several physics steps, and Land turns the
 * surviving records into blows through LandBlow, which can also be called alone. Three tables
 * keyed by target link the steps: the guard outcome, the clashes and the perfect dashes. A target
 * without an outcome record, or with a clash, takes no blow, so Observe has to run before Land.
 */
#include "game/Character/HitResolution.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/Character/CharacterBase.h"
#include "game/Foundation/EventLog.h"
#include "game/Foundation/ExtendUtil.h"

vt::Rect HitResolution::AttackRect(const AttackData& a, vt::Vec2 pos, int facing) {
  const vt::Vec2 c = a.attackRect.center();
  const float w = a.attackRect.width, h = a.attackRect.height;
  // Facing mirrors the box's centre around the attacker, not its size. A box centred at (1, 0.5),
  // 2 wide and 1 high, for an attacker at (10, 0) covers x 10 to 12 facing right and 8 to 10
  // facing left.
  return {pos.x + c.x * static_cast<float>(facing) - w / 2, pos.y + c.y - h / 2, w, h};
}

vt::Event<const vt::Rect&>& HitResolution::OnSwingSwept() {
  static vt::Event<const vt::Rect&> event;
  return event;
}

HitResolution::HitResolution(CharacterBase& attacker, const AttackData& attack, int step, Side* side)
    : m_attacker(&attacker), m_attack(attack), m_step(step), m_side(side) {}

const HitResolution::Outcome* HitResolution::OutcomeOf(const CharacterBase* target) const {
  return m_checkCharacterDic.Find(target);
}

bool HitResolution::FindTargets(vt::LayerMask layers) {
  CharacterBase* me = m_attacker;
  const vt::Rect box = AttackRect(m_attack, me->Position(), me->FacingDir());
  // Raised before the search, so listeners hear of swings that hit nobody too.
  OnSwingSwept().Invoke(box);
  vt::Collider2D* found[c_maxTargets];
  const int n = vt::Physics2D::OverlapBox(box.center(), box.size(), 0, found, c_maxTargets, layers);
  for (int i = 0; i < n; ++i) {
    // The collider sits on a child object, so the character is looked up on its parent. A collider
    // without a parent is skipped.
    vt::GameObject* owner = found[i]->gameObject().parent();
    auto* c = owner ? owner->GetComponent<CharacterBase>() : nullptr;
    if (!c || c == me || !me->IsEnemyGroup(c) || c->FullyNoHurtFlg()) continue;
    // One character may own several of the colliders found; it is listed once, so it takes one
    // blow.
    auto known = Targets();
    if (m_targetCount < m_targets.size() && std::none_of(known.begin(), known.end(), [c](const auto& t) { return t.Get() == c; }))
      m_targets[m_targetCount++] = vt::ObjectRef<CharacterBase>(c);
  }
  return m_targetCount > 0;
}

void HitResolution::Observe() {
  CharacterBase* me = m_attacker;
  for (auto& ref : Targets()) {
    CharacterBase* t = ref.Get();
    if (!t || m_perfectDashOtherHs.Contains(t)) continue;
    Outcome o;
    if (t->IsShieldSuc(o.arc, o.parried, &me->gameObject(), m_attack.isCantBeParry)) {
      o.shielded = true;
      m_checkCharacterDic.Put(t, o);  // a guard raised late wins over an earlier open record
    } else {
      // Adds an open record on the first look and changes nothing afterwards: open, parried, open
      // over three looks ends as parried.
      m_checkCharacterDic.Put(t, Outcome{}, false);  // a guard lowered later keeps its block
      // Reached when the guard did not hold in this look, so a guard that holds takes precedence
      // over a dash.
      if (t->CurCharacterActionState == E_CharacterActionState::Dash) {
        // Dashed through: immune to this swing from now on, whatever an earlier look saw.
        m_checkCharacterDic.Erase(t);
        // Later looks skip the target through this entry, which keeps it from getting a new
        // outcome record.
        m_perfectDashOtherHs.Put(t, true);
        t->PerfectDashSuc();
        if (EventLog::Enabled())
          EventLog::Record("perfectDash", {{"who", t->gameObject().name()}, {"attacker", me->gameObject().name()}});
        continue;
      }
    }
    // A clash needs both swings to be in their trigger phase and the two to face opposite ways.
    // The last two tests keep one pair from clashing again on the next look and leave out a target
    // already protected by a clash.
    if (me->AttackTriggerFlg && t->AttackTriggerFlg && t->FacingDir() == -me->FacingDir() && !m_holdSucOtherHs.Contains(t) &&
        !t->HoldParrySucFlg()) {
      vt::Rect overlap;
      if (ExtendUtil::OverlapsAndGetOverLayArea(AttackRect(m_attack, me->Position(), me->FacingDir()), t->GetCurAttackDataRect(),
                                                overlap)) {
        // The knight's side goes first: it places the spark, and the other side gets its point.
        if (t->gameObject().CompareTag("Player")) {
          // The inner call runs first and its result is the argument of the outer one.
          me->HoldParrySuc(t->HoldParrySuc(overlap.center()));
        } else {
          t->HoldParrySuc(me->HoldParrySuc(overlap.center()));
        }
        m_holdSucOtherHs.Put(t, true);
        if (EventLog::Enabled())
          EventLog::Record("clash", {{"attacker", me->gameObject().name()}, {"target", t->gameObject().name()}});
      }
    }
  }
}

void HitResolution::Land() {
  // Read once, so that all targets are pushed the same way even if a counter from one of them
  // turns the attacker.
  const int f = m_attacker->FacingDir();
  for (auto& ref : Targets()) {
    CharacterBase* t = ref.Get();
    // Gone, dead since the trigger, clashed, or protected by a clash with another swing.
    if (!t || t->IsDead() || m_holdSucOtherHs.Contains(t) || t->HoldParrySucFlg()) continue;
    const Outcome* outcome = m_checkCharacterDic.Find(t);
    if (!outcome) continue;  // dashed through
    // At most c_maxTargets targets were found, so there is room for each.
    m_landings[m_landingCount++] = LandBlow(*m_attacker, *t, m_attack, m_step, *outcome, f, m_side);
  }
}

HitResolution::Landing HitResolution::LandBlow(CharacterBase& me, CharacterBase& t, const AttackData& attack, int step,
                                               const Outcome& o, int f, Side* side) {
  // The attacker's side first: a parry sends the counter back, a block makes it recoil. An
  // attacker that cannot be parried only recoils; the target still keeps the parry absorptions.
  if (o.parried && o.arc && !me.RunTimeBasicData.cantBeParryed) {
    auto [hurt, dead] = me.BeParryed(o.arc->parryKnockBackAngle, o.arc->parryKnockBackStrength, -f, o.arc->parryKnockBackDuration,
                                     t.RunTimeBasicData.attack, o.arc->parryAttackRatio, o.arc->parryPoise, &t);
    // Needs the result of the counter, so it comes after BeParryed.
    t.ParrySuc(hurt, dead, &me);
  } else if (o.shielded && o.arc) {
    me.KnockBack(o.arc->shieldKnockBackAngle, o.arc->shieldKnockBackStrength, -f, o.arc->shieldKnockBackDuration);
  }
  if (o.shielded && o.arc && side) side->GuardMet(t);
  // The guard's share of the blow: the parry's after a parry, the block's after a block.
  auto absorb = [&o](float ShieldData::*parry, float ShieldData::*block) {
    return !o.arc ? 0.0f : o.parried ? o.arc->*parry : o.shielded ? o.arc->*block : 0.0f;
  };
  const float kAbs = absorb(&ShieldData::parrySucKnockBackAbsorption, &ShieldData::knockBackAbsorption);
  // An absorption of 0.25 turns a strength of 8 into 6.
  t.KnockBack(attack.knockBackAngle, (1 - kAbs) * attack.knockBackStrength, f, attack.knockBackDuration);
  // The ratio is a percentage on top of the base: attack 10 with ratio 50 gives 15.
  const float atk = me.RunTimeBasicData.attack * (1 + attack.attackRatio / 100);
  const float raw = BasicData::GetDamageValue(atk, t.RunTimeBasicData.def);
  const float dAbs = absorb(&ShieldData::parrySucDamageAbsorption, &ShieldData::damageAbsorption);
  Landing l{&t, o, false, false};
  // Hurt reports a death through l.dead and returns whether the hit counted. With raw damage 20
  // and an absorption of 0.75 it receives 5.
  l.counted = t.Hurt(l.dead, (1 - dAbs) * raw, o.shielded);
  const float pAbs = absorb(&ShieldData::parrySucPoiseDamageAbsorption, &ShieldData::poiseDamageAbsorption);
  // Poise is lost even when the hurt did not count, while BeAttackOver below depends on it.
  t.ReducePoise((1 - pAbs) * attack.attackPoise);
  if (l.counted) t.BeAttackOver();
  if (EventLog::Enabled())
    EventLog::Record("hit", {{"attacker", me.gameObject().name()}, {"target", t.gameObject().name()}, {"step", step},
                             {"blocked", o.shielded && !o.parried}, {"parried", o.parried}, {"counted", l.counted},
                             {"dead", l.dead}});
  // Comes last, so the side sees the final counted and dead values.
  if (side) side->Landed(attack, l);
  return l;
}

vt::Routine HitResolution::Run(vt::LayerMask layers) {
  if (FindTargets(layers)) {
    Observe();
    for (int pass = 1; pass < c_observePasses; ++pass) {
      co_await vt::WaitFixedSteps(1);
      Observe();
    }
    // This extra step gives the physics and the other characters' routines time to act on the last
    // look before the blow lands.
    co_await vt::WaitFixedSteps(1);
    Land();
  }
  // Set for a swing without targets as well, so Done means finished, not that something was hit.
  m_done = true;
}
