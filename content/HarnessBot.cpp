#include "content/HarnessBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "game/Character/CharacterBase.h"
#include "game/Character/CharacterEnums.h"
#include "game/Character/MoveComponent.h"
#include "game/Enemies/E_EnemyType.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Enemies/Enemy_Normal_Human_LightningMage.h"
#include "game/Enemies/Magican_Bullet.h"
#include "game/Enemies/ThirdCharacterBase.h"
#include "game/GameFlow/PropBase.h"
#include "game/Systems/GameStateMgr.h"

HarnessBot::HarnessBot(float skill, std::uint32_t seed)
    : m_skill(skill < 0 ? -1.0f : std::clamp(skill, 0.0f, 1.0f)), m_rng(seed ^ 0x5eed0b07u) {}

vt::DesktopControls HarnessBot::Decide(vt::Scene& scene) {
  ++m_frame;
  if (GameStateMgr::Instance()->CurGameState() != E_GameState::Run) return {};
  CharacterBase* knight = nullptr;
  if (vt::GameObject* p = scene.FindWithTag("Player")) knight = p->GetComponentInChildren<CharacterBase>();
  if (!knight || knight->IsDead()) return {};
  if (m_skill < 0) {
    m_enemies.clear();  // kept: no allocation a frame
    scene.FindObjectsOfType(m_enemies);
    return DecideFixed(*knight);
  }
  return DecideSkilled(scene, *knight);
}

vt::DesktopControls HarnessBot::DecideFixed(CharacterBase& knight) {
  vt::DesktopControls c;
  const vt::Vec2 at = knight.Position();
  EnemyCharacterBase* nearest = nullptr;
  float best = 1e9f;
  bool windUp = false;
  for (EnemyCharacterBase* e : m_enemies) {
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
  if (best > c_swingReach || knight.FacingDir() != toward) c.moveAxis = toward;
  else if (m_frame % 8 == 0) c.attackDown = true;
  return c;
}

HarnessBot::View HarnessBot::Read(vt::Scene& scene, CharacterBase& knight) {
  View v;
  const vt::Vec2 at = knight.Position();
  // Only what is on screen: a player cannot read a wind-up past the edge of the picture.
  float left = -1e9f, right = 1e9f;
  if (vt::Camera* cam = vt::Camera::main()) {
    const vt::Rect r = cam->WorldView();
    left = r.xMin() - 0.5f;
    right = r.xMax() + 0.5f;
  }
  auto onScreen = [&](float x) { return x >= left && x <= right; };

  m_enemies.clear();
  scene.FindObjectsOfType(m_enemies);
  for (EnemyCharacterBase* e : m_enemies) {
    if (!e->gameObject().activeInHierarchy() || !onScreen(e->Position().x)) continue;
    const float dx = e->Position().x - at.x;
    const float d = std::fabs(dx);
    if (e->IsDead()) {
      // A slain eye falls and bursts where it lands: out from under it.
      if (e->EnemyType() == E_EnemyType::Eye && d < c_eyeBlastReach) v.escapeDir = dx > 0 ? -1 : 1;
      continue;
    }
    const E_CharacterState s = e->CurrentStateId();
    const vt::Vec2 vel = e->GetMoveComponent() ? e->GetMoveComponent()->GetVelocity() : vt::Vec2{};
    // A charge reads by its speed, or by its pose: a charging body faces the knight.
    const bool charging = (s == E_CharacterState::DASH || s == E_CharacterState::CHARGE) && e->FacingDir() == (dx < 0 ? 1 : -1);
    const bool rushing = (std::fabs(vel.x) > c_rushSpeed && (vel.x > 0) == (dx < 0)) || charging;
    // A boss is big: its blows reach further, as a player sees.
    const float guardReach = IsBoss(e->EnemyType()) ? c_bossGuardReach : c_guardReach;
    const bool swinging = s == E_CharacterState::ATTACK_MELEE || s == E_CharacterState::ATTACK_OTHER ||
                          s == E_CharacterState::ATTACK_MELEE_DERIVATIVE;
    if (swinging && d < guardReach) {
      v.threat = true;
      v.threatDir = dx > 0 ? 1 : -1;
    }
    // A lightning mark on the ground under the knight: out of it by the nearer end.
    if (auto* mage = dynamic_cast<Enemy_Normal_Human_LightningMage*>(e); mage && mage->LightningMarkShown()) {
      const float f = static_cast<float>(e->FacingDir());
      const float a = e->Position().x - 0.4f * f, b = e->Position().x + c_markLength * f;
      if ((at.x - a) * (at.x - b) <= 0) v.escapeDir = std::fabs(at.x - a) < std::fabs(at.x - b) ? (a > at.x ? 1 : -1) : (b > at.x ? 1 : -1);
    }
    if (rushing && d < (charging ? c_chargeReach : c_rushGuardReach + 1.0f)) {
      v.rush = true;
      v.rushDir = dx > 0 ? 1 : -1;
    } else if (rushing && !charging) {
      // Seen coming from further when the knight runs at it too: the guard goes up in time.
      const float kvx = knight.GetMoveComponent() ? knight.GetMoveComponent()->GetVelocity().x : 0.0f;
      const float closing = (vel.x - kvx) * (dx < 0 ? 1.0f : -1.0f);
      if (closing > 0 && d < closing * c_rushSeenSeconds) {
        v.rushComing = true;
        if (!v.rush) v.rushDir = dx > 0 ? 1 : -1;
      }
    }
    // A dash or a dive read by its flight: how soon it arrives at the speed it closes in. A dive
    // comes from above, so only its motion tells when to get out from under it.
    if (s == E_CharacterState::DASH || s == E_CharacterState::VERTICAL_DASH || s == E_CharacterState::CHARGE) {
      const vt::Vec2 to{at.x - e->Position().x, at.y - e->Position().y};
      const float dist = std::sqrt(to.x * to.x + to.y * to.y);
      const float closing = dist > 1e-3f ? (vel.x * to.x + vel.y * to.y) / dist : 0.0f;
      const int from = std::fabs(dx) > 0.3f ? (dx > 0 ? 1 : -1) : knight.FacingDir();
      if (closing > 1.0f && dist < closing * c_rushSeconds + 1.0f) {
        v.rush = true;
        v.rushDir = from;
      } else if (closing > 1.0f && dist < closing * c_rushSeenSeconds + 1.0f) {
        // On its way: no swing starts that it would catch.
        v.rushComing = true;
        if (!v.rush) v.rushDir = from;
      }
    }
    // A mage raising its orb at the knight: a bolt is on its way.
    if (s == E_CharacterState::ATTACK_RANGE && e->FacingDir() == (dx < 0 ? 1 : -1) && d < c_boltWatchReach + 4.0f) {
      v.danger = true;
      v.dangerDir = dx > 0 ? 1 : -1;
    }
    if (d < v.targetDist) {
      v.targetDist = d;
      v.targetX = e->Position().x;
      v.hasTarget = true;
      v.targetOpen = s == E_CharacterState::STUN || s == E_CharacterState::HURT;
    }
  }
  m_bolts.clear();
  scene.FindObjectsOfType(m_bolts);
  for (Magican_Bullet* b : m_bolts) {
    if (b->CurGroup() == E_Gruop::Player || b->IsStop()) continue;
    const vt::Vec3 p = b->transform().position();
    const float dx = at.x - p.x;
    if (std::fabs(at.y - p.y) >= 2.5f || (b->CurDir().x > 0) != (dx > 0)) continue;
    if (std::fabs(dx) < c_boltGuardReach) {
      v.threat = true;
      v.threatDir = dx > 0 ? -1 : 1;
    } else if (std::fabs(dx) < c_boltWatchReach) {
      v.danger = true;
      v.dangerDir = dx > 0 ? -1 : 1;
    }
  }
  // With no enemy close, a creature with pickups to drop or a pickup lying near is worth the walk.
  if (m_huntThisMoment && v.targetDist > c_enemyTooNear) {
    float bestPickup = c_pickupReach;
    m_pickups.clear();
    scene.FindObjectsOfType(m_pickups);
    for (PropBase* p : m_pickups) {
      const float px = p->transform().position().x;
      if (p->IsUsed() || !p->IsResting() || !onScreen(px) || std::fabs(px - at.x) >= bestPickup) continue;
      bestPickup = std::fabs(px - at.x);
      v.targetX = px;
      v.targetDist = 1e9f;  // walk over it: there is nothing to swing at
      v.hasTarget = true;
      v.targetOpen = false;
    }
    if (bestPickup == c_pickupReach) {
      m_creatures.clear();
      scene.FindObjectsOfType(m_creatures);
      float bestCreature = 1e9f;
      for (ThirdCharacterBase* t : m_creatures) {
        const float tx = t->Position().x;
        if (t->IsDead() || t->PropsLeft() <= 0 || !onScreen(tx) || std::fabs(tx - at.x) >= bestCreature) continue;
        bestCreature = std::fabs(tx - at.x);
        v.targetX = tx;
        v.targetDist = bestCreature;
        v.hasTarget = true;
        v.targetOpen = false;
      }
    }
  }
  return v;
}

vt::DesktopControls HarnessBot::DecideSkilled(vt::Scene& scene, CharacterBase& knight) {
  vt::DesktopControls c;
  const float s = m_skill;
  if (m_momentLeft <= 0) {
    // A new moment: 0.2 to 0.6 s, and a new reaction delay.
    m_momentLeft = 12 + static_cast<int>(Uniform() * 24);
    // Random with a share of (1 - skill)^3: half a skill already reads most moments.
    m_randomMoment = Uniform() < (1 - s) * (1 - s) * (1 - s);
    m_randomAxis = static_cast<int>(Uniform() * 3) - 1;
    m_randomShield = Uniform() < 0.3f;
    m_huntThisMoment = Uniform() < s;
    // Frames from seeing to acting: 2 to 3 for the best, 4 to 8 at half, 18 to 27 for the worst.
    const float slow = (1 - s) * (1 - s) * (1 - s);
    m_delay = std::min(c_history - 1, 2 + static_cast<int>(slow * 16 + Uniform() * (1 + (1 - s) * 8)));
  }
  --m_momentLeft;
  m_history[m_frame % c_history] = Read(scene, knight);
  if (m_dashCooldown > 0) --m_dashCooldown;
  if (m_randomMoment) {
    c.moveAxis = m_randomAxis;
    c.shieldHeld = m_randomShield;
    c.attackDown = Uniform() < 0.15f;
    c.dashDown = Uniform() < 0.02f;
    return c;
  }
  const View& v = m_history[(m_frame - m_delay + c_history) % c_history];
  const float x = knight.Position().x;

  const bool threat = v.threat || v.rush || v.rushComing || v.escapeDir != 0;
  // Read or missed, once per threat (a bolt from when it is seen coming): the best read them all.
  const bool noticed = threat || v.danger;
  // Misses fall off with the square of the skill left: 60 % at none, 15 % at half, none at full.
  if (noticed && !m_threatSeen) m_answer = Uniform() >= 0.6f * (1 - s) * (1 - s);
  if ((v.rush || v.rushComing) && !m_rushSeen) m_dashAnswer = m_dashCooldown == 0 && Uniform() < s;
  m_threatSeen = noticed;
  m_rushSeen = v.rush || v.rushComing;
  if (threat && m_answer) {
    if (v.escapeDir != 0) {
      // Off the mark before it falls; a dash is the quickest way.
      c.moveAxis = v.escapeDir;
      if (knight.FacingDir() == v.escapeDir && m_dashCooldown == 0) {
        c.dashDown = true;
        m_dashCooldown = 30;
      }
      return c;
    }
    if (m_dashAnswer && v.rushComing && !v.rush && !v.threat) {
      // A dash goes through it only as it arrives: face it and wait.
      if (knight.FacingDir() != v.rushDir) c.moveAxis = v.rushDir;
      return c;
    }
    // The shield covers one side: a charge from the other side of a swing is dashed through.
    if (m_dashAnswer && v.rush && (!v.threat || v.threatDir != v.rushDir)) {
      // Through the charge: face it and dash at it as it arrives.
      c.moveAxis = v.rushDir;
      if (knight.FacingDir() == v.rushDir) {
        c.dashDown = true;
        m_dashAnswer = false;
        m_dashCooldown = 30;
      }
      return c;
    }
    // The shield guards the front and does not turn once raised: turn to the threat first.
    const int guardDir = v.threatDir != 0 ? v.threatDir : v.rushDir;
    if (guardDir != 0 && knight.FacingDir() != guardDir) {
      c.moveAxis = guardDir;
      return c;
    }
    c.shieldHeld = true;
    return c;
  }
  if (threat) return c;  // missed: stands there, as a surprised player does
  if (v.danger && m_answer) {
    // A bolt on its way: face it with the shield ready rather than start a swing it would cut into.
    if (knight.FacingDir() != v.dangerDir) c.moveAxis = v.dangerDir;
    return c;
  }
  if (!v.hasTarget) return c;
  const int toward = v.targetX > x ? 1 : -1;
  if (std::fabs(v.targetX - x) > c_swingReach || knight.FacingDir() != toward) c.moveAxis = toward;
  else if (m_frame % (v.targetOpen ? 4 : 8) == 0) c.attackDown = true;
  return c;
}
