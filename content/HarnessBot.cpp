#include "content/HarnessBot.h"

#include <cmath>
#include <vector>

#include "game/Character/CharacterBase.h"
#include "game/Character/CharacterEnums.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/GameFlow/GameStateMgr.h"

vt::DesktopControls HarnessBot::Decide(vt::Scene& scene) {
  vt::DesktopControls c;
  ++m_frame;
  if (GameStateMgr::Instance()->CurGameState() != E_GameState::Run) return c;
  CharacterBase* knight = nullptr;
  std::vector<EnemyCharacterBase*> enemies;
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
    if (d < c_guardReach && (s == E_CharacterState::ATTACK_READY || s == E_CharacterState::ATTACK_MELEE)) windUp = true;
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
