/*
 * Carries the shared life of a fighter: start-up, health, guard and parry, knockback, poise, power
 * and the effects that go with them. Init gathers the components and the state machine once; after
 * that, animation events from the render component are handed to whichever state is current. A
 * blow arrives as separate calls to Hurt, KnockBack and ReducePoise, which share a set of
 * protection flags and turn it away while one is up. Update counts the timers and then runs the
 * state machine. Death locks that machine and InitData unlocks it, so Revive and ResetCharacter
 * both go through there.
 */
#include "game/Character/CharacterBase.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Haptics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/Feedback.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Systems/ParticleEffect.h"
#include "game/Systems/Shadow.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/PoolMgr.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/AudioMgr.h"
#include "game/Systems/CameraMgr.h"
#include "game/Systems/PostProcessEffectMgr.h"
#include "game/Systems/TimeMgr.h"

// ---- life cycle --------------------------------------------------------------------------------

void CharacterBase::CharacterDataInit() {
  // The fighter works on its own copy of the stats, so what play changes, such as the maximum
  // raised by AddMaxHp, is undone the next time the copy is taken.
  if (m_characterData) RunTimeBasicData = m_characterData->basicData.Clone();
}

// The order matters: InitData fills health and poise from the copied stats, and InitComponent
// creates the state machine before InitState and ToStartState run. A second call returns at once.
void CharacterBase::Init() {
  if (m_isInit) return;
  CharacterDataInit();
  InitData();
  InitComponent();
  InitState();
  // The handlers capture this, so their subscriptions are kept in members for OnDestroy to drop.
  if (m_renderComponent) {
    m_enterSub = m_renderComponent->OnAnimationEnterTriggerEvent.Subscribe([this](const std::string& a) { ForwardEnter(a); });
    m_triggerSub = m_renderComponent->OnAnimationTriggerEvent.Subscribe([this](const std::string& a) { ForwardTrigger(a); });
    m_exitSub = m_renderComponent->OnAnimationExitTriggerEvent.Subscribe([this](const std::string& a) { ForwardExit(a); });
  }
  ToStartState();
  m_isInit = true;
}

// Takes the stats afresh, unlike Revive, so a raised maximum is lost here. It enters no state
// itself: after InitData has cleared the current one, the caller has to choose the next.
void CharacterBase::ResetCharacter() {
  CharacterDataInit();
  InitData();
}

// Components may be missing: the pointers are tested before use here and in the methods below. The
// state machine starts out empty.
void CharacterBase::InitComponent() {
  vt::GameObject& go = gameObject();
  m_rig = go.GetComponent<vt::Rigidbody2D>();
  auto* sprite = go.GetComponent<vt::SpriteRenderer>();
  auto* anim = go.GetComponent<vt::Animator>();
  auto* body = go.GetComponent<vt::Collider2D>();
  m_moveComponent = go.GetComponent<MoveComponent>();
  m_collCheckComponent = go.GetComponent<CollisionCheckComponent>();
  m_renderComponent = go.GetComponent<RenderComponent>();
  m_audioComponent = go.GetComponent<AudioComponent>();
  m_damageableGo = go.FindChild("Damageable");
  if (m_moveComponent) m_moveComponent->Init(m_rig, &transform());
  if (m_collCheckComponent) m_collCheckComponent->Init(&transform(), body);
  if (m_renderComponent) m_renderComponent->Init(sprite, anim);
  m_fsm = std::make_unique<FSM<E_CharacterState>>();
}

// Runs before InitComponent during Init, so the state machine and move component may still be null
// and their blocks are skipped. On a reset or a revival both blocks do their work.
void CharacterBase::InitData() {
  CurCharacterActionState = E_CharacterActionState::Normal;
  m_knockBackTimer = {};
  m_holdParrySucTimer = {};
  m_startPowerReduceCoroutine = {};
  AttackTriggerFlg = false;
  EnableAttackTrigger = true;
  m_isDead = false;
  m_startPowerReduceFlg = false;
  m_knockBackFlg = false;
  m_holdParrySucFlg = false;
  ParrySucFlg = false;
  PerfectDashSucFlg = false;
  m_fullyNoHurtFlg = false;
  NoKnockFlg = false;
  m_tempProtectFormHurtFlg = false;
  m_curKnockBackAngle = {0, 0};
  m_curHP = RunTimeBasicData.maxHp;
  m_curPoise = RunTimeBasicData.maxPoise;
  m_curPower = 0;
  m_hurtTimer = 0;
  m_startPowerReduceTimer = 0;
  // Lifts the lock that Dead puts on state changes; without this a revived fighter could not leave
  // DEAD.
  if (m_fsm) {
    m_fsm->StopChangeState = false;
    m_fsm->ClearCurState();
  }
  if (m_moveComponent) {
    // A knockback cut short leaves velocity locked, so it is opened before the speed is zeroed.
    // Tweens are killed under both keys, the move component and the rigidbody, or one still
    // running could go on moving the reset body.
    m_moveComponent->CanSetVelocity = true;
    m_moveComponent->ResetVelocityToZero();
    vt::Tweens().KillAll(m_moveComponent);
    if (m_rig) vt::Tweens().KillAll(m_rig);
  }
  OnUpdateHpEvent(m_curHP, RunTimeBasicData.maxHp);
  OnUpdatePowerEvent(m_curPower, RunTimeBasicData.maxPower);
}

// The state machine runs last, so a state already sees this frame's results: a knockback that has
// just ended has given velocity back before the state tries to walk.
void CharacterBase::Update() {
  if (m_tempProtectFormHurtFlg) {
    m_hurtTimer += vt::Time::deltaTime();
    if (m_hurtTimer >= NotHurtDuration()) ResetTempProtectFromHurtTimer();
  }
  UpdateKnockBack();
  UpdatePower();
  UpdatePoise();
  if (m_fsm) m_fsm->Update();
}

void CharacterBase::FixedUpdate() {
  if (m_fsm) m_fsm->FixedUpdate();
}

// Coroutines, states and event handlers can all reach back into this object, so all three are let
// go before it disappears.
void CharacterBase::OnDestroy() {
  StopAllCoroutines();
  if (m_fsm) m_fsm->Clear();
  m_enterSub.Reset();
  m_triggerSub.Reset();
  m_exitSub.Reset();
}

// The current state is tested because InitData clears it, and an animation event may arrive before
// the next one is entered.
void CharacterBase::ForwardEnter(const std::string& arg) {
  if (m_fsm && m_fsm->CurrentState()) m_fsm->CurrentState()->AnimationEnterTriggerAction(arg);
}
void CharacterBase::ForwardTrigger(const std::string& arg) {
  if (m_fsm && m_fsm->CurrentState()) m_fsm->CurrentState()->AnimationTriggerAction(arg);
}
void CharacterBase::ForwardExit(const std::string& arg) {
  if (m_fsm && m_fsm->CurrentState()) m_fsm->CurrentState()->AnimationExitTriggerAction(arg);
}

// ---- geometry ----------------------------------------------------------------------------------

int CharacterBase::FacingDir() const { return m_moveComponent ? m_moveComponent->FacingDir : 1; }
vt::Vec2 CharacterBase::Position() const { return transform().position().xy(); }

vt::ImpulseSource* CharacterBase::ImpulseSource() {
  if (!m_impulseSource) m_impulseSource = gameObject().GetComponent<vt::ImpulseSource>();
  return m_impulseSource.Get();
}

// The collider is looked up on first use and kept. Without one the result is an empty rectangle at
// the fighter's position, so GetHitCenterPos still gives a usable point for effects.
vt::Rect CharacterBase::GetDamageRect() {
  if (!m_damageCol)
    if (vt::GameObject* d = m_damageableGo.Get()) m_damageCol = d->GetComponent<vt::Collider2D>();
  vt::Collider2D* c = m_damageCol.Get();
  return c ? c->bounds() : vt::Rect(Position().x, Position().y, 0, 0);
}

vt::Vec2 CharacterBase::GetHitCenterPos() { return GetDamageRect().center(); }

// The offset is written for a fighter facing right and mirrored by the facing: an offset of (1.5,
// 1) lands 1.5 to the left when the facing is -1.
vt::Vec2 CharacterBase::GetParryAndShieldSucShieldPos() const {
  vt::Vec2 o = ParryAndShiledSucPosOffset();
  vt::Vec2 p = Position();
  return {p.x + o.x * static_cast<float>(FacingDir()), p.y + o.y};
}

bool CharacterBase::IsEnemyGroup(const CharacterBase* other) const {
  return other && EnemyGroup().count(other->Group()) != 0;
}

void CharacterBase::SetHurtStateActive(bool value) {
  if (value && m_isDead) return;  // leaving a stun or a dash while dying must not expose the body
  // Hurt does not test this flag, so a direct call to Hurt still wounds while it is up.
  m_fullyNoHurtFlg = !value;
}

// ---- health ------------------------------------------------------------------------------------

bool CharacterBase::Hurt(bool& isDead, float damage, bool isShieldSuc) {
  isDead = false;
  // Returns whether the blow counted as a wound, which is not the same as whether health was lost;
  // death is reported through isDead.
  if (m_curHP <= 0 || m_isDead) return false;
  if (damage <= 0 || m_tempProtectFormHurtFlg || m_holdParrySucFlg || ParrySucFlg || PerfectDashSucFlg) {
    // A guard that meets a blow answers it with the block's feedback even when the blow does
    // nothing else (all of it absorbed, or still protected after a wound); a parry or a clash
    // has its own. Nothing of a hurt happens, and a character without a guard never enters one.
    if (isShieldSuc && !ParrySucFlg && !m_holdParrySucFlg && m_fsm && m_fsm->ContainsState(E_CharacterState::SHIELD))
      HurtAction(true);
    return false;
  }
  // The clamp makes a killing blow land on exactly zero, which the equality test further down
  // relies on: 20 health minus 30 damage gives 0, not -10.
  m_curHP = std::clamp(m_curHP - damage, 0.0f, RunTimeBasicData.maxHp);
  OnUpdateHpEvent(m_curHP, RunTimeBasicData.maxHp);
  HurtAction(isShieldSuc);
  bool counted = false;
  // A blow at or below the threshold still costs health and can kill, but it raises no hurt effect
  // or event and returns false.
  if (damage > MinNotHurtTriggerDamage()) {
    CreateHurtEffect(GetHitCenterPos(), isShieldSuc);
    OnHurtEvent(true);
    // Read after HurtAction, so this catches a fighter still in its melee attack after the
    // reaction, for example because that state is listed as one that does not give way to HURT.
    // Its attack trigger is switched off.
    E_CharacterState s = CurrentStateId();
    if (s == E_CharacterState::ATTACK_MELEE || s == E_CharacterState::ATTACK_MELEE_DERIVATIVE) EnableAttackTrigger = false;
    counted = true;
  }
  if (EventLog::Enabled())
    EventLog::Record("hurt", {{"target", gameObject().name()}, {"damage", static_cast<double>(damage)},
                              {"shielded", isShieldSuc}, {"counted", counted}, {"hp", static_cast<double>(m_curHP)}});
  // Dead comes after the hurt reaction, so DEAD is the last state entered and replaces HURT.
  if (m_curHP == 0) {
    isDead = true;
    Dead();
  }
  return counted;
}

void CharacterBase::HurtAction(bool isShieldSuc) {
  if (!m_fsm) return;
  // States in this set skip the reaction, both the flinch and the block feedback; the health is
  // already gone by now.
  if (CharacterDontEnterHurtStateHs().count(CurrentStateId())) return;
  if (m_fsm->ContainsState(E_CharacterState::SHIELD) && isShieldSuc) {
    // The feedback comes from the first shield entry, whichever arc caught the blow. A blocked
    // blow does not change the state here, so the guard stays up.
    if (const ShieldData* s = ShieldAt(0))
      PlayFeedback(Feedback()
                       .Shake(&s->shieldCameraShakeData)
                       .BulletTime(&s->shieldBulletTimeData)
                       .Flash(&s->shieldChromaticAberrationEffectData));
    ShieldSuc();
  } else if (m_fsm->ContainsState(E_CharacterState::HURT)) {
    m_fsm->ChangeState(E_CharacterState::HURT);
  }
}

void CharacterBase::ShieldSuc() {
  if (m_audioComponent) m_audioComponent->PlaySound("hitshield", 1);
}

void CharacterBase::CreateHurtEffect(vt::Vec2 pos, bool) { CreateParticleEffect(EffectAt(0), pos); }
void CharacterBase::CreateDeadEffect(vt::Vec2 pos) { CreateParticleEffect(EffectAt(1), pos); }

// Opens the spell of protection after a wound, which Update closes once NotHurtDuration has
// passed. Hurt does not open it itself. Calling this again restarts the count.
void CharacterBase::BeAttackOver() {
  m_tempProtectFormHurtFlg = true;
  m_hurtTimer = 0;
}

void CharacterBase::ResetTempProtectFromHurtTimer() {
  m_tempProtectFormHurtFlg = false;
  m_hurtTimer = 0;
}

void CharacterBase::AddCurHp(float value) {
  if (m_isDead) return;  // no healing a corpse
  m_curHP = std::clamp(m_curHP + value, 0.0f, RunTimeBasicData.maxHp);
  OnUpdateHpEvent(m_curHP, RunTimeBasicData.maxHp);
  OnHurtEvent(false);
}

// Raises current health by the same amount: 60 of 100 plus 20 becomes 80 of 120. On a dead fighter
// the maximum grows but health stays at zero.
void CharacterBase::AddMaxHp(float value) {
  RunTimeBasicData.maxHp += value;
  AddCurHp(value);
}

bool CharacterBase::Dead() {
  // A second call returns false, so the death event, effect and sound are not repeated.
  if (m_isDead) return false;
  m_curHP = 0;
  OnUpdateHpEvent(0, RunTimeBasicData.maxHp);
  // Set before the state change, so exit code of the state being left is refused if it calls
  // AddCurHp, ReducePoise or SetHurtStateActive(true).
  m_isDead = true;
  if (m_fsm && m_fsm->ContainsState(E_CharacterState::DEAD) && CurrentStateId() != E_CharacterState::DEAD) {
    m_fullyNoHurtFlg = true;
    m_fsm->ChangeState(E_CharacterState::DEAD);
    m_fullyNoHurtFlg = true;  // the state left (a stun, a dash) may have cleared it on its way out
    // The lock goes on after DEAD is entered, since it would otherwise hold back that change too.
    // A fighter without a DEAD state skips this block but still counts as dead.
    m_fsm->StopChangeState = true;
    CreateDeadEffect(GetHitCenterPos());
  }
  if (EventLog::Enabled()) EventLog::Record("dead", {{"who", gameObject().name()}});
  PlayEnemyDeadSound();
  return true;
}

void CharacterBase::PlayEnemyDeadSound() {
  if (AudioComponent* m = AudioMgr::Instance()->MusicPlayer()) m->PlaySound("enemy_dead", 1);
}

// Keeps the current stats, so a maximum raised during play survives and health refills to it.
// InitData has to come before ToReviveState, because it clears the state and lifts the lock. The
// closing BeAttackOver gives the revived fighter a moment of protection.
void CharacterBase::Revive() {
  if (!m_isDead) return;
  InitData();
  ToReviveState();
  OnReviveEvent();
  OnHurtEvent(false);
  BeAttackOver();
}

void CharacterBase::CreateParticleEffect(const EffectArgs* args, vt::Vec2 hitPos) {
  if (!args) return;
  PoolMgr* pools = PoolMgr::Instance();
  if (!pools) return;
  if (ParticleEffect* fx = pools->GetParticleEffect(args->effectType)) fx->Init(*args, {hitPos, 0});
}

void CharacterBase::PlayFeedback(const Feedback& f) {
  if (f.shake()) CameraMgr::Instance()->CameraShakeFromProfile(ImpulseSource(), f.shake());
  if (f.closeUp()) CloseUp();
  if (f.bulletTime()) TimeMgr::Instance()->OpenBulletTime(f.bulletTime());
  // A focus without a flash still takes this path, because the effect call carries the step that
  // switches depth of field off again.
  if (f.flash() || f.focus() || f.afterFlash()) {
    PostProcessEffectMgr* pp = PostProcessEffectMgr::Instance();
    const bool focus = f.focus();
    if (focus) pp->SetDepthOfFieldActive(true);
    // The focus ends first, then the caller's step: a plain function ahead of it, no wrapping.
    void (*endFocus)() = [] { PostProcessEffectMgr::Instance()->SetDepthOfFieldActive(false); };
    pp->OpenChromaticAberrationEffect(f.flash(), f.afterFlash(), focus ? endFocus : nullptr);
  }
  if (f.afterImage()) CreateShadow(f.afterImage(), f.afterImageScale());
  if (f.spark()) CreateParticleEffect(f.spark(), f.sparkAt());
  if (m_audioComponent)
    for (size_t i = 0; i < f.soundCount(); ++i)
      if (f.sound(i)) m_audioComponent->PlaySound(f.sound(i), 1);
  if (f.haptic()) vt::Haptics::PlayPreset(*f.haptic());
}

void CharacterBase::CreateShadow(const ShadowArgs* args, float scale) {
  if (!args || !m_renderComponent || !m_renderComponent->Render()) return;
  PoolMgr* pools = PoolMgr::Instance();
  Shadow* s = pools ? pools->GetShadow() : nullptr;
  if (!s) return;
  vt::Vec3 world = transform().lossyScale();
  // The sign of the scale is dropped because the facing is passed to the shadow separately.
  vt::Vec3 size{std::fabs(world.x) * scale, std::fabs(world.y) * scale, 1};
  s->Init(*args, m_renderComponent->Render(), transform().position(), FacingDir(), transform().rotation(), size);
}

// ---- guarding and parry -----------------------------------------------------------------------

float CharacterBase::AngleFromFacingDirection(const vt::Transform& receiver, const vt::Transform& source, int facing) {
  vt::Vec2 forward{static_cast<float>(facing), 0};
  vt::Vec2 d = source.position().xy() - receiver.position().xy();
  float a = 0;
  // Two bodies at the same spot have no direction between them, so the angle stays 0 and the
  // source counts as straight ahead.
  if (forward.SqrLength() * d.SqrLength() >= 1e-15f) {
    float c = vt::Vec2::Dot(forward, d) / std::sqrt(forward.SqrLength() * d.SqrLength());
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    a = std::acos(std::clamp(c, -1.0f, 1.0f)) * vt::kRad2Deg;
  }
  // The cross product tells above from below, and multiplying by the facing makes above positive
  // on both sides. Facing -1 with the source at (-1, 1), the angle is 45, the cross product is -1,
  // and -1 * 45 * -1 gives 45, the same as for a source at (1, 1) when facing right.
  float s = forward.x * d.y - forward.y * d.x >= 0 ? 1.0f : -1.0f;
  return s * a * static_cast<float>(facing);
}

// A fighter can be parried unless its stats forbid it; anything else only if it is on the Bullet
// layer.
bool CharacterBase::IsParrySuc(vt::GameObject* target) {
  if (!target) return false;
  if (auto* c = target->GetComponent<CharacterBase>()) return !c->RunTimeBasicData.cantBeParryed;
  return target->layer() == vt::Layers::NameToLayer("Bullet");
}

// Returns true when the source lies inside a guard arc. parrySuc can be true only together with
// that result, and data then points into the character data, not at a copy.
bool CharacterBase::IsShieldSuc(const ShieldData*& data, bool& parrySuc, vt::GameObject* source, bool isCantBeParry) const {
  parrySuc = false;
  data = nullptr;
  const auto st = CurCharacterActionState;
  if (st != E_CharacterActionState::Shield && st != E_CharacterActionState::Parry && st != E_CharacterActionState::ParryBash)
    return false;
  if (!m_characterData || m_characterData->shieldData.empty() || !source) return false;
  const float angle = AngleFromFacingDirection(transform(), source->transform(), FacingDir());
  // The first matching arc wins, so the order of the entries decides where arcs overlap.
  for (const ShieldData& arc : m_characterData->shieldData) {
    if (!arc.IsAngleBetween(angle)) continue;
    data = &arc;
    if ((st == E_CharacterActionState::Parry || st == E_CharacterActionState::ParryBash) && !isCantBeParry && IsParrySuc(source))
      parrySuc = true;
    return true;
  }
  return false;
}

// The attack ratio is a percentage added on top: 20 attack with a ratio of 50 gives 30 before
// defence. Returns whether the blow counted, then whether it killed. Poise goes last, and
// ReducePoise ignores a fighter the blow has just killed.
std::pair<bool, bool> CharacterBase::BeParryed(vt::Vec2 angle, float strength, int facing, float maxTime, float atk,
                                               float attackRatio, float poiseDamage, CharacterBase*) {
  KnockBack(angle, strength, facing, maxTime);
  bool dead = false;
  bool hurt = Hurt(dead, BasicData::GetDamageValue(atk * (1 + attackRatio / 100), RunTimeBasicData.def), false);
  ReducePoise(poiseDamage);
  CreateBeParryedShadow();
  return {hurt, dead};
}

void CharacterBase::CreateBeParryedShadow() { CreateShadow(ShadowAt(0), 1.05f); }

void CharacterBase::ParrySuc(bool, bool, CharacterBase*) {
  OnParryEvent(vt::Vec3(GetParryAndShieldSucShieldPos(), 0));
}

vt::Routine CharacterBase::HoldParryTimer(float seconds) {
  co_await vt::WaitSeconds(seconds);
  m_holdParrySucFlg = false;
  m_holdParrySucTimer = {};
}

vt::Vec2 CharacterBase::HoldParrySuc(vt::Vec2 pos) {
  m_holdParrySucFlg = true;
  // The earlier timer has to stop first, or it would lower the flag before the new hold has run
  // its time.
  StopCoroutine(m_holdParrySucTimer);
  m_holdParrySucTimer = StartCoroutine(HoldParryTimer(HoldParrySucDuration()));
  return pos;
}

// ---- knockback ---------------------------------------------------------------------------------

vt::Routine CharacterBase::KnockBackTimer(float seconds) {
  co_await vt::WaitSeconds(seconds);
  // UpdateKnockBack takes a timer that is no longer running as the end of the push.
  m_knockBackTimer = {};
}

void CharacterBase::KnockBack(vt::Vec2 angle, float strength, int facing, float maxTime) {
  if (m_tempProtectFormHurtFlg || m_holdParrySucFlg || ParrySucFlg || PerfectDashSucFlg || NoKnockFlg) return;
  const float dy = RunTimeBasicData.cantBeAddYKnockBackVelocity ? 0.0f : angle.y;
  // The floor on weight avoids a division by zero: strength 10 gives speed 5 at weight 2 and 100
  // at weight 0.
  const float speed = strength / std::max(RunTimeBasicData.weight, 0.1f);
  if (m_moveComponent) {
    // Opened first because an earlier knockback may still hold the lock, then closed so that
    // states cannot overwrite the push until UpdateKnockBack releases it.
    m_moveComponent->CanSetVelocity = true;
    m_moveComponent->SetVelocity(speed, {angle.x, dy}, facing);
    m_moveComponent->CanSetVelocity = false;
  }
  vt::Vec2 a{angle.x, dy};
  m_curKnockBackAngle = a.Length() < 0.00001f ? vt::Vec2{0, 0} : a.Normalized();
  m_knockBackFlg = true;
  StopCoroutine(m_knockBackTimer);
  m_knockBackTimer = StartCoroutine(KnockBackTimer(maxTime));
}

void CharacterBase::UpdateKnockBack() {
  if (!m_knockBackFlg) return;
  bool end = !IsCoroutineRunning(m_knockBackTimer);
  // A push at least as steep as it is long may end early on landing: an angle of (1, 2) can, while
  // (2, 1) waits for the timer. A zero angle also passes this test.
  if (!end && m_curKnockBackAngle.y >= m_curKnockBackAngle.x) {
    // A body just launched may still touch the ground, so it must have stopped rising before the
    // contact counts as a landing.
    const bool rising = m_moveComponent && m_moveComponent->GetYVelocity() > 0.01f;
    if (!rising && m_collCheckComponent && m_collCheckComponent->IsGrounded()) end = true;
  }
  if (!end) return;
  m_knockBackFlg = false;
  if (m_moveComponent) m_moveComponent->CanSetVelocity = true;
}

// ---- poise -------------------------------------------------------------------------------------

void CharacterBase::UpdatePoise() {
  // Poise does not recover while the fighter is flinching.
  if (!m_characterData || CurrentStateId() == E_CharacterState::HURT) return;
  if (m_curPoise <= RunTimeBasicData.maxPoise)
    m_curPoise = std::clamp(m_curPoise + vt::Time::deltaTime() * RunTimeBasicData.poiseRecoverSpeed, 0.0f,
                            RunTimeBasicData.maxPoise);
}

void CharacterBase::ReducePoise(float value) {
  if (m_tempProtectFormHurtFlg || m_holdParrySucFlg || ParrySucFlg || PerfectDashSucFlg || m_isDead) return;
  // Blows during a stun do not touch poise, so a stun cannot be prolonged by them.
  if (CurrentStateId() == E_CharacterState::STUN) return;
  m_curPoise = std::max(m_curPoise - value, 0.0f);
  if (m_curPoise <= 0) {
    PoiseZeroAction();
    // Refilled at once, so the next stun needs the whole amount again. With a maximum of 30 and no
    // recovery, two blows of 20 leave 10 and then 0, which stuns and returns poise to 30.
    m_curPoise = RunTimeBasicData.maxPoise;
  }
}

void CharacterBase::PoiseZeroAction() {
  if (m_fsm && m_fsm->ContainsState(E_CharacterState::STUN)) m_fsm->ChangeState(E_CharacterState::STUN);
}

// ---- power -------------------------------------------------------------------------------------

void CharacterBase::AddCurPower(float value) {
  m_curPower += value;
  const float maxPower = RunTimeBasicData.maxPower;
  // At full health, within a small tolerance, power is stored up to the maximum. A wounded fighter
  // turns a full bar into healing and keeps the rest: with a maximum of 100, 90 plus 25 leaves 15
  // and a heal, where a healthy one would stop at 100.
  if (std::fabs(RunTimeBasicData.maxHp - m_curHP) <= 0.1f) {
    m_curPower = std::clamp(m_curPower, 0.0f, maxPower);
  } else {
    // Without the test for a positive maximum, a fighter with no power bar would heal on any call
    // that leaves its power at zero or more.
    if (m_curPower >= maxPower && maxPower > 0) {
      AddCurHp(c_maxPowerRecoverHp);
      m_curPower -= maxPower;
    }
    m_curPower = std::max(m_curPower, 0.0f);
  }
  OnUpdatePowerEvent(m_curPower, maxPower);
}

void CharacterBase::ResetPower() {
  m_curPower = 0;
  OnUpdatePowerEvent(m_curPower, RunTimeBasicData.maxPower);
}

// Starts the wait before the drain over again and stops a drain already running.
void CharacterBase::ResetPowerReduceTimer() {
  m_startPowerReduceFlg = false;
  m_startPowerReduceTimer = 0;
  StopCoroutine(m_startPowerReduceCoroutine);
}

vt::Routine CharacterBase::PowerReduce() {
  while (m_startPowerReduceFlg && m_curPower > 0) {
    // The wait comes first, so the first loss falls a second after the drain begins.
    co_await vt::WaitSeconds(1);
    AddCurPower(-c_powerReduceSpeed);
  }
  m_startPowerReduceCoroutine = {};
}

void CharacterBase::UpdatePower() {
  // The flag stays up even after the drain has emptied the bar; the wait begins again once
  // ResetPowerReduceTimer or InitData lowers it.
  if (m_startPowerReduceFlg) return;
  m_startPowerReduceTimer += vt::Time::deltaTime();
  if (m_startPowerReduceTimer < c_powerReduceStartDuration) return;
  m_startPowerReduceTimer = 0;
  m_startPowerReduceFlg = true;
  StopCoroutine(m_startPowerReduceCoroutine);
  // The coroutine is started only on an active object; the flag is already up either way.
  if (gameObject().activeInHierarchy()) m_startPowerReduceCoroutine = StartCoroutine(PowerReduce());
}
