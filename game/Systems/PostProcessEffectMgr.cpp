/*
 * Drives a chromatic-aberration flash and a depth-of-field switch on the scene's global volume. An
 * accepted flash first cuts short the one before it, then tweens the intensity from its start
 * value down to 0 on real time. Completion and kill both lead to Finish, which clears the shared
 * state and fires the request's callback. The current request pointer tells a live flash from one
 * already replaced.
 */
#include "game/Systems/PostProcessEffectMgr.h"

#include <algorithm>

#include "engine/render/PostProcessVolume.h"
#include "engine/tween/Tweens.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/ComfortSettings.h"


vt::PostProcessVolume* PostProcessEffectMgr::Volume() {
  // The lookup by tag is repeated whenever the cached reference is empty, so a volume that appears
  // later is still found.
  if (vt::PostProcessVolume* v = m_globalVolume.Get()) return v;
  vt::GameObject* go = scene().FindWithTag(c_globalVolumeSetting);
  m_globalVolume = go ? go->GetComponentInChildren<vt::PostProcessVolume>(true) : nullptr;
  return m_globalVolume.Get();
}

void PostProcessEffectMgr::Init() {
  // Dropping the cached volume makes the depth-of-field call below look it up again.
  m_globalVolume.Reset();
  m_curRequest.reset();
  m_curChromaticAberrationTween = {};
  m_hasCurArgs = false;
  SetDepthOfFieldActive(false);
}

float PostProcessEffectMgr::ChromaticAberrationIntensity() {
  vt::PostProcessVolume* v = Volume();
  return v ? m_aberration : 0;
}

// The flash keeps its own value; the screen shows it scaled down with reduced flashes.
void PostProcessEffectMgr::SetChromaticAberrationIntensity(float value) {
  m_aberration = std::clamp(value, 0.0f, 1.0f);
  // With a value of 0.8 and a flash scale of 0.5 the volume gets 0.4 while m_aberration stays 0.8.
  // The tween reads the unscaled value, so the reduction is not applied twice.
  if (vt::PostProcessVolume* v = Volume()) v->settings.chromaticAberration = m_aberration * ComfortSettings::FlashScale();
}

bool PostProcessEffectMgr::DepthOfFieldActive() {
  vt::PostProcessVolume* v = Volume();
  return v && v->settings.depthOfField;
}

void PostProcessEffectMgr::SetDepthOfFieldActive(bool active) {
  if (vt::PostProcessVolume* v = Volume()) v->settings.depthOfField = active;
}

bool PostProcessEffectMgr::IsFlashRunning() const {
  return m_curChromaticAberrationTween.IsActive() && m_curChromaticAberrationTween.IsPlaying();
}

void PostProcessEffectMgr::Finish(const std::shared_ptr<OnceCallback>& r) {
  // A hook from a replaced request fails this test and leaves the newer flash alone. State is
  // cleared before the callback fires, so the callback may open another flash.
  if (m_curRequest == r) {
    SetChromaticAberrationIntensity(0);
    m_curRequest.reset();
    m_curChromaticAberrationTween = {};
    m_hasCurArgs = false;
  }
  r->Fire();
}

void PostProcessEffectMgr::CutShort() {
  if (!m_curRequest) return;
  // Local copies are needed because the kill hook runs Finish, which resets both members.
  auto r = m_curRequest;
  vt::TweenHandle running = m_curChromaticAberrationTween;
  if (running.IsActive()) running.Kill(false);
  // Still true only if no kill hook has finished the request, for instance when the tween was
  // already inactive.
  if (m_curRequest == r) Finish(r);
}

void PostProcessEffectMgr::OpenChromaticAberrationEffect(const ChromaticAberrationEffectArgs* args,
                                                         std::function<void()> callback, void (*prelude)()) {
  if (!args || !args->enabel) {
    if (prelude) prelude();
    if (callback) callback();
    return;
  }
  // Equal order is accepted: a running flash of order 2 refuses order 1 but gives way to another
  // 2.
  if (m_hasCurArgs && m_curChromaticAberrationArgs.order > args->order && IsFlashRunning()) {
    if (EventLog::Enabled()) EventLog::Record("aberration", {{"order", args->order}, {"accepted", false}});
    if (prelude) prelude();
    if (callback) callback();
    return;
  }
  if (EventLog::Enabled()) EventLog::Record("aberration", {{"order", args->order}, {"accepted", true}});
  CutShort();
  m_curChromaticAberrationArgs = *args;
  m_hasCurArgs = true;
  auto request = OnceCallback::Make(std::move(callback), prelude);
  m_curRequest = request;
  // Set before the tween is built, since the tween starts from what its getter returns.
  SetChromaticAberrationIntensity(args->startValue);

  vt::Ease ease = vt::Ease::Linear;
  vt::EaseFromCode(args->ease, ease);
  m_curChromaticAberrationTween =
      vt::Tweens()
          .To([this] { return ChromaticAberrationIntensity(); }, [this](float v) { SetChromaticAberrationIntensity(v); },
              0.0f, args->duration)
          .SetEase(ease)
          .SetUpdate(true)
          .OnComplete([this, request] { Finish(request); })
          .OnKill([this, request] { Finish(request); });
}

void PostProcessEffectMgr::ResetProcessEffect() {
  CutShort();
  SetChromaticAberrationIntensity(0);
  SetDepthOfFieldActive(false);
}
