/*
 * Implements the player's knight on top of KnightCharacterBase: it registers the states and
 * answers hits, blocks, parries, clashes, perfect dashes and death. The handlers for these gather
 * shake, bullet time, flash, sparks and haptics into one Feedback for PlayFeedback, and may also
 * raise events, add power or signal the tutorial. Two tweens carry the colour work, the sprite's
 * hurt blink and the shadow's tint, and both are killed when the knight is destroyed. While the
 * tutorial runs the rules change: death is refused and damage is given back.
 */
#include "game/Player/Knight_Girls.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Haptics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Character/Feedback.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/PoolMgr.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/CameraMgr.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/Systems/PostProcessEffectMgr.h"
#include "game/Systems/Screens.h"
#include "game/Systems/TimeMgr.h"
#include "game/Player/Knight_Girls_States.h"

namespace {
using Phase = NoviceGuideMgr::E_NoviceGuidePhase;
bool Tutorial(Phase p) { return NoviceGuideMgr::Instance()->InPhase(p); }
bool Guiding() { return NoviceGuideMgr::Instance()->IsNoviceGuiding(); }
}  // namespace

const std::set<E_CharacterState>& Knight_Girls::CharacterDontEnterHurtStateHs() const {
  static const std::set<E_CharacterState> s = {E_CharacterState::ATTACK_MELEE, E_CharacterState::STUN, E_CharacterState::DASH};
  return s;
}

const std::set<E_Gruop>& Knight_Girls::EnemyGroup() const {
  static const std::set<E_Gruop> s = {E_Gruop::HumanEnemy, E_Gruop::MonsterEnemy, E_Gruop::Third};
  return s;
}

void Knight_Girls::Init() {
  // Without this guard a second call would build another endless blink and lose the handle to the
  // first.
  if (m_isInit) return;
  KnightCharacterBase::Init();
  vt::SpriteRenderer* r = m_renderComponent ? m_renderComponent->Render() : nullptr;
  if (!r) return;
  // The tween's callbacks can run after the renderer is gone, so they hold a reference they can
  // test instead of the raw pointer.
  vt::ObjectRef<vt::SpriteRenderer> ref(r);
  // The hurt blink: built once, paused, restarted by every counted hit.
  m_seriousTween = vt::Tweens()
                       .To([ref] { return ref ? ref->color() : vt::Color{}; }, [ref](vt::Color c) { if (ref) ref->SetColor(c); },
                           s_seriousHurtColor, c_seriousDuration)
                       .SetEase(vt::Ease::Linear)
                       .SetLoops(-1, vt::LoopType::Yoyo)
                       .SetUpdate(true)
                       .SetAutoKill(false);
  m_seriousTween.Pause();
}

void Knight_Girls::InitComponent() {
  KnightCharacterBase::InitComponent();
  if (vt::GameObject* s = gameObject().FindChild("Shadow")) m_shadowRender = s->GetComponent<vt::SpriteRenderer>();
  // The child may be absent, so go through CameraTarget(), which turns a missing one into null.
  m_cameraTargetTf = gameObject().FindChild("CameraTarget");
}

void Knight_Girls::InitState() {
  // The pairing of id and class matters. Other methods fetch the attack, shield, dash and stun
  // states and cast them to these classes; with a different class the cast gives null and their
  // work is silently skipped.
  auto* f = m_fsm.get();
  f->AddState(E_CharacterState::IDLE, std::make_shared<Knight_Girls_IdleState>(f, this));
  f->AddState(E_CharacterState::RUN, std::make_shared<Knight_Girls_RunState>(f, this));
  f->AddState(E_CharacterState::ATTACK_MELEE, std::make_shared<Knight_Girls_AttackState>(f, this));
  f->AddState(E_CharacterState::SHIELD, std::make_shared<Knight_Girls_ShieldState>(f, this));
  f->AddState(E_CharacterState::DASH, std::make_shared<Knight_Girls_Dash>(f, this));
  f->AddState(E_CharacterState::INAIR, std::make_shared<Knight_Girls_InAirState>(f, this));
  f->AddState(E_CharacterState::LAND, std::make_shared<Knight_Girls_LandState>(f, this));
  f->AddState(E_CharacterState::STUN, std::make_shared<Knight_Girls_StunState>(f, this));
  f->AddState(E_CharacterState::HURT, std::make_shared<Knight_Girls_HurtState>(f, this));
  f->AddState(E_CharacterState::DEAD, std::make_shared<Knight_Girls_DeadState>(f, this));
}

void Knight_Girls::ResetCharacter() {
  KnightCharacterBase::ResetCharacter();
  // A close-up may have left the target shifted, so a reset puts it back on the knight.
  if (vt::Transform* t = CameraTarget()) t->SetLocalPosition({0, 0, 0});
}

vt::Transform* Knight_Girls::CameraTarget() const {
  vt::GameObject* g = m_cameraTargetTf.Get();
  return g ? &g->transform() : nullptr;
}

// Both tests are needed: between hits the tween stays alive but paused.
bool Knight_Girls::IsBlinking() const { return m_seriousTween.IsActive() && m_seriousTween.IsPlaying(); }

void Knight_Girls::ResetTempProtectFromHurtTimer() {
  KnightCharacterBase::ResetTempProtectFromHurtTimer();
  if (m_seriousTween.IsActive()) m_seriousTween.Pause();
  // Pausing leaves the sprite at whatever colour the blink had reached, so white is restored by
  // hand, and only after the pause.
  if (m_renderComponent) m_renderComponent->SetColor({1, 1, 1, 1});
}

void Knight_Girls::BeAttackOver() {
  KnightCharacterBase::BeAttackOver();
  // m_isDead is read after the base call, so a knight that is dead by then does not start
  // blinking.
  if (!m_isDead && m_seriousTween.IsActive()) m_seriousTween.Restart();
}

void Knight_Girls::TintShadow(vt::Color to) {
  vt::SpriteRenderer* r = m_shadowRender.Get();
  if (!r) return;
  // Kill the old tint before starting the new one. Its OnKill snap puts the old target colour on
  // the renderer, and the new fade then starts from there; killed later, the snap would overwrite
  // the new fade.
  if (m_shadowTint.IsActive()) m_shadowTint.Kill(false);
  m_shadowTintTarget = to;
  vt::ObjectRef<vt::SpriteRenderer> ref(r);
  auto snap = [ref, to] { if (ref) ref->SetColor(to); };  // a finished or killed tint lands on its colour
  m_shadowTint = vt::Tweens()
                     .To([ref] { return ref ? ref->color() : vt::Color{}; }, [ref](vt::Color c) { if (ref) ref->SetColor(c); }, to,
                         c_durationScreenColor)
                     .SetEase(vt::Ease::Linear)
                     .SetUpdate(true)
                     .OnComplete(snap)
                     .OnKill(snap);
}

void Knight_Girls::BossFell(bool focus) {
  PlayFeedback(Feedback().BulletTime(BulletTimeFor(E_FeedbackSlot::BossKill)).Flash(AberrationFor(E_FeedbackSlot::BossKill), focus));
  // The mask event takes its length from the bullet time's end phase, so a slot without
  // bullet-time data raises none.
  if (const BulletTimeArgs* b = BulletTimeFor(E_FeedbackSlot::BossKill)) OnMaskEffectEvent(b->bulletTimeEndDuration, false);
}

bool Knight_Girls::Hurt(bool& isDead, float damage, bool isShieldSuc) {
  // The base decides whether the hit counts; the red tint, shake, bullet time, flash and haptic
  // follow only if it does.
  const bool counted = KnightCharacterBase::Hurt(isDead, damage, isShieldSuc);
  if (counted) {
    // The screen reddens now and clears when the flash is over.
    TintShadow(s_seriousHurtScreenColor);
    // The flash can outlast the knight, so the callback holds a reference and checks it before
    // restoring the black tint.
    vt::ObjectRef<Knight_Girls> self(this);
    PlayFeedback(Feedback()
                     .Shake(ShakeFor(E_FeedbackSlot::Hurt))
                     .BulletTime(BulletTimeFor(E_FeedbackSlot::Hurt))
                     .Flash(AberrationFor(E_FeedbackSlot::Hurt), true)
                     .AfterFlash([self] {
                       if (Knight_Girls* k = self.Get()) k->TintShadow({0, 0, 0, 1});
                     })
                     .Haptic(vt::HapticPreset::RigidImpact));
  }
  // A blow of 3 is followed by a heal of 3. This relies on Dead() refusing during the tutorial,
  // because AddCurHp does nothing once m_isDead is set.
  if (damage > 0 && Guiding()) AddCurHp(damage);  // the tutorial costs no health
  return counted;
}

void Knight_Girls::CreateHurtEffect(vt::Vec2 pos, bool) { CreateParticleEffect(EffectAt(4), pos); }

void Knight_Girls::AddCurHp(float value) {
  // A dead knight gets neither the health nor the heal sound.
  if (m_isDead) return;
  KnightCharacterBase::AddCurHp(value);
  if (m_audioComponent) m_audioComponent->PlaySound("heal", 1);
}

bool Knight_Girls::Dead() {
  // Returns before the base is called, so in the tutorial neither the base's death handling nor
  // the staging below takes place.
  if (Guiding()) return false;
  if (!KnightCharacterBase::Dead()) return false;
  Screens::Hide(E_Screen::Hud);
  PlayFeedback(Feedback()
                   .Shake(ShakeFor(E_FeedbackSlot::Death))
                   .BulletTime(BulletTimeFor(E_FeedbackSlot::Death))
                   .Flash(AberrationFor(E_FeedbackSlot::Death), true)
                   .Haptic(vt::HapticPreset::Warning));
  // The mask runs for twice the end phase, so an end duration of 0.5 gives 1. Its flag is true
  // here and false for a fallen boss.
  if (const BulletTimeArgs* b = BulletTimeFor(E_FeedbackSlot::Death)) OnMaskEffectEvent(2 * b->bulletTimeEndDuration, true);
  return true;
}

void Knight_Girls::ShieldSuc() {
  KnightCharacterBase::ShieldSuc();
  // A plain block gets a spark and a light haptic; the shake, bullet time and power gain are added
  // in ParrySuc.
  PlayFeedback(Feedback().Spark(EffectAt(3), GetParryAndShieldSucShieldPos()).Haptic(vt::HapticPreset::LightImpact));
  if (Tutorial(Phase::Shield)) NoviceGuideMgr::Instance()->OnShield();
  if (EventLog::Enabled()) EventLog::Record("block", {{"who", gameObject().name()}});
}

void Knight_Girls::CloseUp() {
  vt::Transform* t = CameraTarget();
  // Length times itself is the squared distance, so the offset is applied only when the target
  // lies within about 0.00001 of its origin. A target that is already shifted stays where it is.
  if (t && t->localPosition().Length() * t->localPosition().Length() < 1e-10f) t->SetLocalPosition(s_battleTweenCameraFollowTargetOffset);
  vt::ObjectRef<Knight_Girls> self(this);
  // The callback returns the target to its origin, which also lets the next close-up pass the test
  // above.
  CameraMgr::Instance()->PlayForwardOrReverseBattleTween(true, [self] {
    if (Knight_Girls* k = self.Get())
      if (vt::Transform* ct = k->CameraTarget()) ct->SetLocalPosition({0, 0, 0});
  });
}

void Knight_Girls::ParrySuc(bool, bool isDead, CharacterBase* attacker) {
  // Read once, before any state change, so the parry event, the spark and the success event share
  // one point.
  const vt::Vec2 shieldPos = GetParryAndShieldSucShieldPos();
  OnParryEvent(vt::Vec3(shieldPos, 0));
  if (isDead)
    if (auto* e = dynamic_cast<EnemyCharacterBase*>(attacker)) {
      // isDead speaks of the attacker, not the knight. An attacker that is null or not an enemy
      // fails the cast, so neither the boss effect nor the kill event follows.
      if (IsBoss(e->EnemyType())) BossFell(true);
      OnKillEvent(e);
    }
  // The knight may parry from another state, so SHIELD is entered before its ParrySuc is called.
  // If it is already current it is not entered again.
  if (CurrentStateId() != E_CharacterState::SHIELD) m_fsm->ChangeState(E_CharacterState::SHIELD);
  if (auto* shield = dynamic_cast<Knight_Girls_ShieldState*>(m_fsm->GetTargetStateById(E_CharacterState::SHIELD))) shield->ParrySuc();
  Feedback parry;
  // Without shield data the parry loses its shake, close-up, bullet time and flash but keeps the
  // after-image, spark, sounds and haptic added below.
  if (const ShieldData* s = ShieldAt(0))
    parry.Shake(&s->parryCameraShakeData)
        .CloseUp()
        .BulletTime(&s->parryBulletTimeData)
        .Flash(&s->parryChromaticAberrationEffectData, true);
  PlayFeedback(parry.AfterImage(ShadowAt(2), 1.5f)
                   .Spark(EffectAt(2), shieldPos)
                   .Sound("shieldparry")
                   .Sound("stun")
                   .Haptic(vt::HapticPreset::RigidImpact));
  OnParrySucEvent(vt::Vec3(shieldPos, 0));
  AddCurPower(c_parrySucAddPower);
  ResetPowerReduceTimer();
  if (Tutorial(Phase::Parry)) NoviceGuideMgr::Instance()->OnParrySuc();
  // A parry also counts as a block while the shield lesson is on.
  if (Tutorial(Phase::Shield)) NoviceGuideMgr::Instance()->OnShield();
  if (EventLog::Enabled()) EventLog::Record("parry", {{"who", gameObject().name()}, {"attacker", attacker ? attacker->gameObject().name() : ""}});
}

vt::Vec2 Knight_Girls::HoldParrySuc(vt::Vec2 pos) {
  KnightCharacterBase::HoldParrySuc(pos);
  // The clash point is half a unit ahead and half a unit up: pos (2, 1) becomes (2.5, 1.5) facing
  // right and (1.5, 1.5) facing left. The spark and both events use it, and it is returned in
  // place of the base's result.
  const vt::Vec2 p = pos + vt::Vec2{FacingDir() > 0 ? 0.5f : -0.5f, 0.5f};
  OnParryEvent(vt::Vec3(p, 0));
  PlayFeedback(Feedback()
                   .Shake(ShakeFor(E_FeedbackSlot::Clash))
                   .CloseUp()
                   .BulletTime(BulletTimeFor(E_FeedbackSlot::Clash))
                   .Flash(AberrationFor(E_FeedbackSlot::Clash), true)
                   .AfterImage(ShadowAt(2), 1.5f)
                   .Spark(EffectAt(1), p)
                   .Sound("holdparry")
                   .Haptic(vt::HapticPreset::RigidImpact));
  OnHoldParrySucEvent(vt::Vec3(p, 0));
  AddCurPower(c_holdParrySucAddPower);
  if (Tutorial(Phase::HoldParry)) NoviceGuideMgr::Instance()->OnHoldParrySuc();
  // A clash also counts as an attack while the attack lesson is on.
  if (Tutorial(Phase::Attack)) NoviceGuideMgr::Instance()->OnAttack();
  return p;
}

void Knight_Girls::PerfectDashSuc() {
  // Outside DASH the call does nothing at all: no feedback, power or event.
  if (CurrentStateId() != E_CharacterState::DASH) return;
  if (auto* dash = dynamic_cast<Knight_Girls_Dash*>(m_fsm->CurrentState())) dash->PerfectDash();
  PlayFeedback(Feedback()
                   .Shake(ShakeFor(E_FeedbackSlot::PerfectDash))
                   .CloseUp()
                   .BulletTime(BulletTimeFor(E_FeedbackSlot::PerfectDash))
                   .Flash(AberrationFor(E_FeedbackSlot::PerfectDash), true)
                   .Haptic(vt::HapticPreset::RigidImpact));
  AddCurPower(c_perfectDashSucAddPower);
  OnPerfectDashSucEvent(vt::Vec3(GetParryAndShieldSucShieldPos(), 0));
}

void Knight_Girls::CreateBeParryedShadow() { CreateShadow(ShadowAt(3), 1.2f); }

vt::Rect Knight_Girls::GetCurAttackDataRect() const {
  if (!m_fsm) return {0, 0, 0, 0};
  // Asks the registered attack state, not the current one, so there is an answer whatever the
  // knight is doing. With no state machine or attack state the result is a rectangle of zero size.
  auto* a = dynamic_cast<Knight_Girls_AttackState*>(m_fsm->GetTargetStateById(E_CharacterState::ATTACK_MELEE));
  return a ? a->GetCurAttackDataRect() : vt::Rect{0, 0, 0, 0};
}

void Knight_Girls::OnDestroy() {
  // The blink loops forever with auto-kill off, so it would not end by itself. Killing the shadow
  // tint runs its snap, which tests its renderer reference first.
  if (m_seriousTween.IsActive()) m_seriousTween.Kill(false);
  if (m_shadowTint.IsActive()) m_shadowTint.Kill(false);
  KnightCharacterBase::OnDestroy();
}
