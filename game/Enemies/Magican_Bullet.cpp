/*
 * Carries a bolt from launch to its end. Init takes side, attack and direction from the shooter,
 * FixedUpdate drives the flight, and the trigger callback sorts out what was touched and passes
 * characters to HitCharacter. A flight ends in StopBullet, whose "dead" animation later raises the
 * event that calls Retire, or it starts over through Reflect, which calls Init for the parrier.
 * m_init says the bolt is flying and m_isStop that it has burst; both must be set together with
 * the child parts, because swings, other bolts and physics callbacks rely on them.
 */
#include "game/Enemies/Magican_Bullet.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Character/CharacterBase.h"
#include "game/Character/HitResolution.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/GameStateMgr.h"

namespace {
// Size of the result buffer for one box query. Hurt boxes of characters share the layer and take
// up places in it too.
constexpr int kMaxBoltsPerSwing = 20;

const char* SideName(E_Gruop g) {
  switch (g) {
    case E_Gruop::Player: return "Player";
    case E_Gruop::MonsterEnemy: return "MonsterEnemy";
    case E_Gruop::HumanEnemy: return "HumanEnemy";
    case E_Gruop::Third: return "Third";
  }
  return "?";
}
}  // namespace

void Magican_Bullet::Awake() {
  // Every swing cuts down the bolts it passes through; one listener serves all bolts.
  static const uint64_t sweep = HitResolution::OnSwingSwept().Add([](const vt::Rect& box) { StopBulletsIn(box); });
  (void)sweep;
  m_moveComponent = gameObject().GetComponent<MoveComponent>();
  m_renderComponent = gameObject().GetComponent<RenderComponent>();
  if (m_moveComponent) m_moveComponent->Init(gameObject().GetComponent<vt::Rigidbody2D>(), &transform());
  if (m_renderComponent) {
    m_renderComponent->Init(gameObject().GetComponent<vt::SpriteRenderer>(), gameObject().GetComponent<vt::Animator>());
    // The handler captures this bolt, so the subscription is kept in a member and dropped in
    // OnDestroy.
    m_animSub = m_renderComponent->OnAnimationTriggerEvent.Subscribe([this](const std::string& arg) { AnimTrigger(arg); });
  }
  m_attackGo = gameObject().FindChild("Attackable");
  m_damageGo = gameObject().FindChild("Damageable");
  // Nothing a run fired may outlive it: a new game, a restart or leaving to the title clears it.
  m_clearSub = GameStateMgr::Instance()->OnClearRunWorld.Subscribe([this] { Retire(); });
}

void Magican_Bullet::OnDestroy() {
  m_clearSub.Reset();
  m_animSub.Reset();
}

// An unpooled bolt is destroyed. A pooled one is only switched off, and clearing m_init keeps
// FixedUpdate from driving it until the next Init.
void Magican_Bullet::Retire() {
  if (!m_pooled) {
    scene().Destroy(&gameObject());
    return;
  }
  m_init = false;
  if (m_moveComponent) m_moveComponent->ResetVelocityToZero();
  gameObject().SetActive(false);
}

// Serves a fresh bolt, a parked one and a parried one in mid-flight alike, so it must set
// everything that a flight depends on. A null character leaves the bolt unchanged.
void Magican_Bullet::Init(CharacterBase* character, vt::Vec2 direction, std::optional<vt::Vec2> startPos) {
  if (!character) return;
  if (m_flown) {  // a parked bolt: flying again, whole
    SetPartsActive(true);
    if (m_renderComponent) m_renderComponent->PlayAnim("fly");
  }
  m_flown = true;
  // A bolt fired or sent back by the player hits twice as hard: attack 10 gives 20.
  m_curAtk = character->RunTimeBasicData.attack * (character->gameObject().CompareTag("Player") ? 2.0f : 1.0f);
  const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  // Scaled to length 1 so that speed does not depend on the caller's vector: (3, 4) has length 5
  // and becomes (0.6, 0.8). A vector of almost no length would divide by zero, so the bolt then
  // flies the way the character faces.
  m_curDir = len > 1e-5f ? vt::Vec2{direction.x / len, direction.y / len} : vt::Vec2{static_cast<float>(character->FacingDir()), 0};
  // Drawn flying +x: the facing mirrors it, the rotation tilts it along the flight.
  const int facing = character->FacingDir();
  vt::Vec3 s = transform().localScale();
  s.x = std::fabs(s.x) * static_cast<float>(facing);
  transform().SetLocalScale(s);
  // The mirrored scale already turns the sprite left, so the angle uses the size of x and takes
  // its sign from the facing. Direction (0.6, 0.8) facing right gives about 53 degrees, and (-0.6,
  // 0.8) facing left about -53.
  transform().SetRotation(std::atan2(m_curDir.y, std::fabs(m_curDir.x)) * 57.29578f * static_cast<float>(facing));
  if (startPos) transform().SetPosition({startPos->x, startPos->y, transform().position().z});
  // Side, enemies and name are copied, so the bolt does not need its shooter to exist once it is
  // under way.
  m_curGroup = character->Group();
  m_curEnemyGroup = character->EnemyGroup();
  m_ownerName = character->gameObject().name();
  // Its side shows at a glance: the knight's bolts glow gold-white over the bolt's own hue (a tint
  // would only warm it), an enemy's bolt looks as drawn.
  if (m_renderComponent) {
    m_renderComponent->SetColor({1, 1, 1, 1});
    m_renderComponent->SetGlow(s_parryColor, m_curGroup == E_Gruop::Player ? c_playerSideGlow : 0.0f);
  }
  m_init = true;
  // Read after the position has been set, since the range is measured from here. A reflected bolt
  // gets its full range again.
  m_startXPos = transform().position().x;
  m_isStop = false;
  if (EventLog::Enabled())
    EventLog::Record("boltFired", {{"owner", m_ownerName}, {"side", SideName(m_curGroup)}, {"atk", m_curAtk},
                                   {"x", m_startXPos}, {"dir", m_curDir.x}});
}

void Magican_Bullet::FixedUpdate() {
  if (!m_init || !m_moveComponent) return;
  // Set anew on each physics step, so nothing else can slow or bend the flight. Only the distance
  // in x counts towards the range: a level bolt lasts about 1 second, while one along (0.6, 0.8)
  // moves 12 units a second in x and lasts about 1.7.
  m_moveComponent->SetVelocity({m_curDir.x * c_movementVelocity, m_curDir.y * c_movementVelocity});
  if (std::fabs(transform().position().x - m_startXPos) >= c_maxMoveXDis) StopBullet();
}

void Magican_Bullet::SetPartsActive(bool value) {
  if (vt::GameObject* a = m_attackGo.Get()) a->SetActive(value);
  if (vt::GameObject* d = m_damageGo.Get()) d->SetActive(value);
}

// May be called several times for one impact, from both bolts of a clash or from a swing; the flag
// lets only the first call through. The object stays active until its burst animation has ended,
// but its parts go off at once.
void Magican_Bullet::StopBullet() {
  if (m_isStop) return;
  m_isStop = true;
  m_init = false;
  if (m_renderComponent) m_renderComponent->PlayAnim("dead");
  if (m_moveComponent) m_moveComponent->ResetVelocityToZero();
  SetPartsActive(false);
  if (EventLog::Enabled())
    EventLog::Record("boltStopped", {{"owner", m_ownerName}, {"x", transform().position().x}, {"y", transform().position().y}});
}

void Magican_Bullet::AnimTrigger(const std::string& arg) {
  if (arg == c_bulletDeadAnimOver) Retire();
}

void Magican_Bullet::OnCollisionEnter2D(const vt::Collision2D&) { StopBullet(); }

void Magican_Bullet::OnTriggerEnter2D(vt::Collider2D* other) {
  vt::GameObject* attack = m_attackGo.Get();
  // A stopped bolt may still get a callback from the same physics step, so the flag and the attack
  // part are both checked.
  if (!other || m_isStop || !attack || !attack->activeInHierarchy()) return;
  // Only hurt boxes count: bodies, the ground and other attack boxes are someone else's business.
  if (other->gameObject().layer() != vt::Layers::NameToLayer("Damageable")) return;
  // Hurt boxes are children, so the character or bolt to deal with is the parent. The bolt's own
  // hurt box is skipped.
  vt::GameObject* owner = other->gameObject().parent();
  if (!owner || owner == &gameObject()) return;
  if (auto* bolt = owner->GetComponent<Magican_Bullet>()) {
    // Bolts of opposing sides destroy each other; those of one side pass through. Stopping both
    // here makes the other bolt's own callback do nothing.
    if (!bolt->IsStop() && m_curEnemyGroup.count(bolt->CurGroup())) {
      bolt->StopBullet();
      StopBullet();
    }
    return;
  }
  auto* victim = owner->GetComponent<CharacterBase>();
  // A victim that is dead, not an enemy or fully immune does not stop the bolt, which flies on
  // behind it.
  if (!victim || victim->IsDead() || !m_curEnemyGroup.count(victim->Group()) || victim->FullyNoHurtFlg()) return;
  HitCharacter(victim);
}

// Asks for the shield result first, as it decides everything after: a dash counts only without a
// shield, and the absorptions scale push, damage and poise loss. The parry comes last, because
// Reflect overwrites the attack and side used above.
void Magican_Bullet::HitCharacter(CharacterBase* t) {
  const ShieldData* arc = nullptr;
  bool parried = false;
  const bool shielded = t->IsShieldSuc(arc, parried, &gameObject(), m_attackData.isCantBeParry);
  if (!shielded && t->CurCharacterActionState == E_CharacterActionState::Dash) {
    t->PerfectDashSuc();
    if (EventLog::Enabled()) EventLog::Record("perfectDash", {{"who", t->gameObject().name()}, {"attacker", "Magican_Bullet"}});
    return;  // flies on
  }
  auto absorb = [&](float ShieldData::*parry, float ShieldData::*block) {
    // Picks the absorbed share: none without shield data, the parry value after a parry, the block
    // value after a block. A share of 0.25 lets 0.75 of the effect through.
    return !arc ? 0.0f : parried ? arc->*parry : shielded ? arc->*block : 0.0f;
  };
  // The push follows the mirrored scale, which shows the way the bolt flies.
  const int f = transform().localScale().x < 0 ? -1 : 1;
  const float kAbs = absorb(&ShieldData::parrySucKnockBackAbsorption, &ShieldData::knockBackAbsorption);
  t->KnockBack(m_attackData.knockBackAngle, (1 - kAbs) * m_attackData.knockBackStrength, f, m_attackData.knockBackDuration);
  // The ratio is a percentage on top of the attack: 20 with a ratio of 50 gives 30. Defence is
  // applied afterwards, and the shield's share last.
  const float atk = m_curAtk * (1 + m_attackData.attackRatio / 100);
  const float dAbs = absorb(&ShieldData::parrySucDamageAbsorption, &ShieldData::damageAbsorption);
  bool dead = false;
  const bool counted = t->Hurt(dead, (1 - dAbs) * BasicData::GetDamageValue(atk, t->RunTimeBasicData.def), shielded);
  const float pAbs = absorb(&ShieldData::parrySucPoiseDamageAbsorption, &ShieldData::poiseDamageAbsorption);
  t->ReducePoise((1 - pAbs) * m_attackData.attackPoise);
  if (EventLog::Enabled())
    EventLog::Record("hit", {{"attacker", "Magican_Bullet"}, {"owner", m_ownerName}, {"target", t->gameObject().name()},
                             {"blocked", shielded && !parried}, {"parried", parried}, {"counted", counted}, {"dead", dead}});
  // A bolt sent back by the knight kills for the knight.
  if (dead && m_curGroup == E_Gruop::Player)
    if (auto* e = dynamic_cast<EnemyCharacterBase*>(t))
      if (vt::GameObject* p = scene().FindWithTag("Player"))
        if (CharacterBase* k = p->GetComponent<CharacterBase>()) {
          k->OnKillEvent(e);  // the run scores it and pays the knight its power
          k->ResetPowerReduceTimer();
        }
  if (parried) {
    Reflect(t);
    return;
  }
  // A blow that Hurt did not count skips this call, yet the bolt is spent either way.
  if (counted) t->BeAttackOver();
  StopBullet();
}

void Magican_Bullet::Reflect(CharacterBase* parrier) {
  parrier->ParrySuc(false, false, nullptr);
  // Taken before Init, which overwrites m_curDir. No start position is passed, so the bolt turns
  // round where it was parried.
  const vt::Vec2 back{-m_curDir.x, -m_curDir.y};
  Init(parrier, back);
  // Flies the way it was sent, whichever way the parrier happens to face.
  vt::Vec3 s = transform().localScale();
  // Init mirrored the sprite by the parrier's facing; the sign is set again from the real
  // direction, which HitCharacter also reads for its push.
  s.x = std::fabs(s.x) * (back.x < 0 ? -1.0f : 1.0f);
  transform().SetLocalScale(s);
  if (EventLog::Enabled()) EventLog::Record("boltReflected", {{"by", parrier->gameObject().name()}, {"atk", m_curAtk}});
}

// Finds bolts by their hurt boxes and returns how many it stopped.
int Magican_Bullet::StopBulletsIn(const vt::Rect& box) {
  vt::Collider2D* found[kMaxBoltsPerSwing];
  const int n = vt::Physics2D::OverlapBox(box.center(), box.size(), 0, found, kMaxBoltsPerSwing,
                                          vt::Layers::GetMask({"Damageable"}));
  int stopped = 0;
  for (int i = 0; i < n; ++i) {
    vt::GameObject* owner = found[i]->gameObject().parent();
    auto* bolt = owner ? owner->GetComponent<Magican_Bullet>() : nullptr;
    // Skips character hurt boxes and bolts that have already burst, so a bolt found twice is
    // counted once.
    if (!bolt || bolt->IsStop()) continue;
    bolt->StopBullet();
    ++stopped;
  }
  return stopped;
}
