/*
 * Runs a crow as a three-state loop: idle poses, a shout when the player touches it, then a flight
 * to a new spot and back to idle. Animation exit events drive the short poses and the step from
 * shout to flight, a coroutine ends the long pose, and the flight tween's completion brings back
 * Idle. ChangeCurState makes these changes, running the entry method before it records the new
 * state. Init must come first, since it supplies the position functions, the animator and the clip
 * events that the loop depends on.
 */
#include "game/Effects/Crow.h"

#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/Foundation/EventLog.h"
#include "game/Foundation/ScreenPosUtil.h"
#include "game/Systems/AudioComponent.h"

namespace {
// Played for the last stretch of a flight so the crow comes down feet first; a template without
// the clip just keeps flapping until it stands.
constexpr const char* kLandAnim = "land";
}  // namespace

const char* Crow::ToString(E_CrowState s) {
  switch (s) {
    case E_CrowState::Idle: return "Idle";
    case E_CrowState::Shout: return "Shout";
    case E_CrowState::Fly: return "Fly";
  }
  return "?";
}

void Crow::Init(std::function<vt::Vec2()> _getTargetPos, std::function<vt::Vec2()> _getPlayerPos) {
  if (!_getTargetPos || !_getPlayerPos) return;
  m_curFacingDir = 1;
  if (vt::Random::Range(0, 2) == 1) Flip();
  GetTartPosFunc = std::move(_getTargetPos);
  GetPlayerPosFunc = std::move(_getPlayerPos);
  const vt::Vec2 p = GetTartPosFunc();
  transform().SetPosition({p.x, p.y, transform().position().z});
  // The animator has to be found before the next steps: AddAnimationEvents and PlayAnim both do
  // nothing while m_anim is null.
  m_anim = gameObject().GetComponent<vt::Animator>();
  AddAnimationEvents();
  gameObject().SetActive(true);
  // Set directly, not through ChangeCurState, as there is no earlier state to leave and no
  // transition to log.
  m_curCrowState = E_CrowState::Idle;
  EnterIdle();
}

void Crow::AddAnimationEvents() {
  if (!m_anim || !m_anim->controller()) return;
  // The controller is shared by every crow: the name check keeps the events single.
  for (const auto& clip : m_anim->controller()->Clips()) {
    if (!clip->HasEvent("AnimationEnterTrigger")) clip->AddEvent({0.0f, "AnimationEnterTrigger", "true"});
    if (!clip->HasEvent("AnimationExitTrigger")) clip->AddEvent({clip->length(), "AnimationExitTrigger", "true"});
  }
}

bool Crow::OnAnimationEvent(std::string_view fn, const std::string& arg) {
  if (fn == "AnimationEnterTrigger") AnimationEnterTrigger(arg);
  else if (fn == "AnimationTrigger") AnimationTrigger(arg);
  else if (fn == "AnimationExitTrigger") AnimationExitTrigger(arg);
  else return false;
  return true;
}

void Crow::AnimationExitTrigger(const std::string&) {
  switch (m_curCrowState) {
    case E_CrowState::Idle:
      // The long pose loops until its hold runs out; the short ones chain into the next pick.
      if (m_curIdleAnimIndex != 2) RandomPlayIdleAnim(true);
      break;
    case E_CrowState::Shout: ChangeCurState(E_CrowState::Fly); break;
    case E_CrowState::Fly: break;
  }
}

// Only an idle crow reacts, so touching it again during the shout or the flight restarts nothing.
void Crow::OnTriggerEnter2D(vt::Collider2D* other) {
  if (m_curCrowState != E_CrowState::Idle || !other || !other->gameObject().CompareTag("Player")) return;
  ChangeCurState(E_CrowState::Shout);
}

void Crow::ChangeCurState(E_CrowState _targetState) {
  // A hold left running would wake during the shout or flight and put an idle pose over its
  // animation.
  if (m_curCrowState == E_CrowState::Idle) StopCoroutine(m_idleLastAnimTimer);
  // Entries read the state they come from (the pose pick does not care), so record afterwards.
  switch (_targetState) {
    case E_CrowState::Idle: EnterIdle(); break;
    case E_CrowState::Shout: EnterShout(); break;
    case E_CrowState::Fly: EnterFly(); break;
  }
  m_curCrowState = _targetState;
  if (EventLog::Enabled())
    EventLog::Record("crow", {{"state", ToString(_targetState)}, {"x", transform().position().x}});
}

void Crow::EnterIdle() { RandomPlayIdleAnim(true); }

void Crow::RandomPlayIdleAnim(bool _allowLast) {
  // The upper bound is exclusive: 3 draws pose 0, 1 or 2, while 2 draws only 0 or 1 and so rules
  // out the long pose.
  m_curIdleAnimIndex = vt::Random::Range(0, _allowLast ? 3 : 2);
  PlayAnim("idle_" + std::to_string(m_curIdleAnimIndex));
  if (m_curIdleAnimIndex != 2) return;
  StopCoroutine(m_idleLastAnimTimer);
  m_idleLastAnimTimer = StartCoroutine(HoldLastIdleAnim());
}

vt::Routine Crow::HoldLastIdleAnim() {
  co_await vt::WaitSeconds(c_maxPlayIdleLastAnimDuration);  // game time: a pause holds it too
  // The hold is over, so the handle is dropped before the next pick. Passing false keeps the long
  // pose from following itself.
  m_idleLastAnimTimer = {};
  RandomPlayIdleAnim(false);
}

void Crow::EnterShout() {
  PlayAnim("shout");
  if (auto* audio = gameObject().GetComponent<AudioComponent>()) audio->PlaySound("crow_caw");
  if (GetPlayerPosFunc) FaceTowards(GetPlayerPosFunc().x);
}

void Crow::EnterFly() {
  PlayAnim("fly");
  if (auto* audio = gameObject().GetComponent<AudioComponent>()) audio->PlaySound("crow_wings");
  // m_curCrowState is not Fly or Idle yet at this point but still Shout, so
  // CrowMgr::CreateCrowPos, which looks only at idle crows, does not pick this crow as its own
  // neighbour.
  const vt::Vec2 target = GetTartPosFunc ? GetTartPosFunc() : vt::Vec2{transform().position().x, transform().position().y};
  m_flightTarget = target;
  FaceTowards(target.x);
  m_curMoveDuration = vt::Random::Range(c_moveSpeedRange.first, c_moveSpeedRange.second);
  m_flyTween.Kill();
  const vt::Vec3 from = transform().position();
  const float top = ScreenPosUtil::GetScreenWorldMaxPos().y;
  // The curve passes through both points: halfway across at the top of the screen, then the
  // landing spot. From x 2 to x 10 the high point is at x 6. Keeping from.z leaves the crow's
  // depth unchanged.
  const std::vector<vt::Vec3> path = {{(target.x + from.x) / 2, top, from.z}, {target.x, target.y, from.z}};
  vt::Transform* tf = &transform();
  bool landing = false;
  // The moment to start the landing clip so that it ends with the flight: a 5 s flight and a 0.4 s
  // clip give 4.6. A negative value, from a missing clip or one longer than the flight, turns the
  // landing animation off.
  const float landAt = [&] {
    if (!m_anim || !m_anim->controller()) return -1.0f;
    const auto& clip = m_anim->controller()->FindState(kLandAnim);
    return clip ? m_curMoveDuration - clip->length() : -1.0f;
  }();
  m_flyTween = vt::Tweens()
                   .PathTween([tf] { return tf->position(); }, [tf](const vt::Vec3& p) { tf->SetPosition(p); }, path,
                              m_curMoveDuration, vt::PathType::CatmullRom, 10)
                   .SetEase(vt::Ease::InOutCubic)
                   .SetUpdate(true)
                   .SetTarget(this)
                   .OnUpdate([this, landing, landAt]() mutable {
                     // The lambda is mutable and holds its own copy of landing, so the clip starts
                     // once per flight instead of restarting on each update.
                     if (landing || landAt < 0 || m_flyTween.Elapsed() < landAt) return;
                     landing = true;
                     PlayAnim(kLandAnim);
                   })
                   .OnComplete([this] {
                     // Cleared before the state change, so Flying() is already false when the crow
                     // enters Idle.
                     m_flyTween = {};
                     ChangeCurState(E_CrowState::Idle);
                   });
}

void Crow::PlayAnim(const std::string& name) {
  if (m_anim) m_anim->Play(name);
}

// An equal x counts as left: a crow at x 3 told to face 3 turns to -1.
void Crow::FaceTowards(float x) {
  const float self = transform().position().x;
  if ((x > self && m_curFacingDir == -1) || (x <= self && m_curFacingDir == 1)) Flip();
}

void Crow::Flip() {
  m_curFacingDir = -m_curFacingDir;
  vt::Vec3 s = transform().localScale();
  s.x = std::fabs(s.x) * static_cast<float>(m_curFacingDir);
  transform().SetLocalScale(s);
}

// The tween's callbacks hold this crow and its transform as raw pointers, so no flight may outlive
// it. KillAll finds tweens by the target given in SetTarget.
void Crow::OnDestroy() {
  m_flyTween.Kill();
  vt::Tweens().KillAll(this);
}
