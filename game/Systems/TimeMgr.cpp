/*
 * Runs bullet time as a tween sequence on the global time scale: down to 0, an optional hold, then
 * back to 1. A new request, Pause and UnPause all go through CutShort first, so one sequence at
 * most drives the scale. Whichever way a sequence ends, Finish clears the shared state, restores
 * the physics step and fires the callback. The request pointer identifies which sequence is
 * current.
 */
#include "game/Systems/TimeMgr.h"

#include <algorithm>

#include "engine/tween/Tweens.h"
#include "game/Foundation/EventLog.h"


namespace {
vt::Ease EaseOf(int code) {
  vt::Ease e = vt::Ease::Linear;
  vt::EaseFromCode(code, e);
  return e;
}
float GetScale() { return vt::Time::timeScale(); }
void SetScale(float v) { vt::Time::SetTimeScale(v); }
}  // namespace

bool TimeMgr::IsBulletTimeRunning() const { return m_curBulletTweeen.IsActive() && m_curBulletTweeen.IsPlaying(); }

void TimeMgr::FollowTimeScale() {
  // At a standstill no step runs at all, so the step is left where it is (it must stay > 0).
  const float scale = vt::Time::timeScale();
  // With a default step of 0.02, a scale of 0.5 gives 0.01; very small scales are held at the
  // engine's minimum step.
  if (scale > 0) vt::Time::SetFixedDeltaTime(std::max(m_defalutFixedDeltaTime * scale, vt::Time::kMinFixedDeltaTime));
}

void TimeMgr::Finish(const std::shared_ptr<OnceCallback>& r, bool completed) {
  // Completion and kill hooks both arrive here, and a request already finished or replaced must
  // not reset the state of its successor.
  if (m_curRequest == r) {
    // Whether time came back by itself or another request (or a reset) cut it short.
    if (EventLog::Enabled())
      EventLog::Record("bulletTimeEnd", {{"order", m_curBulletTimeArgs.order}, {"cut", !completed},
                                         {"timeScale", static_cast<double>(completed ? c_startBulletTimeScale : vt::Time::timeScale())}});
    // After a cut the scale stays where it was, and the caller that made the cut sets the next
    // value.
    if (completed) vt::Time::SetTimeScale(c_startBulletTimeScale);
    m_curRequest.reset();
    m_curBulletTweeen = {};
    m_hasCurArgs = false;
    vt::Time::SetFixedDeltaTime(m_defalutFixedDeltaTime);
  }
  r->Fire();
}

void TimeMgr::CutShort() {
  if (!m_curRequest) return;
  // Copied because Finish, run from the kill hook, resets the members.
  vt::TweenHandle running = m_curBulletTweeen;
  auto r = m_curRequest;
  if (running.IsActive()) running.Kill(false);  // its kill hook finishes it
  if (m_curRequest == r) Finish(r, false);
}

void TimeMgr::OpenBulletTime(const BulletTimeArgs* args, std::function<void()> callback) {
  if (!args || !args->enabel) {
    if (callback) callback();
    return;
  }
  if (m_hasCurArgs && m_curBulletTimeArgs.order > args->order && IsBulletTimeRunning()) {
    if (EventLog::Enabled()) EventLog::Record("bulletTime", {{"order", args->order}, {"accepted", false}});
    if (callback) callback();
    return;
  }
  if (EventLog::Enabled()) EventLog::Record("bulletTime", {{"order", args->order}, {"accepted", true}});
  // Must come before the arguments are overwritten: Finish logs the order of the request being
  // cut.
  CutShort();

  m_curBulletTimeArgs = *args;
  m_hasCurArgs = true;
  auto request = OnceCallback::Make(std::move(callback));
  m_curRequest = request;

  vt::TweenManager& tw = vt::Tweens();
  vt::Sequence seq = tw.CreateSequence();
  // Without a start duration the scale drops at once. Durations of 0.1, 0.2 and 0.3 give a
  // sequence of 0.6 s in real time.
  if (args->bulletTimeStartDuration != 0)
    seq.Append(tw.To(GetScale, SetScale, c_endBulletTimeScale, args->bulletTimeStartDuration).SetEase(EaseOf(args->bulletTimeStartEase)));
  else
    vt::Time::SetTimeScale(c_endBulletTimeScale);
  if (args->bulletTimeZeroKeepDuration != 0) seq.AppendInterval(args->bulletTimeZeroKeepDuration);
  seq.Append(tw.To(GetScale, SetScale, c_startBulletTimeScale, args->bulletTimeEndDuration).SetEase(EaseOf(args->bulletTimeEndEase)));
  seq.AppendCallback([request] { request->Fire(); });
  // The sequence has to run on real time, because on scaled time it would stall as soon as it
  // brought the scale to 0.
  seq.SetUpdate(true);
  seq.OnUpdate([this] { FollowTimeScale(); });
  seq.OnComplete([this, request] { Finish(request, true); });
  seq.OnKill([this, request] { Finish(request, false); });
  m_curBulletTweeen = seq;
  // Matches the physics step to the present scale now instead of waiting for the first tween
  // update.
  FollowTimeScale();
}

void TimeMgr::Pause() {
  // Cutting first stops the sequence from overwriting the paused scale on its next update, and the
  // cut request's callback runs before the scale becomes 0.
  CutShort();
  vt::Time::SetTimeScale(0);
}

void TimeMgr::UnPause() {
  CutShort();
  vt::Time::SetTimeScale(1);
}
