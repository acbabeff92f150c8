/*
 * Carries a pickup from its launch to the touch that uses it up. Launch throws it, the trigger
 * handler applies the shared rules and then the kind's own Condition, and PropEffect runs just
 * before the object is destroyed. The clear-run event is the other way out, and it removes the
 * pickup without any effect.
 */
#include "game/GameFlow/PropBase.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Character/CharacterBase.h"
#include "game/Foundation/EventLog.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/AudioMgr.h"
#include "game/Systems/GameStateMgr.h"

void PropBase::Awake() {
  m_isUsed = false;
  // A new run, or leaving one, clears whatever was left lying.
  if (GameStateMgr* gs = GameStateMgr::Instance())
    m_clearSub = gs->OnClearRunWorld.Subscribe([this] { scene().Destroy(&gameObject()); });
}

void PropBase::OnDestroy() { m_clearSub.Reset(); }

// The body is looked up on first use and kept in m_rig. A pickup without one yields null, so
// callers check the result.
vt::Rigidbody2D* PropBase::Rig() {
  if (!m_rig) m_rig = gameObject().GetComponent<vt::Rigidbody2D>();
  return m_rig;
}

void PropBase::Launch() {
  m_isUsed = false;
  if (vt::Rigidbody2D* rb = Rig())
    rb->SetVelocity({vt::Random::Range(c_minXStartSpeed, c_maxXStartSpeed), vt::Random::Range(c_minYStartSpeed, c_maxYStartSpeed)});
}

bool PropBase::IsResting() const {
  // A const method cannot fill the cache through Rig(), so it does its own lookup. Having no body
  // counts as resting, and sideways speed is ignored: velocity (3, 0.05) rests, (0, 0.5) does not.
  auto* rb = gameObject().GetComponent<vt::Rigidbody2D>();
  return !rb || std::fabs(rb->velocity().y) <= c_restSpeed;
}

CharacterBase* PropBase::Knight() const {
  vt::GameObject* go = scene().FindWithTag("Player");
  return go ? go->GetComponent<CharacterBase>() : nullptr;
}

void PropBase::OnTriggerEnter2D(vt::Collider2D* other) {
  if (!other || !other->gameObject().CompareTag("Player")) return;
  GameStateMgr* gs = GameStateMgr::Instance();
  // A refusal here or below leaves m_isUsed false, so the pickup stays on offer for a later
  // contact.
  if (!gs || gs->CurGameState() != E_GameState::Run || gs->CurPlayerState() != E_PlayerState::Normal) return;
  if (m_isUsed || !Condition(other)) return;
  vt::Rigidbody2D* rb = Rig();
  if (rb && std::fabs(rb->velocity().y) > c_restSpeed) return;  // still flying: touch it again once it lies
  // Set before the effect runs, so another contact cannot apply it twice.
  m_isUsed = true;
  if (EventLog::Enabled()) EventLog::Record("propUse", {{"prop", KindName()}, {"x", static_cast<double>(transform().position().x)}});
  PropEffect();
  scene().Destroy(&gameObject());
}

void PropBase::PropEffect() {
  if (AudioMgr* audio = AudioMgr::Instance())
    if (AudioComponent* m = audio->MusicPlayer()) m->PlaySound("useprop", 1);
}

void PropBase::ShowText(const std::string& text) {
  CharacterBase* k = Knight();
  // With no knight to be found, the text floats at the pickup itself.
  const vt::Vec2 p = k ? k->Position() : transform().position().xy();
  if (EventLog::Enabled()) EventLog::Record("propText", {{"prop", KindName()}, {"text", text}});
  if (GameManager* gm = GameManager::Instance()) gm->OnUseProp(vt::Vec3{p.x, p.y, 0}, text);
}
