/*
 * Runs the flying eye's life outside its states: the growth clock, the split, the contact blow,
 * the change of sides and the reset for the pool. Update advances the clock and raises a flag,
 * which Grow spends on a larger body or, after the last growth, on a split. A split is a death
 * with a callback attached: the dead state holds it and MakeChildren then brings out two pooled
 * eyes. The current group and enemy groups steer whom the contact strikes, and a parry replaces
 * both. The eye count and the pool hook are static, so all eyes share them.
 */
#include "game/Enemies/Enemy_Normal_Monster_Eye.h"

#include "game/Character/HitResolution.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/Enemy_Normal_Monster_Eye_States.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/GameStateMgr.h"

const vt::Color Enemy_Normal_Monster_Eye::s_parryColor{251 / 255.0f, 210 / 255.0f, 106 / 255.0f, 1};
std::function<EnemyCharacterBase*()> Enemy_Normal_Monster_Eye::GetEye;
int Enemy_Normal_Monster_Eye::CurEyeCount = 0;

namespace {
using S = E_CharacterState;

// Without a game state manager the game counts as not running, so the eye neither updates nor
// grows.
bool GameRunning() {
  GameStateMgr* g = GameStateMgr::Instance();
  return g && g->CurGameState() == E_GameState::Run;
}
}  // namespace

const std::set<E_CharacterState>& Enemy_Normal_Monster_Eye::CharacterDontEnterHurtStateHs() const {
  static const std::set<E_CharacterState> s = {S::DASH, S::VERTICAL_DASH, S::RANDOM_DASH, S::STUN};
  return s;
}

// ---- life cycle ----------------------------------------------------------------------------------

void Enemy_Normal_Monster_Eye::Init() {
  // Counts each object once, however often Init runs. The flag survives ResetCharacter, so an eye
  // resting in the pool stays in the total until OnDestroy takes it off.
  if (!m_counted) {
    m_counted = true;
    ++CurEyeCount;
  }
  EnemyCharacterBase::Init();
}

void Enemy_Normal_Monster_Eye::OnDestroy() {
  if (m_counted) {
    m_counted = false;
    --CurEyeCount;
  }
  // The growth tween must not go on running for an eye that is being destroyed.
  vt::Tweens().KillById(GrowTweenId());
  EnemyCharacterBase::OnDestroy();
}

void Enemy_Normal_Monster_Eye::InitComponent() {
  EnemyCharacterBase::InitComponent();
  m_attackGo = gameObject().FindChild(c_attackGoName);
  if (vt::GameObject* a = m_attackGo.Get()) {
    m_attackCol = a->GetComponent<vt::CircleCollider2D>();
    // The authored radius is kept as the base for SetBlastRadius, so it has to be read before the
    // circle is ever widened.
    if (vt::CircleCollider2D* c = m_attackCol.Get()) m_attackRadius = c->radius();
  }
  SetAttackGoActive(false);
  if (m_collCheckComponent) m_collCheckComponent->SetWallCheckDis(c_startWallCheckDis);
}

void Enemy_Normal_Monster_Eye::InitData() {
  EnemyCharacterBase::InitData();
  m_growTimer = 0;
  m_curGrowCount = 0;
  m_canGrow = false;
  // Puts the eye back on the monsters' side, undoing the groups a parry may have copied in.
  m_curGroup = E_Gruop::MonsterEnemy;
  m_curEnemyGroup = {E_Gruop::Player, E_Gruop::Third};
}

void Enemy_Normal_Monster_Eye::InitState() {
  auto* f = m_fsm.get();
  f->AddState(S::IDLE, std::make_shared<Enemy_Normal_Monster_Eye_IdleState>(f, this));
  f->AddState(S::RUN, std::make_shared<Enemy_Normal_Monster_Eye_RunState>(f, this));
  f->AddState(S::HURT, std::make_shared<Enemy_Normal_Monster_Eye_HurtState>(f, this));
  f->AddState(S::ATTACK_READY, std::make_shared<Enemy_Normal_Monster_Eye_AttackReadyState>(f, this));
  f->AddState(S::DASH, std::make_shared<Enemy_Normal_Monster_Eye_HorizontalDashState>(f, this));
  f->AddState(S::VERTICAL_DASH, std::make_shared<Enemy_Normal_Monster_Eye_VerticalDashState>(f, this));
  f->AddState(S::RANDOM_DASH, std::make_shared<Enemy_Normal_Monster_Eye_RandomDashState>(f, this));
  f->AddState(S::STUN, std::make_shared<Enemy_Normal_Monster_Eye_StunState>(f, this));
  f->AddState(S::DEAD, std::make_shared<Enemy_Normal_Monster_Eye_DeadState>(f, this));
}

void Enemy_Normal_Monster_Eye::ResetCharacter() {
  // A growth still tweening would finish on the pooled eye and start its next life oversized:
  // it goes before the scale is put back.
  vt::Tweens().KillById(GrowTweenId());
  EnemyCharacterBase::ResetCharacter();
  // The callback belongs to the spawner of the ended life and must not be handed the children of a
  // later one.
  NormalBornAction = nullptr;
  if (m_renderComponent) m_renderComponent->SetColor({1, 1, 1, 1});
  const float facing = static_cast<float>(FacingDir());
  // Takes off all growth. The sign of x carries the facing, so it is written back as 1 or -1 and
  // not simply as 1.
  transform().SetLocalScale({facing, 1, 1});
  transform().SetRotation(0);
  // Returns the body to floating flight: no gravity, and free to move on both axes without
  // turning.
  if (m_rig) {
    m_rig->SetGravityScale(0);
    m_rig->SetConstraints(vt::RigidbodyConstraints2D::FreezeRotation);
  }
  if (m_collCheckComponent) m_collCheckComponent->SetWallCheckDis(c_startWallCheckDis);
  SetBlastRadius(false);
  SetAttackGoActive(false);
  if (!m_fsm) return;
  if (auto* ready = dynamic_cast<Enemy_Normal_Monster_Eye_AttackReadyState*>(m_fsm->GetTargetStateById(S::ATTACK_READY)))
    ready->ClearCooldown();
  // A split that was pending when the eye went back to its pool must not happen in a later life.
  if (auto* dead = dynamic_cast<Enemy_Normal_Monster_Eye_DeadState*>(m_fsm->GetTargetStateById(S::DEAD)))
    dead->DeadAnimExitAction = nullptr;
}

void Enemy_Normal_Monster_Eye::Update() {
  // Outside a running game the eye stands still in time: no growth, no state logic.
  if (!GameRunning()) return;
  // The clock stops once a growth is due, so at most one is ever waiting. An eye that reaches 5 s
  // during a long dash grows once when it next hovers, and the following 5 s start only after
  // that.
  if (!m_canGrow) {
    m_growTimer += vt::Time::deltaTime();
    if (m_growTimer >= c_growDuration) {
      m_canGrow = true;
      m_growTimer = 0;
    }
  }
  EnemyCharacterBase::Update();
}

void Enemy_Normal_Monster_Eye::FixedUpdate() {
  if (!GameRunning()) return;
  EnemyCharacterBase::FixedUpdate();
}

// ---- growth and the split ------------------------------------------------------------------------

const std::string& Enemy_Normal_Monster_Eye::GrowTweenId() const {
  // The handle index keeps the names apart, for example Enemy_Normal_Monster_Eye_17. With one
  // common name, stopping the growth of one eye would stop that of the others.
  if (m_growTweenId.empty()) m_growTweenId = std::string(c_growTweenName) + "_" + std::to_string(gameObject().Handle().index);
  return m_growTweenId;
}

bool Enemy_Normal_Monster_Eye::AtCruisingHeight(float tolerance) const {
  return std::fabs(Position().y - EyeStates::c_startYpos) <= tolerance;
}

void Enemy_Normal_Monster_Eye::Grow() {
  if (!m_canGrow || !GameRunning()) return;
  // Returning before the flag is cleared keeps the growth due, so it happens as soon as the player
  // is back to normal. GameRunning above has already established that the manager exists.
  if (GameStateMgr::Instance()->CurPlayerState() != E_PlayerState::Normal) return;
  // Cleared before the split is tried: a split refused for too many eyes then waits another full 5
  // s instead of asking again each frame.
  m_canGrow = false;
  // Three growths come first, at 5, 10 and 15 s at the earliest, and the fourth time the clock
  // runs out the eye splits.
  if (m_curGrowCount >= c_maxGrowCount) {
    Split();
    return;
  }
  ++m_curGrowCount;
  const std::string& id = GrowTweenId();
  vt::Tweens().KillById(id);
  // The size without the facing: x is negative when the eye looks left. Each growth adds 0.2, so
  // the scale goes 1, 1.2, 1.4, 1.6.
  const float from = std::fabs(transform().localScale().x);
  vt::ObjectRef<Enemy_Normal_Monster_Eye> self(this);
  // Only the size is tweened. The setter reads the facing afresh at each step, so an eye that
  // turns within the 0.3 s is not flipped back, and it looks the eye up through the reference in
  // case it has gone.
  vt::Tweens()
      .To([self, from] { return self ? std::fabs(self->transform().localScale().x) : from; },
          [self](float v) {
            if (Enemy_Normal_Monster_Eye* e = self.Get())
              e->transform().SetLocalScale({v * static_cast<float>(e->FacingDir()), v, 1});
          },
          from + c_growAddScale, c_growTweenDuration)
      .SetEase(vt::Ease::Linear)
      .SetId(id);
  AddMaxHp(c_growAddMaxHP);
  AddMaxPoise(c_growAddMaxPoise);
  AddMaxDef(c_growAddDef);
  AddMaxAttack(c_growAddAttack);
  AddMaxWeight(c_growAddMaxWeight);
  // The larger body needs a longer feeler to notice walls in time: 0.85 at the start and 1.45
  // after three growths.
  if (m_collCheckComponent) m_collCheckComponent->SetWallCheckDis(m_collCheckComponent->GetWallCheckDis() + c_growAddWallCheckDis);
  if (EventLog::Enabled()) EventLog::Record("eyeGrow", {{"who", gameObject().name()}, {"count", m_curGrowCount}});
}

void Enemy_Normal_Monster_Eye::Split() {
  // Goes ahead with up to 15 eyes in existence and is refused from 16 on.
  if (CurEyeCount > MaxEyeCount - 1) return;  // too many eyes: the clock tries again
  // Attached before Dead is called, so the dead state already holds it when its animation ends.
  // Because it captures this eye directly, ResetCharacter has to drop it if it never ran.
  if (auto* dead = dynamic_cast<Enemy_Normal_Monster_Eye_DeadState*>(m_fsm->GetTargetStateById(S::DEAD)))
    dead->DeadAnimExitAction = [this] { MakeChildren(); };
  if (EventLog::Enabled()) EventLog::Record("eyeSplit", {{"who", gameObject().name()}, {"eyes", CurEyeCount}});
  Dead();
}

void Enemy_Normal_Monster_Eye::MakeChildren() {
  if (!GetEye) return;
  const vt::Vec2 p = Position();
  // Half the parent's current scale, so the children appear side by side. A parent at x 10 with
  // scale 1.6 leaves them at 9.2 and 10.8.
  const float half = std::fabs(transform().localScale().x) * 0.5f;
  for (int i = 0; i < 2; ++i) {
    // The hook may return nothing or some other kind of enemy; that child is left out and the
    // other is still tried.
    auto* child = dynamic_cast<Enemy_Normal_Monster_Eye*>(GetEye());
    if (!child) continue;
    child->transform().SetPosition({p.x + (i == 0 ? -half : half), p.y, 0});
    child->transform().SetRotation(0);
    child->gameObject().SetName(gameObject().name() + "_" + std::to_string(i));
    // The spawner hears of the child before it becomes active and starts its first state, so it is
    // registered before it can act.
    if (NormalBornAction) NormalBornAction(child);
    child->gameObject().SetActive(true);
    child->ToStartState();
    if (EventLog::Enabled()) EventLog::Record("eyeBorn", {{"who", child->gameObject().name()}, {"x", p.x}});
  }
  NormalBornAction = nullptr;
}

// ---- the contact ---------------------------------------------------------------------------------

void Enemy_Normal_Monster_Eye::SetAttackGoActive(bool value) {
  if (vt::GameObject* g = m_attackGo.Get()) g->SetActive(value);
}

bool Enemy_Normal_Monster_Eye::AttackGoActive() const {
  vt::GameObject* g = m_attackGo.Get();
  // Checks the whole hierarchy, so the contact also counts as off while the eye itself is
  // inactive.
  return g && g->activeInHierarchy();
}

void Enemy_Normal_Monster_Eye::SetBlastRadius(bool blast) {
  // Both sizes are worked out from the stored radius and not from the current one, so repeated
  // calls do not add up: a radius of 0.5 gives 1.3 for the blast and 0.5 again afterwards.
  if (vt::CircleCollider2D* c = m_attackCol.Get()) c->SetRadius(blast ? m_attackRadius * c_blastRadiusScale : m_attackRadius);
}

// For a turned eye, whose blows are not the knight's own. Without a player, or without a character
// on it, nothing is credited.
void Enemy_Normal_Monster_Eye::CreditPlayerKill(CharacterBase* victim) {
  vt::Transform* p = PlayerTf();
  if (CharacterBase* knight = p ? p->gameObject().GetComponent<CharacterBase>() : nullptr) {
    knight->OnKillEvent(victim);  // the run scores it and pays the knight its power
    knight->ResetPowerReduceTimer();
  }
}

void Enemy_Normal_Monster_Eye::OnTriggerEnter2D(vt::Collider2D* other) {
  // The explosion strikes too, after death: this is the eye's own contact, not the chargers'.
  if (!AttackGoActive() || !other) return;
  // The collider is expected to sit on a child object of the character, so the victim is sought on
  // the parent.
  vt::GameObject* owner = other->gameObject().parent();
  auto* victim = owner ? owner->GetComponent<CharacterBase>() : nullptr;
  // Leaves out the eye itself, characters its present side does not fight, and victims that cannot
  // be hurt or are already dead.
  if (!victim || victim == this || !IsEnemyGroup(victim) || victim->FullyNoHurtFlg() || victim->IsDead()) return;
  const AttackData* a = AttackAt(0);
  if (!a) return;
  HitResolution::Outcome o;
  // The shield is asked first, and the call also fills in the arc and whether the hit was parried,
  // which LandBlow needs below.
  o.shielded = victim->IsShieldSuc(o.arc, o.parried, &gameObject(), a->isCantBeParry);
  // A dash that meets the eye without a shield counts as a perfect dash, and the blow is dropped.
  if (!o.shielded && victim->CurCharacterActionState == E_CharacterActionState::Dash) {
    victim->PerfectDashSuc();
    return;
  }
  const bool dead = HitResolution::LandBlow(*this, *victim, *a, 0, o, FacingDir()).dead;
  // The group is Player only after the knight's parry has turned the eye; kills made on the
  // monsters' side earn nothing.
  if (dead && m_curGroup == E_Gruop::Player)
    CreditPlayerKill(victim);
}

bool Enemy_Normal_Monster_Eye::Hurt(bool& isDead, float damage, bool isShieldSuc) {
  const bool counted = EnemyCharacterBase::Hurt(isDead, damage, isShieldSuc);
  // A hit the eye survives turns its horizontal dash around. The base call must come first, as it
  // fills in isDead and decides whether the hit counted.
  if (counted && !isDead && CurrentStateId() == S::DASH)
    if (auto* dash = dynamic_cast<Enemy_Normal_Monster_Eye_HorizontalDashState*>(m_fsm->CurrentState())) dash->ChangeDir(false);
  return counted;
}

void Enemy_Normal_Monster_Eye::KnockBack(vt::Vec2 angle, float strength, int facing, float maxTime) {
  const S s = CurrentStateId();
  // Dashes drive the eye along their own path, and a push would throw it off course.
  if (s == S::DASH || s == S::VERTICAL_DASH || s == S::RANDOM_DASH) return;
  EnemyCharacterBase::KnockBack(angle, strength, facing, maxTime);
}

std::pair<bool, bool> Enemy_Normal_Monster_Eye::BeParryed(vt::Vec2 angle, float strength, int facing, float maxTime, float,
                                                          float, float, CharacterBase* character) {
  // A dying eye can no longer be turned: its explosion keeps the side it died on.
  if (CurrentStateId() == S::DEAD) return {false, false};
  // No damage and no poise loss: the parry turns the eye, it does not wound it.
  auto result = EnemyCharacterBase::BeParryed(angle, strength, facing, maxTime, 0, 0, 0, character);
  OnHurtEvent(true);
  if (m_renderComponent) m_renderComponent->SetColor(s_parryColor);
  if (character) {
    // Takes over the parrying character's side and its enemies, so from here on the contact
    // strikes whomever that character fights. Both are stored in the eye itself, and InitData
    // restores the defaults.
    m_curGroup = character->Group();
    m_curEnemyGroup = character->EnemyGroup();
  }
  if (EventLog::Enabled()) EventLog::Record("eyeTurned", {{"who", gameObject().name()}, {"group", static_cast<int>(m_curGroup)}});
  // Comes after the change of groups, so the random dash starts out already fighting for the new
  // side.
  if (m_fsm) m_fsm->ChangeState(S::RANDOM_DASH);
  return result;
}
