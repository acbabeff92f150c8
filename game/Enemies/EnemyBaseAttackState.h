#pragma once
// The shared weapon swing of the enemies: one entry plays one step of the combo. The swing clip's
// "AttackActionTrigger" finds the victims once, watches for three physics steps how each reacts
// (guard, parry, dash, a meeting swing) and only then lands the blow. The combo step survives
// leaving the state for ContinueAttackTime seconds.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "game/Enemies/EnemyStateBase.h"

class EnemyBaseAttackState : public EnemyStateBase {
 public:
  static constexpr const char* c_attackActionTriggerName = "AttackActionTrigger";
  static constexpr const char* c_attackStartMoveTriggerName = "AttackMoveStartTrigger";
  static constexpr const char* c_attackStopMoveTriggerName = "AttackMoveStopTrigger";
  static constexpr int c_attackTriggerWindowSteps = 6;  // the swing can meet another this long
  static constexpr int c_observePasses = 3;
  static constexpr int c_maxTargets = 20;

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
  // The world rectangle of `attack` for an attacker at `pos` facing `facing`.
  static vt::Rect AttackRect(const AttackData& attack, vt::Vec2 pos, int facing);
  // A new life starts its combo afresh.
  void ResetData();
  int CurAttackIndex() const { return m_curAttackIndex; }
  bool IsLastComboStep() const { return m_curAttackIndex >= AttackMaxCount() - 1; }

 protected:
  int m_curAttackIndex = 0;

 private:
  // What one swing's resolution owns from its trigger on: a copy of its entry and step, its
  // victims, clash and dash sets and outcomes. The next combo step starting while it still runs
  // neither clears nor redirects it.
  struct Resolution {
    AttackData attack;
    int index = 0;
    std::vector<vt::ObjectRef<CharacterBase>> targets;
    std::set<CharacterBase*> holdSucOtherHs;
    std::set<CharacterBase*> perfectDashOtherHs;
    std::map<CharacterBase*, EnemyCharacterBase::BlowOutcome> checkCharacterDic;
  };

  vt::Routine AttackLogicRoutine(int index);
  vt::Routine ContinueTimer(float seconds);
  vt::Routine AttackTriggerWindow();
  void AttackLogic(Resolution& r);
  void ObservePass(Resolution& r);
  void Resolve(Resolution& r);

  vt::RoutineHandle m_continueTimer;
  vt::RoutineHandle m_attackTimer;
};
