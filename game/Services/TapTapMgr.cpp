/*
 * Connects the game to the platform's account, review and rewarded-video services through one
 * adapter. Adapter callbacks hold the shared Link instead of the manager and post their work to
 * the main thread, where a null Link::mgr means the answer is dropped. Init passes on what
 * SetSettings copied, so the settings come first; readiness of the advertisement service then
 * leads to the permission explanation. A video request gets a serial number, and its load and
 * playback events return through HandleAdEvent to FailAd or SucceedAd. Whichever settles the
 * request first wins, and events with an older number are ignored.
 */
#include "game/Services/TapTapMgr.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "game/Foundation/MyDebug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/PlayerPrefs.h"
#include "game/Systems/Screens.h"
#include "game/Services/DesktopTapTapAdapter.h"

namespace {
// One answer for a caller: settled once, by the platform or by a time limit, whichever is first.
struct OnceAnswer {
  bool settled = false;
  std::function<void(bool)> callback;
  // The flag is set before the callback runs, so a callback that leads back here cannot be
  // answered twice. An empty callback still counts as settled.
  void Settle(bool v) {
    if (settled) return;
    settled = true;
    if (callback) callback(v);
  }
};

// Races the platform's answer. With the limit of 5 seconds, an answer after 3 settles the query
// and this routine later changes nothing; an answer after 7 finds it already settled as false. The
// routine shares ownership of the answer, so it outlives the call that started it.
vt::Routine LoginTimeout(std::shared_ptr<OnceAnswer> q) {
  co_await vt::WaitRealtime(TapTapMgr::c_loginQueryTimeout);
  if (!q->settled) MyDebug::LogWarning("account query timed out: counted as not logged in");
  q->Settle(false);
}
}  // namespace

TapTapMgr::TapTapMgr() : m_link(std::make_shared<Link>(Link{this})) { SetSettings(PlatformSettings{}); }

// OnDestroy may already have run. A second pass is harmless because the video pointer is empty by
// then and m_link itself is kept.
TapTapMgr::~TapTapMgr() { OnDestroy(); }

void TapTapMgr::OnDestroy() {
  m_link->mgr = nullptr;  // answers still queued or in flight find nobody
  if (m_tapRewardAd) m_tapRewardAd->Dispose();
  m_tapRewardAd.reset();
  // Pending actions are dropped without being called, so a request cut off by teardown reports
  // neither success nor failure.
  OnAdFail = nullptr;
  OnAdSuc = nullptr;
  m_adPending = false;
}

// An adapter that already exists is not rebuilt: it keeps the settings it was made with, while the
// copies below reach the next Init and the next video request.
void TapTapMgr::SetSettings(const PlatformSettings& settings) {
  m_settings = settings;
  c_tapClientId = settings.clientId;
  c_clientToken = settings.clientToken;
  c_mediaKey = settings.mediaKey;
  c_mediaId = settings.mediaId;
  LANDSCAPE_REWARD_ID = settings.rewardSlotId;
}

// Keeps an adapter given through SetAdapter and makes the desktop one only when there is none.
// Methods that use m_adapter without a readiness check call this first.
void TapTapMgr::EnsureAdapter() {
  if (!m_adapter) m_adapter = std::make_shared<DesktopTapTapAdapter>(m_settings);
}

void TapTapMgr::Update() {
  if (m_adapter) m_adapter->Poll(vt::Time::unscaledDeltaTime());
  // The waiting flag is cleared before the offer, so the explanation is shown once and not again
  // on the next frame.
  if (m_permissionWaiting && !RunOnScreen()) {
    m_permissionWaiting = false;
    OfferPermission();
  }
}

// Without a GameStateMgr this is false, so the explanation is not held back.
bool TapTapMgr::RunOnScreen() {
  GameStateMgr* s = GameStateMgr::Instance();
  return s && s->CurGameState() != E_GameState::Prepare;
}

// ---- login service -----------------------------------------------------------------------------

void TapTapMgr::Init() {
  // Can run more than once: RunAdRequest calls it again whenever a video is requested while the
  // service is not ready.
  EnsureAdapter();
  TapLoginOptions login;
  login.region = c_region;
  login.preferredLanguage = c_language;
  login.clientId = c_tapClientId;
  login.clientToken = c_clientToken;
  login.channel = c_channel;
  login.enableLog = false;
  m_adapter->InitLoginService(login);

  TapAdConfig ad;
  ad.mediaId = c_mediaId;
  ad.mediaName = c_mediaName;
  ad.mediaKey = c_mediaKey;
  ad.mediaVersion = c_mediaVersion;
  ad.channel = c_channel;
  ad.tapClientId = c_tapClientId;
  ad.enableDebugLog = c_enableDebugLog;
  ad.shakeEnabled = c_enableShake;
  // The lambdas capture this copy and not the manager, whose pointer is read only once the posted
  // task runs on the main thread.
  std::shared_ptr<Link> link = m_link;
  m_adapter->InitAdService(ad, std::make_shared<MyCustomControllerWrapper>(link), [link] {
    vt::MainThreadQueue::Post([link] {
      if (TapTapMgr* m = link->mgr) m->OnAdServiceReady();
    });
  });
}

void TapTapMgr::CheckTapTapLoginState(std::function<void(bool)> _callback) {
  EnsureAdapter();
  auto q = std::make_shared<OnceAnswer>();
  q->callback = std::move(_callback);
  // The time limit starts before the query, so the caller is answered even if the adapter stays
  // silent.
  StartCoroutine(LoginTimeout(q));
  std::shared_ptr<Link> link = m_link;
  m_adapter->QueryCurrentAccount([q, link](const TapAccountAnswer& answer) {
    // The answer is captured by value because the reference may be gone when the queue runs the
    // task.
    vt::MainThreadQueue::Post([q, link, answer] {
      if (!link->mgr) return;
      // Failure is tested first: a failed query counts as not logged in whatever hasAccount says.
      if (answer.failed) {
        MyDebug::LogWarning(std::string(c_accountQueryFailLog) + answer.message);
        q->Settle(false);
        return;
      }
      q->Settle(answer.hasAccount);
    });
  });
}

void TapTapMgr::TapTapLoginFunc(std::function<void(bool)> _isSuc) {
  EnsureAdapter();
  // Here OnceAnswer only guards against a repeated report; no time limit runs beside the login.
  auto done = std::make_shared<OnceAnswer>();
  done->callback = std::move(_isSuc);
  std::shared_ptr<Link> link = m_link;
  m_adapter->LoginWithScopes({"basic_info"}, [done, link](TapLoginResult result, const std::string& message) {
    vt::MainThreadQueue::Post([done, link, result, message] {
      if (!link->mgr || done->settled) return;
      const bool ok = result == TapLoginResult::Success;
      if (!ok)
        MyDebug::Log(std::string(result == TapLoginResult::Cancelled ? "login cancelled: " : "login failed: ") +
                         message);
      if (EventLog::Enabled()) EventLog::Record("login", {{"ok", ok}});
      done->Settle(ok);
    });
  });
}

void TapTapMgr::OpenTapTapReview(std::function<void(bool, bool)> done) {
  EnsureAdapter();
  std::shared_ptr<Link> link = m_link;
  // Whether the adapter shows a page is read before opening. An adapter without one that reports
  // success gives done(true, false); a failed opening gives done(false, false).
  const bool pageShown = m_adapter->ShowsReviewPage();
  m_adapter->OpenReview([link, pageShown, done = std::move(done)](bool opened) {
    vt::MainThreadQueue::Post([link, opened, pageShown, done] {
      if (!link->mgr) return;
      if (!opened) MyDebug::LogWarning("review page unavailable");
      if (EventLog::Enabled()) EventLog::Record("review", {{"ok", opened}, {"pageShown", opened && pageShown}});
      if (done) done(opened, opened && pageShown);
    });
  });
}

void TapTapMgr::TapTapLogout() {
  EnsureAdapter();
  m_adapter->Logout();
}

// ---- advertisement service and the permission request ------------------------------------------

bool TapTapMgr::IsAdServiceReady() const { return m_adapter && m_adapter->IsAdServiceReady(); }

// A missing key reads as 0, so a fresh installation counts as not yet asked.
bool TapTapMgr::IsReRequestPermission() const { return PlayerPrefs::GetInt(c_saveRequestPermissionKey, 0) == 1; }

void TapTapMgr::SetIsReRequestPermission(bool value) {
  if (value == IsReRequestPermission()) return;
  PlayerPrefs::SetInt(c_saveRequestPermissionKey, value ? 1 : 0);
  PlayerPrefs::Save();
}

void TapTapMgr::OnAdServiceReady() {
  // Init runs again when an ad finds the service down; its later completions ask nothing new.
  if (m_permissionOffered) return;
  // Set before the branches below, so another readiness report cannot start a second offer while
  // the first one waits for the title.
  m_permissionOffered = true;
  if (IsReRequestPermission()) return;
  // A dialog dropped over a fight would hide it while the enemies keep swinging, and over a pause,
  // a revive offer or the results it would take their dialog: the explanation waits for the title.
  if (RunOnScreen()) {
    m_permissionWaiting = true;
    return;
  }
  OfferPermission();
}

// Showing the dialog stores nothing. The flag is written only by RequestPermission, so if the
// dialog's callback never runs, the next launch explains again.
void TapTapMgr::OfferPermission() {
  std::shared_ptr<Link> link = m_link;
  const bool asked = Screens::Ask(c_permissionMainMsg, c_permissionOtherMsg, [link] {
    if (TapTapMgr* m = link->mgr) m->RequestPermission();
  });
  if (!asked) MyDebug::LogWarning("no dialog panel to explain the permission request; it waits for the next launch");
}

void TapTapMgr::RequestPermission() {
  if (!IsAdServiceReady() || IsReRequestPermission()) return;
  m_adapter->RequestPermissionIfNecessary();
  // Stored as soon as the request is made, without looking at the player's choice, so a refusal is
  // not followed by another request.
  SetIsReRequestPermission(true);
}

// ---- rewarded video ----------------------------------------------------------------------------

void TapTapMgr::LoadAndPlayRewardVideoAd(std::function<void(const std::string&)> _onFail,
                                         std::function<void(const std::string&)> _onSuc) {
  EnsureAdapter();
  // The new number makes older events stale: if request 4 is replaced by 5, a late Closed event of
  // 4 fails IsCurrent.
  const uint64_t request = ++m_adRequest;
  OnAdFail = std::move(_onFail);
  OnAdSuc = std::move(_onSuc);
  m_adPending = true;
  m_adShown = false;
  // The replaced request is over: its video goes, and so do its waits.
  if (m_tapRewardAd) {
    m_tapRewardAd->Dispose();
    m_tapRewardAd.reset();
  }
  StopCoroutine(m_adRequestRoutine);
  StopCoroutine(m_adLimitRoutine);
  if (EventLog::Enabled()) EventLog::Record("adRequest");
  m_adLimitRoutine = StartCoroutine(AdRequestLimit(request));
  m_adRequestRoutine = StartCoroutine(RunAdRequest(request));
}

vt::Routine TapTapMgr::RunAdRequest(uint64_t request) {
  if (!IsAdServiceReady()) {
    Init();
    float waited = 0;
    while (!IsAdServiceReady()) {
      // Readiness is tested before the limit, so a service that comes up in the last frame still
      // counts. With frames of 0.5 seconds the wait ends after 16 of them.
      if (waited >= c_adServiceWaitLimit) {
        FailAd(request, c_adNotInitMsg);
        co_return;
      }
      co_await vt::NextFrame();
      waited += vt::Time::unscaledDeltaTime();
    }
  }
  // The request may have been settled while the loop was waiting.
  if (!IsCurrent(request)) co_return;
  if (m_tapRewardAd) {
    m_tapRewardAd->Dispose();
    m_tapRewardAd.reset();
  }
  TapAdRequest ad;
  ad.spaceId = LANDSCAPE_REWARD_ID;
  ad.rewardName = c_adName;
  ad.rewardAmount = c_loadAdCount;
  m_tapRewardAd = m_adapter->CreateRewardVideoAd(ad, std::make_shared<MyRewardVideoAdLoadListener>(m_link, request));
  if (!m_tapRewardAd) {
    FailAd(request, c_adNotLoadedMsg);
    co_return;
  }
  // Load comes after m_tapRewardAd is set, because the Loaded event leads to PlayRewardVideoAd,
  // which needs that pointer.
  m_tapRewardAd->Load();
}

vt::Routine TapTapMgr::AdRequestLimit(uint64_t request) {
  co_await vt::WaitRealtime(c_adRequestLimit);
  // Settling does not stop this timer; a request that has its result is simply no longer current
  // here.
  if (!IsCurrent(request)) co_return;
  MyDebug::LogWarning("rewarded video request timed out");
  FailAd(request, IsAdServiceReady() ? c_adPlayErrorMsg : c_adNotInitMsg);
}

void TapTapMgr::PlayRewardVideoAd() {
  const uint64_t request = m_adRequest;
  if (!IsAdServiceReady()) {
    FailAd(request, c_adNotInitMsg);
    return;
  }
  if (!m_tapRewardAd) {
    FailAd(request, c_adNotLoadedMsg);
    return;
  }
  // Set before Show, so a repeated Loaded event does not start the video again.
  m_adShown = true;
  // The listener is attached before Show so that no early playback event is missed.
  m_tapRewardAd->SetInteractionListener(std::make_shared<MyRewardVideoInteractionListener>(m_link, request));
  m_tapRewardAd->Show();
}

void TapTapMgr::FailAd(uint64_t request, const std::string& text) {
  if (!IsCurrent(request)) return;
  // Settle before calling out: the action may start the next request at once.
  auto fail = std::move(OnAdFail);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  OnAdFail = nullptr;
  OnAdSuc = nullptr;
  m_adPending = false;
  if (EventLog::Enabled()) EventLog::Record("adResult", {{"ok", false}, {"message", text}});
  if (fail) fail(text);
}

// Settles in the same order as FailAd. The video object stays until the next request or teardown,
// so it can play out after the reward.
void TapTapMgr::SucceedAd(uint64_t request) {
  if (!IsCurrent(request)) return;
  auto suc = std::move(OnAdSuc);
  OnAdFail = nullptr;
  OnAdSuc = nullptr;
  m_adPending = false;
  if (EventLog::Enabled()) EventLog::Record("adResult", {{"ok", true}, {"message", std::string(c_adSucMsg)}});
  if (suc) suc(c_adSucMsg);
}

// Order decides the result: RewardVerified followed by Closed succeeds once and the Closed is
// ignored, while Closed with no reward before it fails with the skip message.
void TapTapMgr::HandleAdEvent(uint64_t request, AdEvent event, const std::string& message) {
  if (!IsCurrent(request)) return;  // settled, or an event of a replaced request's video
  switch (event) {
    case AdEvent::Loaded:
      if (!m_adShown) PlayRewardVideoAd();
      break;
    case AdEvent::LoadError: FailAd(request, message.empty() ? c_adNoMessage : message); break;
    case AdEvent::RewardVerified: SucceedAd(request); break;
    case AdEvent::RewardUnverified:
    case AdEvent::VideoError: FailAd(request, c_adPlayErrorMsg); break;
    case AdEvent::Skipped:
    case AdEvent::Closed: FailAd(request, c_adSkipMsg); break;  // still pending: no reward came first
  }
}

// Callable from any thread, since the Link is only read inside the queued task.
void TapTapMgr::PostAdEvent(const std::shared_ptr<Link>& link, uint64_t request, AdEvent event, std::string message) {
  vt::MainThreadQueue::Post([link, request, event, message = std::move(message)] {
    if (TapTapMgr* m = link->mgr) m->HandleAdEvent(request, event, message);
  });
}

// The request number identifies the video, so the pointer is not carried into the queue, where it
// might outlive its object.
void TapTapMgr::MyRewardVideoAdLoadListener::OnRewardVideoAdLoad(ITapRewardVideoAd*) {
  PostAdEvent(m_link, m_request, AdEvent::Loaded);
}
void TapTapMgr::MyRewardVideoAdLoadListener::OnRewardVideoCached(ITapRewardVideoAd*) {}
void TapTapMgr::MyRewardVideoAdLoadListener::OnError(int, const std::string& message) {
  PostAdEvent(m_link, m_request, AdEvent::LoadError, message);
}

void TapTapMgr::MyRewardVideoInteractionListener::OnAdShow(ITapRewardVideoAd*) {}
void TapTapMgr::MyRewardVideoInteractionListener::OnAdClose(ITapRewardVideoAd*) {
  PostAdEvent(m_link, m_request, AdEvent::Closed);
}
// Watching to the end does not settle the request; only the verification event grants the reward.
void TapTapMgr::MyRewardVideoInteractionListener::OnVideoComplete(ITapRewardVideoAd*) {}
void TapTapMgr::MyRewardVideoInteractionListener::OnVideoError(ITapRewardVideoAd*) {
  PostAdEvent(m_link, m_request, AdEvent::VideoError);
}
void TapTapMgr::MyRewardVideoInteractionListener::OnRewardVerify(ITapRewardVideoAd*, bool rewardVerify, int,
                                                                const std::string&, int, const std::string&) {
  PostAdEvent(m_link, m_request, rewardVerify ? AdEvent::RewardVerified : AdEvent::RewardUnverified);
}
void TapTapMgr::MyRewardVideoInteractionListener::OnSkippedVideo(ITapRewardVideoAd*) {
  PostAdEvent(m_link, m_request, AdEvent::Skipped);
}
void TapTapMgr::MyRewardVideoInteractionListener::OnAdClick(ITapRewardVideoAd*) {}

// ---- state dump --------------------------------------------------------------------------------

nlohmann::json TapTapMgr::DumpState() const {
  // adLoaded is true from the creation of the video object, even before its load has been
  // answered.
  return {
      {"adServiceReady", IsAdServiceReady()},
      {"adRequestPending", m_adPending},
      {"adLoaded", static_cast<bool>(m_tapRewardAd)},
      {"isReRequestPermission", IsReRequestPermission()},
      {"clientId", c_tapClientId},
      {"mediaId", c_mediaId},
      {"rewardSlotId", LANDSCAPE_REWARD_ID},
      {"clientTokenSet", !c_clientToken.empty()},
      {"mediaKeySet", !c_mediaKey.empty()},
  };
}
