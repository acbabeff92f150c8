/*
 * Runs a flying enemy through its FSM states: it hovers, closes in on the player, telegraphs, then
 * sweeps sideways or dives, and returns to idle. Leaving the telegraph starts a cooldown which the
 * run state reads before it lets another attack begin. Hurt and stun lead to the run state, which
 * brings the eye back to cruising height before its own exits open. A separate bouncing dash that
 * seeks prey ends in death and its blast. The dashes switch the attack object and NoKnockFlg on in
 * OnEnter and off in OnExit, so those calls must stay paired.
 */
#include "game/Enemies/Enemy_Normal_Monster_Eye_States.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/Enemy_Normal_Monster_Hat.h"
#include "game/Foundation/ScreenPosUtil.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/CameraMgr.h"

namespace {
using S = E_CharacterState;
using Eye = Enemy_Normal_Monster_Eye;

// The cast is unchecked. It holds because each state constructor here takes an Eye as its owner.
Eye* EyeOf(CharacterBase* c) { return static_cast<Eye*>(c); }

// The growth check of the hovering states: a due growth waits until the eye is back at height.
void GrowCheck(Eye* eye) {
  if (eye->CanGrow() && eye->AtCruisingHeight(Eye::c_growHeightTolerance)) eye->Grow();
}

void Shake(CharacterBase* c, E_FeedbackSlot slot) {
  if (CameraMgr* cam = CameraMgr::Instance()) cam->CameraShakeFromProfile(c->ImpulseSource(), c->ShakeFor(slot));
}

void HitWallSound(CharacterBase* c) {
  if (AudioComponent* a = c->GetAudioComponent()) a->PlaySound("eye_hitwall", 1);
}

// Turns the eye so that its right axis points along `d` (its scale stays positive).
void PointAlong(CharacterBase* c, vt::Vec2 d) {
  // atan2 takes a vector of any length: (0, 1) and (0, 5) both give 90 degrees. A zero vector
  // gives 0, which points right.
  c->transform().SetRotation(std::atan2(d.y, d.x) * vt::kRad2Deg);
}

void FaceRight(MoveComponent* m) {
  // Facing and scale can disagree, because Aim writes FacingDir without touching the scale. Either
  // one pointing left triggers the flip, and FacingDir is -1 whenever Flip is called here.
  if (m->FacingDir < 0 || m->LocalScale().x < 0) {
    m->FacingDir = -1;
    m->Flip();
  }
}

float PlayerScaleX() {
  vt::Transform* p = EnemyStateBase::PlayerTf();
  // Without a player the scale counts as 1, so the random dash leans to the right.
  return p ? p->localScale().x : 1.0f;
}
}  // namespace

// ---- idle ----------------------------------------------------------------------------------------

Enemy_Normal_Monster_Eye_IdleState::Enemy_Normal_Monster_Eye_IdleState(FSM<S>* fsm, Eye* owner)
    : EnemyIdleState(fsm, owner, {1.0f, 3.0f}) {
  AddStateChangeCondition([this] { return PlayerStateNormal() && IdleOver(); }, S::RUN);
}

void Enemy_Normal_Monster_Eye_IdleState::LogicUpdate() {
  EnemyIdleState::LogicUpdate();
  GrowCheck(EyeOf(m_Owner));
}

// ---- run: back to the cruising height and up to the knight ---------------------------------------

Enemy_Normal_Monster_Eye_RunState::Enemy_Normal_Monster_Eye_RunState(FSM<S>* fsm, Eye* owner)
    : EnemyRunStateBase(fsm, owner, "run"), m_eye(owner) {
  // Both exits wait for m_atHeight, so neither the idle nor the telegraph starts in the middle of
  // a climb. The first sends the eye back to hover while the player can't be attacked or the
  // cooldown still runs.
  AddStateChangeCondition([this] { return m_atHeight && (!PlayerStateNormal() || CooldownRunning()); }, S::IDLE);
  AddStateChangeCondition([this] { return m_atHeight && GetXDistanceWithPlayer() <= c_dashAttackXDis; }, S::ATTACK_READY);
}

// The end of the cooldown lives in the telegraph state and is looked up by id. If that state was
// left at time 20, its CooldownTime is 28 and this stays true until then. A missing state, or one
// of another type, counts as no cooldown.
bool Enemy_Normal_Monster_Eye_RunState::CooldownRunning() const {
  auto* ready = dynamic_cast<Enemy_Normal_Monster_Eye_AttackReadyState*>(m_FSM->GetTargetStateById(S::ATTACK_READY));
  return ready && vt::Time::time() < ready->CooldownTime();
}

void Enemy_Normal_Monster_Eye_RunState::OnEnter() {
  EnemyRunStateBase::OnEnter();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  vt::Rigidbody2D* rig = m_moveComponent->Rig();
  const float y = m_moveComponent->Pos().y;
  // At most 0.1 from -6 counts as being there, so an eye that ends a dive at -5.9 needs no climb.
  if (std::fabs(y - EyeStates::c_startYpos) <= c_atHeightDis) {
    m_atHeight = true;
    return;
  }
  m_atHeight = false;
  // Tweens are keyed by the rigidbody. An older one left running would fight the new climb over
  // the same height.
  if (rig) vt::Tweens().KillAll(rig);
  MoveComponent* move = m_moveComponent;
  // The climb runs at 1.5 * 5 = 7.5 units per second whatever the distance: from y = 0 it takes 6
  // / 7.5 = 0.8 seconds.
  const float duration = std::fabs(y - EyeStates::c_startYpos) / (c_riseSpeedRatio * c_moveVelocity);
  // Only the height is tweened: the approach keeps driving x through the velocity.
  vt::Tweens()
      .To([move] { return move->Pos().y; }, [move](float v) { move->SetPos({move->Pos().x, v}); }, EyeStates::c_startYpos,
          duration)
      .SetEase(vt::Ease::Linear)
      .SetTarget(rig ? static_cast<const void*>(rig) : static_cast<const void*>(move))
      .OnComplete([this, move] {
        // The height is set exactly before m_atHeight opens the exits. x is read again here
        // because the approach has moved it meanwhile.
        move->SetPos({move->Pos().x, EyeStates::c_startYpos});
        m_atHeight = true;
      });
}

void Enemy_Normal_Monster_Eye_RunState::OnExit() {
  EnemyRunStateBase::OnExit();
  // Kills the climb by the same key it was started with, the rigidbody or else the move component.
  // A tween that outlived the state would go on writing the height during a dash or a hurt, and
  // would set m_atHeight later.
  if (vt::Rigidbody2D* rig = m_moveComponent->Rig()) vt::Tweens().KillAll(rig);
  else vt::Tweens().KillAll(m_moveComponent);
}

void Enemy_Normal_Monster_Eye_RunState::LogicUpdate() {
  // The approach stops at 6 units, the same distance that opens the way to the telegraph. During a
  // knockback it stays out, so it doesn't overwrite the push.
  if (!m_Owner->KnockBackFlg() && GetXDistanceWithPlayer() > c_dashAttackXDis) MoveClosePlayer();
  GrowCheck(m_eye);
}

// ---- the telegraph -------------------------------------------------------------------------------

Enemy_Normal_Monster_Eye_AttackReadyState::Enemy_Normal_Monster_Eye_AttackReadyState(FSM<S>* fsm, Eye* owner)
    : EnemyStateBase(fsm, owner, "attack_ready") {
  // The second condition is also true after a horizontal draw, so the sideways dash depends on the
  // FSM trying this one first. Keep the order.
  AddStateChangeCondition([this] { return m_overFlg && m_horizontal; }, S::DASH);
  AddStateChangeCondition([this] { return m_overFlg; }, S::VERTICAL_DASH);
}

// Refuses entry until the cooldown has passed. A time of 0, as set by ClearCooldown, lets it in at
// once.
bool Enemy_Normal_Monster_Eye_AttackReadyState::OnCondition() { return vt::Time::time() >= m_cdTime; }

void Enemy_Normal_Monster_Eye_AttackReadyState::OnEnter() {
  EnemyStateBase::OnEnter();
  FaceToPlayer();
  m_moveComponent->ResetXVelocityToZero();
  m_timer = 0;
  m_overFlg = false;
  m_cdTime = 0;
  // The pattern is drawn on entry and stays fixed for the whole telegraph, so the pose shown now
  // matches the attack that follows: a draw of 60 sweeps, 61 dives.
  m_horizontal = HorizontalFor(vt::Random::Range(0, 100));
  // The dives get their own wind-up pose: the eye rears up and stares at the sky.
  static const std::string dive(c_diveTelegraphAnim);  // too long for a string's own buffer: made once
  if (!m_horizontal) PlayAnim(dive);
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void Enemy_Normal_Monster_Eye_AttackReadyState::OnExit() {
  EnemyStateBase::OnExit();
  // The cooldown counts from the end of the telegraph, not its start, and also applies when the
  // telegraph was cut short. The dash that follows therefore uses up part of the 8 seconds.
  m_cdTime = vt::Time::time() + c_attackReadyCDDuration;
}

void Enemy_Normal_Monster_Eye_AttackReadyState::LogicUpdate() {
  // Once the 3 seconds are reached the timer stops and m_overFlg stays set until the next OnEnter,
  // so the transition can be taken on a later update too.
  if (m_timer < c_maxAttackReadyDuration) {
    m_timer += vt::Time::deltaTime();
    if (m_timer >= c_maxAttackReadyDuration) m_overFlg = true;
  }
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
  GrowCheck(EyeOf(m_Owner));
}

// ---- the horizontal dash -------------------------------------------------------------------------

Enemy_Normal_Monster_Eye_HorizontalDashState::Enemy_Normal_Monster_Eye_HorizontalDashState(FSM<S>* fsm, Eye* owner)
    : EnemyRunStateBase(fsm, owner, "dash"), m_eye(owner) {
  AddStateChangeCondition([this] { return m_overFlg; }, S::IDLE);
}

void Enemy_Normal_Monster_Eye_HorizontalDashState::OnEnter() {
  EnemyRunStateBase::OnEnter();
  m_timer = 0;
  m_overFlg = false;
  m_eye->SetAttackGoActive(true);
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  // Blows can't push the eye off its sweep while this is set. OnExit has to clear it, or the
  // hovering states would inherit it.
  m_Owner->NoKnockFlg = true;
}

void Enemy_Normal_Monster_Eye_HorizontalDashState::OnExit() {
  EnemyRunStateBase::OnExit();
  m_Owner->NoKnockFlg = false;
  m_eye->SetAttackGoActive(false);
}

// Each turn shakes the camera. `wall` decides only whether the hit is heard as well.
void Enemy_Normal_Monster_Eye_HorizontalDashState::ChangeDir(bool wall) {
  m_moveComponent->Flip();
  Shake(m_Owner, E_FeedbackSlot::WallBounce);
  if (wall) HitWallSound(m_Owner);
}

void Enemy_Normal_Monster_Eye_HorizontalDashState::LogicUpdate() {
  if (m_overFlg) return;
  // Without a collision component the hit is empty, and just the screen edges turn the dash.
  const vt::RaycastHit2D hit = m_collCheckComponent ? m_collCheckComponent->IsWallFront() : vt::RaycastHit2D{};
  // Ramming a hat prolongs a stun that is already running. AddStunTime does nothing for a hat in
  // another state.
  if (hit)
    if (auto* hat = hit.collider->gameObject().GetComponent<Enemy_Normal_Monster_Hat>()) hat->AddStunTime();
  // The margin is half the eye's width by scale plus 0.2. At scale 1 that is 0.7, so with the
  // right edge at x = 10 the eye counts as blocked from 9.3 on.
  const float m = std::fabs(m_moveComponent->LocalScale().x) * 0.5f + c_minScreenPosOffset;
  const vt::Vec2 p = m_moveComponent->Pos();
  const vt::Vec3 min = ScreenPosUtil::GetScreenWorldMinPos(), max = ScreenPosUtil::GetScreenWorldMaxPos();
  // A surface's normal points back at the eye, so a negative x means the obstacle is on the right.
  // The left test also takes a normal with x = 0.
  const bool blockedRight = (hit && hit.normal.x < 0) || max.x - p.x <= m;
  const bool blockedLeft = (hit && hit.normal.x >= 0) || p.x - min.x <= m;
  const bool movingRight = m_moveComponent->IsRight();
  // The eye turns only if it is heading for the blocked side. After a turn it is still inside the
  // margin for a while, and without the heading test it would flip back and forth there.
  if ((blockedRight && movingRight) || (blockedLeft && !movingRight)) ChangeDir(true);
  m_timer += vt::Time::deltaTime();
  if (m_timer >= c_maxDashDuration) m_overFlg = true;
  Move(false);
}

// ---- the dives -----------------------------------------------------------------------------------

Enemy_Normal_Monster_Eye_VerticalDashState::Enemy_Normal_Monster_Eye_VerticalDashState(FSM<S>* fsm, Eye* owner)
    : EnemyRunStateBase(fsm, owner, "dash"), m_eye(owner) {
  AddStateChangeCondition([this] { return Finished(); }, S::IDLE);
}

// Going back to Start makes LogicUpdate idle: it acts in phases One and Two only. That holds the
// eye still while WaitNextDash runs. m_curCount is left alone, as it has to survive from one dive
// to the next.
void Enemy_Normal_Monster_Eye_VerticalDashState::ResetDashData() {
  m_curPhase = E_DashPhase::Start;
  m_phaseOneStartPos = m_phaseOnePos = m_phaseOneDir = {};
  m_phaseTwoStartPos = m_phaseTwoPos = m_phaseTwoDir = {};
  m_phaseOneMag = m_phaseTwoMag = 0;
  m_moveComponent->ResetVelocityToZero();
}

void Enemy_Normal_Monster_Eye_VerticalDashState::OnEnter() {
  EnemyRunStateBase::OnEnter();
  ResetDashData();
  // A wait left over from an earlier visit would call StartPhaseOne in the middle of the new dive.
  m_Owner->StopCoroutine(m_waitNextDashCt);
  m_curCount = 0;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  m_Owner->NoKnockFlg = true;
  m_eye->SetAttackGoActive(true);
  StartPhaseOne();
}

void Enemy_Normal_Monster_Eye_VerticalDashState::OnExit() {
  EnemyRunStateBase::OnExit();
  // Leaving during the pause must also end the pause, or the eye would set off on a dive while in
  // another state.
  m_Owner->StopCoroutine(m_waitNextDashCt);
  m_moveComponent->ResetFacingDir();
  m_Owner->NoKnockFlg = false;
  m_eye->SetAttackGoActive(false);
}

void Enemy_Normal_Monster_Eye_VerticalDashState::Shake(E_FeedbackSlot slot) { ::Shake(m_Owner, slot); }

void Enemy_Normal_Monster_Eye_VerticalDashState::Aim(vt::Vec2 dir) {
  // The facing follows the flight; the sprite stays unmirrored and turns along it.
  m_moveComponent->FacingDir = dir.x >= 0 ? 1 : -1;
  PointAlong(m_Owner, dir);
  m_moveComponent->SetVelocity(dir * c_moveVelocity);
}

void Enemy_Normal_Monster_Eye_VerticalDashState::StartPhaseOne() {
  vt::Transform* p = PlayerTf();
  if (!p) return;  // nothing to dive at: the eye hangs where it is
  FaceRight(m_moveComponent);
  const vt::Vec2 pos = m_moveComponent->Pos();
  // The top of the dive is the top of the fight: the eye turns under the HUD's band, whole.
  const float top = ScreenPosUtil::GetFightWorldMaxPos().y - Eye::c_drawnRadius * std::fabs(m_moveComponent->LocalScale().x);
  // The turning point lies halfway to the player: an eye at x = 2 and a player at x = 8 give x =
  // 5. The eye's drawn radius is taken off the top so that it fits below the limit.
  m_phaseOnePos = {(pos.x + p->position().x) * 0.5f, top};
  const vt::Vec2 d = m_phaseOnePos - pos;
  m_phaseOneDir = d.Normalized();
  m_phaseOneStartPos = pos;
  // Arrival is measured as distance flown, less 0.2. A leg of 10 units ends after 9.8, and the eye
  // is then put exactly on the target. A leg shorter than 0.2 gives a negative value and ends on
  // the next update.
  m_phaseOneMag = d.Length() - c_checkDisOffset;
  Aim(m_phaseOneDir);
  m_curPhase = E_DashPhase::One;
  Shake(E_FeedbackSlot::Dive);
}

void Enemy_Normal_Monster_Eye_VerticalDashState::StartPhaseTwo() {
  vt::Transform* p = PlayerTf();
  // Without a player the phase stays One and the eye sits at the turning point, so the next update
  // calls this again.
  if (!p) return;
  const float px = p->position().x;
  // The player's position is read once, at the turning point, so moving away during the descent
  // avoids the landing. With the player at x = 8 and a positive scale the eye aims for 7.75, with
  // a negative one for 8.25.
  m_phaseTwoPos = {p->localScale().x > 0 ? px - c_phaseTwoXOffset : px + c_phaseTwoXOffset, m_startYPos};
  const vt::Vec2 pos = m_moveComponent->Pos();
  const vt::Vec2 d = m_phaseTwoPos - pos;
  m_phaseTwoDir = d.Normalized();
  m_phaseTwoStartPos = pos;
  m_phaseTwoMag = d.Length() - c_checkDisOffset;
  Aim(m_phaseTwoDir);
  m_curPhase = E_DashPhase::Two;
  Shake(E_FeedbackSlot::Dive);
}

vt::Routine Enemy_Normal_Monster_Eye_VerticalDashState::WaitNextDash() {
  PlayAnim("idle");
  co_await vt::WaitSeconds(c_nextDashWaitDuration);
  PlayAnim("dash");
  // The handle is dropped before the next dive starts, since this routine is about to finish and
  // there is nothing left to stop.
  m_waitNextDashCt = {};
  StartPhaseOne();
}

void Enemy_Normal_Monster_Eye_VerticalDashState::LogicUpdate() {
  // A pushed eye keeps the velocity of the push. The phase is kept and resumes afterwards.
  if (m_Owner->KnockBackFlg()) return;
  const vt::Vec2 pos = m_moveComponent->Pos();
  if (m_curPhase == E_DashPhase::One) {
    // Comparing the distance from the start, not to the target, also catches a step that
    // overshoots: at 25 units per second a sixtieth of a second covers about 0.42.
    if ((pos - m_phaseOneStartPos).Length() >= m_phaseOneMag) {
      m_moveComponent->SetPos(m_phaseOnePos);
      m_moveComponent->ResetVelocityToZero();
      HitWallSound(m_Owner);
      StartPhaseTwo();
    } else {
      m_moveComponent->SetVelocity(m_phaseOneDir * c_moveVelocity);
    }
  } else if (m_curPhase == E_DashPhase::Two) {
    if ((pos - m_phaseTwoStartPos).Length() >= m_phaseTwoMag) {
      m_moveComponent->SetPos(m_phaseTwoPos);
      // End together with a full count is what Finished looks for. If another dive follows,
      // ResetDashData puts the phase back to Start below, so even a count of 3 doesn't finish the
      // state during the wait.
      m_curPhase = E_DashPhase::End;
      // The count is of repeats, not dives. It goes 0, 1, 2, 3 at the ends of four dives, and the
      // fourth finds 3 < 3 false.
      if (PlayerStateNormal() && m_curCount < c_maxDashCount) {
        ++m_curCount;
        ResetDashData();
        m_Owner->StopCoroutine(m_waitNextDashCt);
        m_waitNextDashCt = m_Owner->StartCoroutine(WaitNextDash());
      } else {
        // Filling the count ends the state at once if the player can no longer be attacked,
        // however few dives were flown.
        m_curCount = c_maxDashCount;
      }
      m_moveComponent->ResetVelocityToZero();
      m_moveComponent->ResetFacingDir();
      FaceToPlayer();
    } else {
      m_moveComponent->SetVelocity(m_phaseTwoDir * c_moveVelocity);
    }
  }
}

// ---- the parried eye's dash ----------------------------------------------------------------------

Enemy_Normal_Monster_Eye_RandomDashState::Enemy_Normal_Monster_Eye_RandomDashState(FSM<S>* fsm, Eye* owner)
    : EnemyRunStateBase(fsm, owner, "dash"), m_eye(owner) {
  // The dash has no way back to hovering from here: when its time is up the eye goes on to
  // explode.
  AddStateChangeCondition([this] { return m_overFlg; }, S::DEAD);
}

// The flight direction is stored nowhere but in the eye's rotation. Anything that turns the
// transform during this state also changes its course.
vt::Vec2 Enemy_Normal_Monster_Eye_RandomDashState::Direction() const { return m_Owner->transform().right(); }

void Enemy_Normal_Monster_Eye_RandomDashState::SetDirection(vt::Vec2 d) { PointAlong(m_Owner, d.Normalized()); }

void Enemy_Normal_Monster_Eye_RandomDashState::OnEnter() {
  EnemyRunStateBase::OnEnter();
  m_Owner->WallBeDead();
  m_timer = 0;
  m_overFlg = false;
  m_eye->SetAttackGoActive(true);
  m_Owner->SetHurtStateActive(false);
  FaceRight(m_moveComponent);
  // Up, leaning the way the knight faces.
  const float a = vt::Random::Range(c_minDashAngle, c_maxDashAngle) * vt::kDeg2Rad;
  const float lean = PlayerScaleX() > 0 ? 1.0f : -1.0f;
  SetDirection({lean * std::sin(a), std::cos(a)});
  m_Owner->NoKnockFlg = true;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void Enemy_Normal_Monster_Eye_RandomDashState::OnExit() {
  EnemyRunStateBase::OnExit();
  m_Owner->NoKnockFlg = false;
  m_eye->SetAttackGoActive(false);
  m_moveComponent->ResetFacingDir();
}

// The first row whose edge is reached and headed for decides. The heading test keeps an eye still
// inside the margin after a bounce from being turned again. At a corner with only one axis heading
// out, the corner row fails and a single edge takes over.
vt::Vec2 Enemy_Normal_Monster_Eye_RandomDashState::EdgeBounce(vt::Vec2 p, vt::Vec2 d, vt::Vec2 min, vt::Vec2 max,
                                                              bool& bounced) {
  const float o = c_screenPosOffset;
  const bool top = p.y >= max.y - o, right = p.x >= max.x - o, bottom = p.y <= min.y + o, left = p.x <= min.x + o;
  struct Row { bool reached; bool heading; vt::Vec2 n; };
  // Corners first: their normals are deliberately not normalised.
  const Row rows[] = {
      {top && right, d.x > 0 && d.y > 0, {-1, -1}}, {bottom && left, d.x < 0 && d.y < 0, {1, 1}},
      {bottom && right, d.x > 0 && d.y < 0, {-1, 1}}, {top && left, d.x < 0 && d.y > 0, {1, -1}},
      {right, d.x > 0, {-1, 0}}, {left, d.x < 0, {1, 0}}, {top, d.y > 0, {0, -1}}, {bottom, d.y < 0, {0, 1}},
  };
  bounced = false;
  for (const Row& r : rows) {
    if (!r.reached || !r.heading) continue;
    bounced = true;
    // Mirrors d about the normal. (0.6, 0.8) at the right edge has a dot of -0.6 and becomes
    // (-0.6, 0.8). In the top right corner the dot is -1.4, giving (-2.2, -2.0), which normalises
    // to about (-0.74, -0.67).
    return (d - r.n * (2 * vt::Vec2::Dot(d, r.n))).Normalized();
  }
  return d;
}

// Only the sign of the dot with `n` matters, so `n` may have any length. Of two prey at the same
// distance the earlier in the list wins.
vt::Vec2 Enemy_Normal_Monster_Eye_RandomDashState::AimAtPrey(vt::Vec2 pos, vt::Vec2 reflected, vt::Vec2 n,
                                                             const std::vector<vt::Vec2>& prey) {
  const vt::Vec2* best = nullptr;
  float bestDist = 0;
  for (const vt::Vec2& p : prey) {
    const vt::Vec2 to = p - pos;
    const float dist = to.Length();
    // Behind the surface it bounced off, or right on top of it: no way to fly there.
    if (dist < 1e-4f || vt::Vec2::Dot(to, n) <= 0) continue;
    if (!best || dist < bestDist) {
      best = &p;
      bestDist = dist;
    }
  }
  return best ? (*best - pos).Normalized() : reflected.Normalized();
}

// Searches the whole scene, so it is called on a bounce and not on each update. The returned list
// is the member itself and is overwritten by the next call.
const std::vector<vt::Vec2>& Enemy_Normal_Monster_Eye_RandomDashState::Prey() {
  m_prey.clear();
  m_found.clear();
  m_Owner->scene().FindObjectsOfType(m_found);
  for (CharacterBase* c : m_found)
    if (c != m_Owner && !c->IsDead() && !c->FullyNoHurtFlg() && m_Owner->IsEnemyGroup(c)) m_prey.push_back(c->Position());
  return m_prey;
}

void Enemy_Normal_Monster_Eye_RandomDashState::LogicUpdate() {
  if (m_timer < c_randomDashDuration) {
    m_timer += vt::Time::deltaTime();
    if (m_timer >= c_randomDashDuration) m_overFlg = true;
  }
  if (!m_overFlg) {
    vt::Vec2 d = Direction();
    // A wall takes precedence: when one is hit, the screen edges aren't tested in that update.
    const vt::RaycastHit2D hit = m_collCheckComponent ? m_collCheckComponent->IsWallRight() : vt::RaycastHit2D{};
    if (hit) {
      d = d - hit.normal * (2 * vt::Vec2::Dot(d, hit.normal));
      SetDirection(AimAtPrey(m_moveComponent->Pos(), d, hit.normal, Prey()));
      Shake(m_Owner, E_FeedbackSlot::Dive);
    } else {
      bool bounced = false;
      // Its top edge is the fight's, under the HUD's band.
      const vt::Vec3 min = ScreenPosUtil::GetScreenWorldMinPos(), max = ScreenPosUtil::GetFightWorldMaxPos();
      const vt::Vec2 in = d;
      d = EdgeBounce(m_moveComponent->Pos(), d, {min.x, min.y}, {max.x, max.y}, bounced);
      if (bounced) {
        // The edge's normal is where the reflection turned the direction.
        SetDirection(AimAtPrey(m_moveComponent->Pos(), d, d - in, Prey()));
        Shake(m_Owner, E_FeedbackSlot::Dive);
        HitWallSound(m_Owner);
      }
    }
  }
  // The velocity is written on each update from the current rotation, so a new direction set above
  // takes effect at once. This also goes on after the time is up, until the FSM changes state.
  m_moveComponent->SetVelocity(Direction() * c_moveVelocity);
}

// ---- hurt and stun -------------------------------------------------------------------------------

Enemy_Normal_Monster_Eye_HurtState::Enemy_Normal_Monster_Eye_HurtState(FSM<S>* fsm, Eye* owner)
    : EnemyTimedHurtState(fsm, owner, c_maxHurtDuration, true) {
  // Hurt goes to the run state and not to idle, because the run state restores the height if the
  // blow moved the eye off it.
  AddStateChangeCondition([this] { return HurtOver(); }, S::RUN);
}

void Enemy_Normal_Monster_Eye_HurtState::LogicUpdate() {
  EnemyTimedHurtState::LogicUpdate();
  GrowCheck(EyeOf(m_Owner));
}

Enemy_Normal_Monster_Eye_StunState::Enemy_Normal_Monster_Eye_StunState(FSM<S>* fsm, Eye* owner)
    : EnemyTimedStunState(fsm, owner, c_minStunTime) {
  // A stun can catch the eye high up in a dive. The run state then brings it back down to cruising
  // height.
  AddStateChangeCondition([this] { return StunOver(); }, S::RUN);
}

void Enemy_Normal_Monster_Eye_StunState::OnEnter() {
  EnemyTimedStunState::OnEnter();
  // A stun in the middle of a dive must not carry the dive's speed on: the eye floats.
  m_moveComponent->ResetVelocityToZero();
}

void Enemy_Normal_Monster_Eye_StunState::LogicUpdate() {
  EnemyTimedStunState::LogicUpdate();
  GrowCheck(EyeOf(m_Owner));
}

// ---- the explosion -------------------------------------------------------------------------------

Enemy_Normal_Monster_Eye_DeadState::Enemy_Normal_Monster_Eye_DeadState(FSM<S>* fsm, Eye* owner)
    : EnemyDeadState(fsm, owner, false), m_eye(owner) {}

void Enemy_Normal_Monster_Eye_DeadState::OnEnter() {
  EnemyDeadState::OnEnter();
  // Noted on entry for the end of the animation, where it decides who gets the kill.
  m_fromRandomDash = m_FSM->PreviousStateId() == S::RANDOM_DASH;
  if (vt::Rigidbody2D* rig = m_moveComponent->Rig()) {
    // With more gravity and no constraints the body drops and may tumble, where the living eye
    // hovers.
    rig->SetGravityScale(c_deadGravityScale);
    rig->SetConstraints(vt::RigidbodyConstraints2D::None);
  }
  m_moveComponent->ResetVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void Enemy_Normal_Monster_Eye_DeadState::OnExit() {
  EnemyDeadState::OnExit();
  // Repeats the cleanup of the end trigger, so a death left before that trigger doesn't keep the
  // blast's radius or contact attack.
  m_eye->SetAttackGoActive(false);
  m_eye->SetBlastRadius(false);
}

void Enemy_Normal_Monster_Eye_DeadState::AnimationTriggerAction(const std::string& arg) {
  EnemyDeadState::AnimationTriggerAction(arg);
  if (arg == c_startDeadTriggerAction) {
    // The radius grows before the attack object is switched on and shrinks after it is switched
    // off, so the contact is active at blast size only.
    m_eye->SetBlastRadius(true);
    m_eye->SetAttackGoActive(true);
    if (m_audioComponent) m_audioComponent->PlaySound("eye_boom", 1);
  } else if (arg == c_endDeadTriggerAction) {
    m_eye->SetAttackGoActive(false);
    m_eye->SetBlastRadius(false);
  }
}

void Enemy_Normal_Monster_Eye_DeadState::AnimationExitTriggerAction(const std::string& arg) {
  if (CanDead()) {
    // The callback is moved into a local and the member emptied before it runs. It therefore runs
    // once even if the trigger comes again, and it may set or clear the member itself without
    // destroying the function being executed.
    if (auto children = std::move(DeadAnimExitAction)) {
      DeadAnimExitAction = nullptr;
      children();
    }
    // A parried eye's own death is the knight's kill.
    if (m_fromRandomDash) Eye::CreditPlayerKill(m_Owner);
    // Cleared so that a second trigger can't credit the same kill twice.
    m_fromRandomDash = false;
  }
  EnemyDeadState::AnimationExitTriggerAction(arg);
}
