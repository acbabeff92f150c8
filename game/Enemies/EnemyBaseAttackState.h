#pragma once
// The shared weapon swing of the enemies: one entry plays one step of the combo. The swing clip's
// "AttackActionTrigger" finds the victims once, watches for three physics steps how each reacts
// (guard, parry, dash, a meeting swing) and only then lands the blow. The combo step survives
// leaving the state for ContinueAttackTime seconds.
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "game/Character/HitResolution.h"
#include "game/Enemies/EnemyStateBase.h"

class EnemyBaseAttackState : public EnemyStateBase, private HitResolution::Side {
 public:
  static constexpr const char* c_attackActionTriggerName = "AttackActionTrigger";
  static constexpr const char* c_attackStartMoveTriggerName = "AttackMoveStartTrigger";
  static constexpr const char* c_attackStopMoveTriggerName = "AttackMoveStopTrigger";
  static constexpr int c_attackTriggerWindowSteps = 6;  // the swing can meet another this long

  EnemyBaseAttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string animName = "attack_melee");

  virtual int AttackMaxCount() const;
  virtual float ContinueAttackTime() const = 0;
  virtual vt::LayerMask TargetLayerMask() const = 0;
  virtual bool ContinueAttackCountDontOver() const { return m_curAttackIndex != 0; }
  virtual const AttackData* GetCurAttackData(int index) const;
  // Feedback of a swing, hit or miss: the entry's camera shake.
  virtual void CreateAttackEffect(const AttackData& data);
  virtual void EnterAction();
  virtual void ExitAction();

  void OnEnter() override;
  void OnExit() override;
  void PlayAnim(const std::string& _animName) override;
  void AnimationTriggerAction(const std::string& _arg) override;
  void FirstEnterInit() override {}

  // The world rectangle of the current step; empty without an entry.
  vt::Rect GetCurAttackDataRect() const;
  // A new life starts its combo afresh.
  void ResetData();
  int CurAttackIndex() const { return m_curAttackIndex; }
  bool IsLastComboStep() const { return m_curAttackIndex >= AttackMaxCount() - 1; }

 protected:
  int m_curAttackIndex = 0;

 private:
  // A blow on another enemy or a neutral creature (a boss's swing) sounds like a hit on flesh.
  void Landed(const AttackData& attack, const HitResolution::Landing& landing) override;

  // Each swing's HitResolution lives in its own routine, so the next combo step starting while
  // it still runs neither clears nor redirects it.
  vt::Routine AttackLogicRoutine(int index);
  vt::Routine ContinueTimer(float seconds);
  vt::Routine AttackTriggerWindow();

  vt::RoutineHandle m_continueTimer;
  vt::RoutineHandle m_attackTimer;
  std::string m_stepAnimName;
};
