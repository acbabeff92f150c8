/*
 * Drives a creature that runs one way across the arena and can be emptied of its pickups on the
 * way. InitData spreads the pickup weights into a draw list and has to run before the first blow,
 * since an empty list makes the creature count as emptied. Hurt then draws through CreateProp when
 * a blow lands during stun. Run ends in Dead at the edge, hurt and stun go back to run when their
 * time is up, and the dead state hands the body to the effect and destroys the object.
 */
#include "game/Enemies/ThirdCharacterBase.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Character/MoveComponent.h"
#include "game/Foundation/EventLog.h"
#include "game/Foundation/MyDebug.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/AudioMgr.h"

const std::set<E_Gruop>& ThirdCharacterBase::EnemyGroup() const {
  static const std::set<E_Gruop> none;  // it attacks nobody
  return none;
}

const std::set<E_CharacterState>& ThirdCharacterBase::CharacterDontEnterHurtStateHs() const {
  static const std::set<E_CharacterState> s{E_CharacterState::STUN};
  return s;
}

void ThirdCharacterBase::InitData() {
  CharacterBase::InitData();
  // Each index goes in as many times as its weight, so weights 2 and 1 give 0, 0, 1 and the first
  // kind comes up two times in three. A weight of 0 or less adds nothing, so that kind is never
  // drawn. Clearing first keeps a second call from doubling the list.
  m_propRandomList.clear();
  for (size_t i = 0; i < m_propList.size(); ++i)
    for (int n = 0; n < m_propList[i].Probability; ++n) m_propRandomList.push_back(static_cast<int>(i));
  m_createPropIndexSet.clear();
  m_curCreatePropCount = 0;
  m_isCreatePropOver = false;
}

void ThirdCharacterBase::ToStartState() {
  if (m_fsm) m_fsm->StartState(E_CharacterState::RUN);
}

bool ThirdCharacterBase::Hurt(bool& isDead, float damage, bool isShieldSuc) {
  if (!CharacterBase::Hurt(isDead, damage, isShieldSuc)) return false;
  // The state is read after the base has handled the blow, so a creature that is no longer in STUN
  // by then drops nothing.
  if (CurrentStateId() == E_CharacterState::STUN) {
    CreateProp();
    // CreateProp sets this flag in the same call that drops the last pickup, so the blow that
    // empties the creature also starts the glow.
    if (m_isCreatePropOver) {
      StartNoHurtFlash();
      SetHurtStateActive(false);
    }
  }
  return true;
}

void ThirdCharacterBase::CreateProp() {
  if (m_isCreatePropOver || m_curCreatePropCount >= MaxCreatePropCount()) return;
  // Only the kinds not dropped yet take part, each as often as its weight: the draw always ends,
  // and a list with nothing left leaves the creature empty instead of drawing for ever.
  std::vector<int> left;
  // With the list 0, 0, 1 and kind 0 already dropped, only 1 is left; weights of the remaining
  // kinds keep their proportions.
  for (int index : m_propRandomList)
    if (!m_createPropIndexSet.count(index)) left.push_back(index);
  if (left.empty()) {
    MyDebug::LogDebugf("{}: nothing left to drop after {} pickups", gameObject().name(), m_curCreatePropCount);
    m_isCreatePropOver = true;
    return;
  }
  // The draw relies on an exclusive upper bound: with three entries it must give 0, 1 or 2 to stay
  // inside the vector.
  const int index = left[static_cast<size_t>(vt::Random::Range(0, static_cast<int>(left.size())))];
  m_createPropIndexSet.insert(index);
  const ThirdPropTemplate& t = m_propList[static_cast<size_t>(index)];
  const vt::Vec3 at{Position().x, Position().y, 0};
  // A kind without a factory makes no object but is still used up and counted.
  if (t.create) t.create(scene(), at);
  ++m_curCreatePropCount;
  if (m_curCreatePropCount >= MaxCreatePropCount()) m_isCreatePropOver = true;
  if (EventLog::Enabled())
    EventLog::Record("propDrop", {{"who", gameObject().name()}, {"prop", t.name}, {"count", m_curCreatePropCount},
                                  {"x", static_cast<double>(at.x)}});
  if (AudioMgr* audio = AudioMgr::Instance())
    if (AudioComponent* m = audio->MusicPlayer()) m->PlaySound("createprop", 1);
}

void ThirdCharacterBase::StartNoHurtFlash() {
  auto* r = gameObject().GetComponent<vt::SpriteRenderer>();
  // An active tween is left alone, so a repeated call cannot stack a second one on the same
  // colour.
  if (!r || m_noHurtTween.IsActive()) return;
  // The tween holds a reference it can test rather than a bare pointer, because its callbacks may
  // run after the renderer is gone.
  vt::ObjectRef<vt::SpriteRenderer> ref(r);
  auto get = [ref] { return ref ? ref->color() : vt::Color::White(); };
  auto set = [ref](vt::Color c) { if (ref) ref->SetColor(c); };
  // Loops without end, so OnDestroy has to kill it.
  m_noHurtTween = vt::Tweens().To(get, set, s_noHurtColor, c_noHurtDuration).SetEase(vt::Ease::Linear).SetLoops(-1, vt::LoopType::Yoyo);
}

void ThirdCharacterBase::OnDestroy() {
  if (m_noHurtTween.IsActive()) m_noHurtTween.Kill(false);
  CharacterBase::OnDestroy();
}

// ---- run ------------------------------------------------------------------------------------------

ThirdRunStateBase::ThirdRunStateBase(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner, float minSpeed, float maxSpeed,
                                     float mapHalfWidth)
    : CharacterStateBase(fsm, owner, "run"), m_speed(vt::Random::Range(minSpeed, maxSpeed)), m_mapHalfWidth(mapHalfWidth) {}

void ThirdRunStateBase::OnEnter() {
  CharacterStateBase::OnEnter();
  m_isMoveOver = false;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  if (m_turned) return;
  // Set before the checks below, so a missing knight or a gap of 0.5 or less also uses up the one
  // chance to turn. Later entries, after hurt or stun, keep the current direction.
  m_turned = true;
  // Once, on the way in: toward where the knight stands. It never turns again.
  vt::GameObject* knight = m_Owner->scene().FindWithTag("Player");
  if (!knight || !m_moveComponent) return;
  const float dx = knight->transform().position().x - m_Owner->Position().x;
  if (std::fabs(dx) <= 0.5f) return;
  const bool facing = std::fabs(dx) < 0.1f || (dx > 0) == (m_Owner->FacingDir() > 0);
  // For example, a knight 3 to the left (dx -3) of a creature facing right makes facing false, and
  // it flips.
  if (!facing) m_moveComponent->Flip();
}

void ThirdRunStateBase::LogicUpdate() {
  const float x = m_Owner->Position().x;
  const int f = m_Owner->FacingDir();
  // Only the edge ahead counts. With a half width of 44.5, a creature facing right at x -50 runs
  // on into the arena, while one at 44.5 is done.
  if ((f > 0 && x >= m_mapHalfWidth) || (f < 0 && x <= -m_mapHalfWidth)) {
    m_isMoveOver = true;
    m_Owner->Dead();
    return;
  }
  if (!m_Owner->KnockBackFlg() && !m_isMoveOver && m_moveComponent) Move();
}

// ---- hurt and stun --------------------------------------------------------------------------------

ThirdTimedStateBase::ThirdTimedStateBase(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner, std::string anim, float duration,
                                         bool stopAll, bool stunMark)
    : CharacterStateBase(fsm, owner, std::move(anim)), m_duration(duration), m_stopAll(stopAll), m_stunMark(stunMark) {
  // Only raises the wish to run on; LogicUpdate sets the flag once the timer reaches the duration.
  AddStateChangeCondition([this] { return m_isOver; }, E_CharacterState::RUN);
}

void ThirdTimedStateBase::OnEnter() {
  CharacterStateBase::OnEnter();
  // The same state object serves each entry, so the timer and flag must start afresh or a second
  // stun would end at once.
  m_timer = 0;
  m_isOver = false;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  if (m_moveComponent) {
    if (m_stopAll) m_moveComponent->ResetVelocityToZero();
    else m_moveComponent->ResetXVelocityToZero();
  }
  if (m_stunMark) m_Owner->OnStunEvent(true);
}

void ThirdTimedStateBase::OnExit() {
  CharacterStateBase::OnExit();
  // Lowered on exit rather than when the timer ends, so leaving early, as on death, clears the
  // mark too.
  if (m_stunMark) m_Owner->OnStunEvent(false);
}

void ThirdTimedStateBase::LogicUpdate() {
  m_timer += vt::Time::deltaTime();
  if (m_timer >= m_duration) m_isOver = true;
  // Skipped during knockback, which would otherwise lose its horizontal speed.
  if (!m_Owner->KnockBackFlg() && m_moveComponent) m_moveComponent->ResetXVelocityToZero();
}

// ---- dead -----------------------------------------------------------------------------------------

ThirdDeadState::ThirdDeadState(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner) : CharacterStateBase(fsm, owner, "") {}

void ThirdDeadState::OnEnter() {
  // No clip: the dissolve is the death.
  if (EventLog::Enabled()) EventLog::Record("state", {{"who", m_Owner->gameObject().name()}, {"state", "DEAD"}});
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  if (m_moveComponent) m_moveComponent->ResetVelocityToZero();
  // The cast holds because the constructor accepts only a ThirdCharacterBase as owner.
  auto* third = static_cast<ThirdCharacterBase*>(m_Owner);
  if (third->DisappearEffectPrefab)
    third->DisappearEffectPrefab(third->gameObject().GetComponent<vt::SpriteRenderer>(), &third->transform());
  if (third->DeadAction) {
    auto hand = third->DeadAction;  // the handler clears DeadAction, which owns this closure
    hand(third);
  }
  if (EventLog::Enabled()) EventLog::Record("thirdGone", {{"who", third->gameObject().name()}, {"x", static_cast<double>(third->Position().x)}});
  // Comes last because the effect, the handler and the log entry above still read the creature.
  third->scene().Destroy(&third->gameObject());
}

void ThirdDeadState::LogicUpdate() {
  if (!m_Owner->KnockBackFlg() && m_moveComponent) m_moveComponent->ResetVelocityToZero();
}
