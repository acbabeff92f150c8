#include "content/HarnessBot.h"

#include <cmath>
#include <vector>

#include "game/Character/CharacterBase.h"
#include "game/Character/CharacterEnums.h"
#include "game/Character/MoveComponent.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Systems/GameStateMgr.h"

vt::DesktopControls HarnessBot::Decide(vt::Scene& scene) {
  vt::DesktopControls c;
  ++m_frame;
  if (GameStateMgr::Instance()->CurGameState() != E_GameState::Run) return c;
  CharacterBase* knight = nullptr;
  std::vector<EnemyCharacterBase*>& enemies = m_enemies;  // kept: no allocation a frame
  enemies.clear();
  scene.FindObjectsOfType(enemies);
  if (vt::GameObject* p = scene.FindWithTag("Player")) knight = p->GetComponentInChildren<CharacterBase>();
  if (!knight || knight->IsDead()) return c;

  const vt::Vec2 at = knight->Position();
  EnemyCharacterBase* nearest = nullptr;
  float best = 1e9f;
  bool windUp = false;
  for (EnemyCharacterBase* e : enemies) {
    if (e->IsDead() || !e->gameObject().activeInHierarchy()) continue;
    const float d = std::fabs(e->Position().x - at.x);
    const E_CharacterState s = e->CurrentStateId();
    // A wind-up or swing, or a charger rushing in (souls and wolves hit by running into you).
    const vt::Vec2 v = e->GetMoveComponent() ? e->GetMoveComponent()->GetVelocity() : vt::Vec2{};
    const bool rushing = std::fabs(v.x) > c_rushSpeed && (v.x > 0) == (at.x > e->Position().x);
    // The shield goes up late, when the blow is about to land: a fresh guard parries.
    const bool swinging = s == E_CharacterState::ATTACK_MELEE || s == E_CharacterState::ATTACK_OTHER;
    if ((swinging && d < c_guardReach) || (rushing && d < c_rushGuardReach)) windUp = true;
    if (d < best) {
      best = d;
      nearest = e;
    }
  }
  if (windUp && !m_windUpSeen) {
    ++m_windUps;
    m_guarding = m_windUps % c_missEvery != 0;
  }
  m_windUpSeen = windUp;
  if (windUp) {
    c.shieldHeld = m_guarding;
    return c;
  }
  if (!nearest) return c;
  const int toward = nearest->Position().x > at.x ? 1 : -1;
  if (best > c_swingReach || knight->FacingDir() != toward) c.moveAxis = toward;
  else if (m_frame % 8 == 0) c.attackDown = true;
  return c;
}
