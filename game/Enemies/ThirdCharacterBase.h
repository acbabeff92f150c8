#pragma once
// The treasure carriers: a neutral creature runs across the arena toward where the knight stood
// and off the far edge, never attacking. Stunned and then hit, it drops one of the pickups it
// carries per hit, never the same kind twice; once it has dropped them all it glows golden, takes
// no more blows and runs on until it leaves. It dissolves when it dies.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenHandle.h"
#include "game/Character/CharacterBase.h"
#include "game/Character/CharacterStateBase.h"
#include "game/Enemies/E_ThirdType.h"

namespace vt {
class SpriteRenderer;
class Transform;
}  // namespace vt

// One pickup a creature may drop: its weight in the draw and how to make one, flung from `at`.
struct ThirdPropTemplate {
  std::string name;
  int Probability = 1;
  std::function<vt::GameObject*(vt::Scene&, vt::Vec3 at)> create;
};

class ThirdCharacterBase : public CharacterBase {
 public:
  using DeadCallback = std::function<void(ThirdCharacterBase*)>;
  // Starts the dissolve of a dead creature from its sprite and transform (the effect outlives it).
  using DisappearFactory = std::function<void(vt::SpriteRenderer*, vt::Transform*)>;

  static constexpr vt::Color s_noHurtColor{251 / 255.0f, 210 / 255.0f, 106 / 255.0f, 1};
  static constexpr float c_noHurtDuration = 0.2f;

  // Set with the template.
  std::vector<ThirdPropTemplate> m_propList;
  DisappearFactory DisappearEffectPrefab;
  // Set by the spawner: takes the creature off its list of living creatures. Invoked on death.
  DeadCallback DeadAction;

  virtual int MaxCreatePropCount() const { return 1; }
  virtual E_ThirdType ThirdType() const = 0;

  E_Gruop Group() const override { return E_Gruop::Third; }
  const std::set<E_Gruop>& EnemyGroup() const override;
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  vt::Rect GetCurAttackDataRect() const override { return {0, 0, 0, 0}; }

  void InitData() override;
  void ToStartState() override;
  bool Hurt(bool& _isDead, float _damageValue, bool _isShieldSuc) override;
  void PlayEnemyDeadSound() override {}
  void CreateDeadEffect(vt::Vec2) override {}
  void OnDestroy() override;

  int CurCreatePropCount() const { return m_curCreatePropCount; }
  int PropsLeft() const { return m_isCreatePropOver ? 0 : MaxCreatePropCount() - m_curCreatePropCount; }
  bool IsCreatePropOver() const { return m_isCreatePropOver; }
  // Golden: emptied, flashing and beyond harm.
  bool IsGolden() const { return m_isCreatePropOver && m_fullyNoHurtFlg; }
  const std::vector<int>& PropRandomList() const { return m_propRandomList; }
  const std::set<int>& CreatePropIndexSet() const { return m_createPropIndexSet; }

 protected:
  // Drops one pickup, drawn by weight among the kinds this creature has not dropped yet.
  void CreateProp();
  void StartNoHurtFlash();

  std::vector<int> m_propRandomList;
  std::set<int> m_createPropIndexSet;
  int m_curCreatePropCount = 0;
  bool m_isCreatePropOver = false;
  vt::TweenHandle m_noHurtTween;
};

// The shared run: across the arena and off the far edge. Kinds give the speed range, the edge
// and how the velocity is set each frame.
class ThirdRunStateBase : public CharacterStateBase {
 public:
  ThirdRunStateBase(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner, float minSpeed, float maxSpeed, float mapHalfWidth);
  void FirstEnterInit() override {}
  void OnEnter() override;
  void LogicUpdate() override;
  float Speed() const { return m_speed; }
  bool MoveOver() const { return m_isMoveOver; }

 protected:
  virtual void Move() = 0;
  float m_speed;
  float m_mapHalfWidth;
  bool m_isMoveOver = false;
  bool m_turned = false;
};

// Hurt and stun: stand still (unless knocked back) for a while, then run on.
class ThirdTimedStateBase : public CharacterStateBase {
 public:
  ThirdTimedStateBase(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner, std::string anim, float duration, bool stopAll,
                      bool stunMark);
  void FirstEnterInit() override {}
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;

 protected:
  float m_duration;
  bool m_stopAll;   // stop both axes on entry (the flyer), else only the horizontal
  bool m_stunMark;  // raise the stun mark while in this state
  float m_timer = 0;
  bool m_isOver = false;
};

// Death: no clip; the body dissolves, the spawner forgets it and the object goes.
class ThirdDeadState : public CharacterStateBase {
 public:
  ThirdDeadState(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner);
  void FirstEnterInit() override {}
  void OnEnter() override;
  void LogicUpdate() override;
};
