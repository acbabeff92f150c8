#pragma once
// The magican's bolt: a scene object of its own, created per shot and destroyed when its "dead"
// animation ends. It flies straight for 20 units for the side that fired it, hurts the first
// character of the other side it touches, and a parry sends it back as the parrier's own bolt.
// Swings stop it (StopBulletsIn), and a new run or a cleared world removes it at once.
#include <optional>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Character/CharacterData.h"
#include "game/Character/CharacterEnums.h"

namespace vt {
class Collider2D;
class GameObject;
class Rigidbody2D;
struct Collision2D;
}  // namespace vt
class CharacterBase;
class MoveComponent;
class RenderComponent;

class Magican_Bullet : public vt::Component {
 public:
  static constexpr float c_movementVelocity = 20.0f;
  static constexpr float c_maxMoveXDis = 20.0f;
  static constexpr const char* c_bulletDeadAnimOver = "BulletDeadAnimOver";
  // The tint of a bolt sent back by a parry (251, 210, 106 of 255).
  static constexpr vt::Color s_parryColor{251 / 255.0f, 210 / 255.0f, 106 / 255.0f, 1};
  static constexpr float c_playerSideGlow = 0.75f;  // how far the knight's bolts turn to gold

  AttackData m_attackData;  // set by the template

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(vt::Collider2D* other) override;
  void OnCollisionEnter2D(const vt::Collision2D& collision) override;

  // Sets off for `character`'s side along `direction`, from `startPos` when given.
  void Init(CharacterBase* character, vt::Vec2 direction, std::optional<vt::Vec2> startPos = std::nullopt);
  // Once only: the burst plays, the flight ends and the bolt neither hurts nor can be found.
  void StopBullet();
  void AnimTrigger(const std::string& arg);

  // Stops every bolt whose "Damageable" part lies inside the world rectangle `box`: what a
  // swing does to the bolts it passes through, whichever side they fly for.
  static int StopBulletsIn(const vt::Rect& box);

  E_Gruop CurGroup() const { return m_curGroup; }
  const std::set<E_Gruop>& CurEnemyGroup() const { return m_curEnemyGroup; }
  vt::Vec2 CurDir() const { return m_curDir; }
  float CurAtk() const { return m_curAtk; }
  bool IsFlying() const { return m_init; }
  bool IsStop() const { return m_isStop; }
  // The bolt is reused by its magican: its end parks it instead of destroying it.
  void MarkPooled() { m_pooled = true; }
  // The name of whoever fired it last (the parrier after a parry).
  const std::string& OwnerName() const { return m_ownerName; }

 private:
  void HitCharacter(CharacterBase* victim);
  void Reflect(CharacterBase* parrier);
  void SetPartsActive(bool value);

  MoveComponent* m_moveComponent = nullptr;
  RenderComponent* m_renderComponent = nullptr;
  vt::ObjectRef<vt::GameObject> m_attackGo, m_damageGo;
  vt::Vec2 m_curDir{1, 0};
  float m_curAtk = 0;
  bool m_init = false;
  float m_startXPos = 0;
  bool m_isStop = false;
  bool m_pooled = false;  // parked for its magican's next volley when its flight ends
  bool m_flown = false;   // a life is behind it: the next Init restores what the end took away
  // The end of a flight: parked when pooled, otherwise gone.
  void Retire();
  E_Gruop m_curGroup = E_Gruop::HumanEnemy;
  std::set<E_Gruop> m_curEnemyGroup;
  std::string m_ownerName;
  vt::Subscription m_clearSub, m_animSub;
};
