#pragma once
// The base of every fighting character: its components, state machine, run-time statistics, the
// acceptance of damage, death and revival, guarding, parry, hold parry, knockback, poise and the
// power gauge, and the events the rest of the game listens to. Attacks act on a character only
// through this interface.
#include <memory>
#include <set>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Character/CharacterData.h"
#include "game/Character/CharacterEnums.h"
#include "game/Foundation/FSM.h"

namespace vt {
class Rigidbody2D;
class SpriteRenderer;
class Animator;
class Collider2D;
class ImpulseSource;
class GameObject;
}  // namespace vt
class MoveComponent;
class CollisionCheckComponent;
class Feedback;
class RenderComponent;
class AudioComponent;

class CharacterBase : public vt::Component {
 public:
  static constexpr float c_parrySucAddPower = 5;
  static constexpr float c_holdParrySucAddPower = 2.5f;
  static constexpr float c_perfectDashSucAddPower = 2.5f;
  static constexpr float c_powerReduceSpeed = 5;
  static constexpr float c_powerReduceStartDuration = 12;
  static constexpr float c_maxPowerRecoverHp = 40;

  vt::Event<> WallBeDead;
  vt::Event<bool> OnHurtEvent;
  vt::Event<vt::Vec3> OnParryEvent;
  vt::Event<bool> OnStunEvent;
  vt::Event<> OnReviveEvent;
  vt::Event<float, bool> OnMaskEffectEvent;
  vt::Event<float, float> OnUpdateHpEvent;
  vt::Event<float, float> OnUpdatePowerEvent;
  // This character felled the one given (a blow, a counter, a bolt sent back): the run scores the
  // knight's kills.
  vt::Event<CharacterBase*> OnKillEvent;

  // The kind's tuning asset, set when the object is assembled; never changed at run time.
  std::shared_ptr<const CharacterData> m_characterData;
  const CharacterData* GetCharacterData() const { return m_characterData.get(); }

  E_CharacterActionState CurCharacterActionState = E_CharacterActionState::Normal;
  MoveComponent* GetMoveComponent() const { return m_moveComponent; }
  CollisionCheckComponent* CollCheckComponent() const { return m_collCheckComponent; }
  RenderComponent* GetRenderComponent() const { return m_renderComponent; }
  AudioComponent* GetAudioComponent() const { return m_audioComponent; }
  FSM<E_CharacterState>* Fsm() const { return m_fsm.get(); }
  E_CharacterState CurrentStateId() const { return m_fsm ? m_fsm->CurrentStateId() : E_CharacterState::KNOWN; }

  bool AttackTriggerFlg = false;
  bool EnableAttackTrigger = true;
  bool KnockBackFlg() const { return m_knockBackFlg; }
  bool HoldParrySucFlg() const { return m_holdParrySucFlg; }
  bool ParrySucFlg = false;
  bool PerfectDashSucFlg = false;
  bool FullyNoHurtFlg() const { return m_fullyNoHurtFlg; }
  bool NoKnockFlg = false;
  bool IsDead() const { return m_isDead; }
  bool IsInit() const { return m_isInit; }
  bool HurtProtected() const { return m_tempProtectFormHurtFlg; }

  BasicData RunTimeBasicData;
  float CurHP() const { return m_curHP; }
  float CurPower() const { return m_curPower; }
  float CurPoise() const { return m_curPoise; }

  // Tunables (defaults here; kinds override).
  virtual float MinNotHurtTriggerDamage() const { return 3; }
  virtual float HoldParrySucDuration() const { return 0.25f; }
  virtual vt::Vec2 ParryAndShiledSucPosOffset() const { return {0, 0}; }
  virtual vt::Vec2 HoldSucPosOffset() const { return {0.5f, 0.5f}; }
  virtual vt::Vec2 HitPosOffset() const { return {0, 0}; }
  virtual float NotHurtDuration() const { return 0.2f; }
  // Moving through the others on purpose (knocked back, dashing, charging): the push that keeps
  // standing bodies apart neither moves it nor moves others out of its way.
  virtual bool PassesThroughBodies() const {
    return m_knockBackFlg || CurCharacterActionState == E_CharacterActionState::Dash;
  }
  virtual const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const = 0;
  virtual E_Gruop Group() const = 0;
  virtual const std::set<E_Gruop>& EnemyGroup() const = 0;

  // Life cycle.
  void Start() override { Init(); }
  virtual void Init();
  virtual void ResetCharacter();
  virtual void InitComponent();
  virtual void InitData();
  virtual void InitState() = 0;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // The exchange.
  virtual void KnockBack(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime);
  // Returns (hurt, dead).
  virtual std::pair<bool, bool> BeParryed(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime,
                                          float _atk, float _attackRatio, float _poiseDamage, CharacterBase* _character);
  virtual void CreateBeParryedShadow();
  virtual void ParrySuc(bool _isHurt, bool _isDead, CharacterBase* _characterBase);
  virtual void ResetTempProtectFromHurtTimer();
  virtual bool Hurt(bool& _isDead, float _damageValue, bool _isShieldSuc);
  virtual void CreateHurtEffect(vt::Vec2 _hurtPos, bool _isShieldSuc);
  virtual void BeAttackOver();
  virtual void HurtAction(bool _isShieldSuc);
  virtual void ShieldSuc();
  virtual void AddCurHp(float _value);
  virtual void PoiseZeroAction();
  virtual bool Dead();
  virtual void ToReviveState() { ToStartState(); }
  virtual void PlayEnemyDeadSound();
  virtual void CreateDeadEffect(vt::Vec2 _hurtPos);
  virtual void PerfectDashSuc() {}
  virtual vt::Vec2 HoldParrySuc(vt::Vec2 _holdParryPos);
  virtual vt::Rect GetCurAttackDataRect() const = 0;
  virtual void CreateParticleEffect(const EffectArgs* _args, vt::Vec2 _hitPos);
  virtual void ToStartState() = 0;
  // Plays one moment's feedback on this character, in the bundle's order (Feedback.h).
  void PlayFeedback(const Feedback& _feedback);
  // The camera's battle zoom toward this character, asked for by a bundle; only the knight has one.
  virtual void CloseUp() {}

  bool IsShieldSuc(const ShieldData*& _data, bool& _parrySuc, vt::GameObject* _source, bool _isCantBeParry) const;
  static bool IsParrySuc(vt::GameObject* _parryTarget);
  static float AngleFromFacingDirection(const vt::Transform& _receiver, const vt::Transform& _source, int _facingDir);
  void ReducePoise(float _value);
  void ResetPoise() { m_curPoise = RunTimeBasicData.maxPoise; }
  void AddCurPower(float _value);
  void ResetPower();
  void ResetPowerReduceTimer();

  vt::ImpulseSource* ImpulseSource();
  vt::Vec2 GetHitCenterPos();
  vt::Vec2 GetParryAndShieldSucShieldPos() const;
  vt::Rect GetDamageRect();
  bool IsEnemyGroup(const CharacterBase* _character) const;
  void AddMaxHp(float _value);
  void AddMaxPoise(float _value) { RunTimeBasicData.maxPoise += _value; }
  void AddMaxDef(float _value) { RunTimeBasicData.def += _value; }
  void AddMaxAttack(float _value) { RunTimeBasicData.attack += _value; }
  void AddMaxWeight(float _value) { RunTimeBasicData.weight += _value; }
  // False makes the character untargetable. A dead character stays untargetable.
  void SetHurtStateActive(bool _value);
  void Revive();
  int FacingDir() const;
  vt::Vec2 Position() const;

  // The feedback of a moment; null when the kind has no record for it.
  const CameraShakeData* ShakeFor(E_FeedbackSlot s) const { return m_characterData ? m_characterData->shakeData.Find(s) : nullptr; }
  const BulletTimeArgs* BulletTimeFor(E_FeedbackSlot s) const {
    return m_characterData ? m_characterData->bulletTimeData.Find(s) : nullptr;
  }
  const ChromaticAberrationEffectArgs* AberrationFor(E_FeedbackSlot s) const {
    return m_characterData ? m_characterData->chromaticAberrationEffectData.Find(s) : nullptr;
  }
  // Lists addressed by fixed index; null when the asset lacks the entry.
  template <class T>
  static const T* Entry(const std::vector<T>& list, size_t index) {
    return index < list.size() ? &list[index] : nullptr;
  }
  const ShadowArgs* ShadowAt(size_t i) const { return m_characterData ? Entry(m_characterData->shadowArgsList, i) : nullptr; }
  const EffectArgs* EffectAt(size_t i) const { return m_characterData ? Entry(m_characterData->effectArgsList, i) : nullptr; }
  const ShieldData* ShieldAt(size_t i) const { return m_characterData ? Entry(m_characterData->shieldData, i) : nullptr; }
  const AttackData* AttackAt(size_t i) const { return m_characterData ? Entry(m_characterData->attackDataList, i) : nullptr; }

 protected:
  void CharacterDataInit();
  // The after-image of this character at its own position and facing, starting at `scale`.
  void CreateShadow(const ShadowArgs* args, float scale);
  vt::Routine KnockBackTimer(float seconds);
  vt::Routine HoldParryTimer(float seconds);
  vt::Routine PowerReduce();
  void UpdateKnockBack();
  void UpdatePower();
  void UpdatePoise();
  void ForwardEnter(const std::string& arg);
  void ForwardTrigger(const std::string& arg);
  void ForwardExit(const std::string& arg);

  std::unique_ptr<FSM<E_CharacterState>> m_fsm;
  MoveComponent* m_moveComponent = nullptr;
  CollisionCheckComponent* m_collCheckComponent = nullptr;
  RenderComponent* m_renderComponent = nullptr;
  AudioComponent* m_audioComponent = nullptr;
  vt::Rigidbody2D* m_rig = nullptr;
  vt::ObjectRef<vt::ImpulseSource> m_impulseSource;
  vt::ObjectRef<vt::GameObject> m_damageableGo;
  vt::ObjectRef<vt::Collider2D> m_damageCol;
  vt::RoutineHandle m_knockBackTimer, m_holdParrySucTimer, m_startPowerReduceCoroutine;
  vt::Vec2 m_curKnockBackAngle{};
  bool m_knockBackFlg = false;
  bool m_holdParrySucFlg = false;
  bool m_fullyNoHurtFlg = false;
  bool m_tempProtectFormHurtFlg = false;
  float m_hurtTimer = 0;
  bool m_isDead = false;
  bool m_startPowerReduceFlg = false;
  float m_startPowerReduceTimer = 0;
  float m_curHP = 0, m_curPower = 0, m_curPoise = 0;
  bool m_isInit = false;
  vt::Subscription m_enterSub, m_triggerSub, m_exitSub;
};
