#pragma once
// The knight: the one character the player controls. Its feedback on every exchange (hurt,
// death, block, parry, clash, perfect dash) lives here; its states live in Knight_Girls_States.h.
#include <set>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"
#include "game/Player/KnightCharacterBase.h"

namespace vt {
class SpriteRenderer;
class Transform;
}  // namespace vt

class Knight_Girls : public KnightCharacterBase {
 public:
  static constexpr vt::Color s_seriousHurtScreenColor{1, 0, 0, 0.7f};
  static constexpr vt::Color s_seriousHurtColor{80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1};
  static constexpr float c_seriousDuration = 0.2f;
  static constexpr int c_seriousEase = 1;
  static constexpr float c_durationScreenColor = 0.35f;
  static constexpr int c_easeScreenColor = 1;
  static constexpr vt::Vec3 s_battleTweenCameraFollowTargetOffset{0, -1.5f, 0};
  // The moments whose shake, and whose bullet time and aberration, the knight plays: its record
  // must name each of them.
  static constexpr FeedbackSlots c_shakeSlots = FeedbackSlots::Of(
      {E_FeedbackSlot::Dash, E_FeedbackSlot::Hurt, E_FeedbackSlot::Death, E_FeedbackSlot::Clash, E_FeedbackSlot::PerfectDash});
  static constexpr FeedbackSlots c_flashSlots =
      FeedbackSlots::Of({E_FeedbackSlot::Dash, E_FeedbackSlot::Hurt, E_FeedbackSlot::Death, E_FeedbackSlot::Clash,
                         E_FeedbackSlot::BossKill, E_FeedbackSlot::PerfectDash});

  // The knight's feats, raised for the run to score and the HUD to show (its kills go out as
  // OnKillEvent); it keeps no score itself.
  vt::Event<vt::Vec3> OnParrySucEvent;  // where the shield met the blow
  vt::Event<vt::Vec3> OnHoldParrySucEvent;
  vt::Event<vt::Vec3> OnPerfectDashSucEvent;
  vt::Event<> OnDeathOverEvent;  // the fall has played out: the revive offer or the end

  float MinNotHurtTriggerDamage() const override { return 3.9f; }
  float NotHurtDuration() const override { return 1.2f; }
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  E_Gruop Group() const override { return E_Gruop::Player; }
  const std::set<E_Gruop>& EnemyGroup() const override;

  void Init() override;
  void ResetCharacter() override;
  void InitComponent() override;
  void InitState() override;
  void ResetTempProtectFromHurtTimer() override;
  bool Hurt(bool& _isDead, float _damageValue, bool _isShieldSuc) override;
  void CreateHurtEffect(vt::Vec2 _hurtPos, bool _isShieldSuc) override;
  void BeAttackOver() override;
  void ShieldSuc() override;
  void AddCurHp(float _value) override;
  bool Dead() override;
  void CreateDeadEffect(vt::Vec2) override {}
  void PerfectDashSuc() override;
  vt::Vec2 HoldParrySuc(vt::Vec2 _holdParryPos) override;
  void ParrySuc(bool _isHurt, bool _isDead, CharacterBase* _characterBase) override;
  void CreateBeParryedShadow() override;
  vt::Rect GetCurAttackDataRect() const override;
  void OnDestroy() override;

  // If the follow point rests, lower it, then the battle zoom forward; the point rests again
  // when the zoom is done.
  void CloseUp() override;
  // A boss fell to the knight: the boss bullet time and flash (with depth of field when `focus`),
  // and the mask for as long as time takes to come back.
  void BossFell(bool focus);

  vt::Transform* CameraTarget() const;
  bool IsBlinking() const;

 private:
  void TintShadow(vt::Color to);

  vt::TweenHandle m_seriousTween;
  vt::TweenHandle m_shadowTint;
  vt::Color m_shadowTintTarget{0, 0, 0, 1};
  vt::ObjectRef<vt::SpriteRenderer> m_shadowRender;
  vt::ObjectRef<vt::GameObject> m_cameraTargetTf;
};
