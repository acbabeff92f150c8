/*
 * Plays the platform's part on the desktop by turning a PlatformSettings script into listener and
 * callback calls. Delayed answers are timers on one Clock, held by the adapter and reached by its
 * videos through weak pointers. Poll advances that clock, so a delayed answer runs inside Poll,
 * while a delay of zero runs it inside the requesting call. A video needs its interaction listener
 * before Show, and a scripted Hang schedules nothing, so the caller hears no answer.
 */
#include "game/Services/DesktopTapTapAdapter.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/Foundation/MyDebug.h"

// Delayed calls on the desktop's own real-time clock, each owned by a tag so a disposed video
// can drop its pending events.
struct DesktopTapTapAdapter::Clock {
  // The owner is only compared, never dereferenced. It is null for account, login and page-opening
  // answers, which Cancel is never asked to drop. The seq number keeps timers with equal due times
  // in scheduling order.
  struct Timer {
    double due;
    uint64_t seq;
    const void* owner;
    std::function<void()> fn;
  };
  double now = 0;
  uint64_t nextSeq = 0;
  std::vector<Timer> timers;

  void After(float seconds, const void* owner, std::function<void()> fn) {
    // The callback runs before After returns, so whatever it reads must be set before the call.
    if (seconds <= 0) {
      fn();
      return;
    }
    timers.push_back({now + seconds, nextSeq++, owner, std::move(fn)});
  }
  void Cancel(const void* owner) {
    std::erase_if(timers, [owner](const Timer& t) { return t.owner == owner; });
  }
  void Advance(float dt) {
    now += dt;
    // The search starts afresh after each callback, because fn may add or cancel timers and so
    // invalidate iterators. The earliest due time wins, then the lowest seq. With timers due at
    // 1.5 and 2.0, one Advance to 2.1 runs both, the 1.5 one first.
    for (;;) {
      auto due = timers.end();
      for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->due <= now && (due == timers.end() || it->due < due->due || (it->due == due->due && it->seq < due->seq)))
          due = it;
      if (due == timers.end()) return;
      // The entry leaves the list before the call, so a callback that schedules or cancels can't
      // disturb the function being run.
      std::function<void()> fn = std::move(due->fn);
      timers.erase(due);
      fn();
    }
  }
};

namespace {
using Script = PlatformSettings;

class DesktopRewardVideoAd : public ITapRewardVideoAd {
 public:
  DesktopRewardVideoAd(std::weak_ptr<DesktopTapTapAdapter::Clock> clock, Script script, TapAdRequest request,
                       std::shared_ptr<IRewardVideoAdLoadListener> listener)
      : m_clock(std::move(clock)), m_script(std::move(script)), m_request(std::move(request)),
        m_loadListener(std::move(listener)) {}
  ~DesktopRewardVideoAd() override { Dispose(); }

  void Load() override {
    // The lock fails once the adapter and its clock are gone; Load and Show then return without
    // calling a listener.
    auto clock = m_clock.lock();
    if (!clock || m_disposed || !m_loadListener) return;
    switch (m_script.adLoad) {
      case Script::AdLoad::Loaded:
        clock->After(m_script.adLoadSeconds, this, [this] {
          // Both events come in the same tick, loaded first and cached second.
          m_loadListener->OnRewardVideoAdLoad(this);
          m_loadListener->OnRewardVideoCached(this);
        });
        break;
      case Script::AdLoad::Error:
        clock->After(m_script.adLoadSeconds, this, [this] { m_loadListener->OnError(-1, m_script.adLoadMessage); });
        break;
      case Script::AdLoad::Hang:
        break;
    }
  }

  void SetInteractionListener(std::shared_ptr<IRewardVideoInteractionListener> listener) override {
    m_play = std::move(listener);
  }

  void Show() override {
    auto clock = m_clock.lock();
    if (!clock || m_disposed || !m_play) return;
    auto l = m_play;  // the events go to the listener set when the video was shown
    const float p = m_script.adPlaySeconds;
    // The lambda holds its own copy of the listener pointer, which keeps the listener alive until
    // the timers using it have run or been cancelled.
    auto reward = [this, l](bool verified) {
      l->OnVideoComplete(this);
      l->OnRewardVerify(this, verified, m_request.rewardAmount, m_request.rewardName, 0, "");
    };
    // OnAdShow is called directly from Show, before any ending is scheduled, so it comes first
    // even when adPlaySeconds is 0.
    l->OnAdShow(this);
    switch (m_script.adPlay) {
      case Script::AdPlay::Reward:
        clock->After(p, this, [reward] { reward(true); });
        break;
      case Script::AdPlay::RewardThenClose:
        clock->After(p, this, [reward] { reward(true); });
        // With adPlaySeconds at 1.5, the reward is due 1.5 seconds after Show and the close at
        // 2.0.
        clock->After(p + 0.5f, this, [this, l] { l->OnAdClose(this); });
        break;
      case Script::AdPlay::Skip:
        // The service still reports the reward afterwards; the game must not pay it.
        clock->After(p, this, [this, l] {
          l->OnSkippedVideo(this);
          l->OnAdClose(this);
        });
        clock->After(p + 0.5f, this, [reward] { reward(true); });
        break;
      case Script::AdPlay::CloseBeforeReward:
        clock->After(p, this, [this, l] { l->OnAdClose(this); });
        break;
      case Script::AdPlay::Error:
        clock->After(p, this, [this, l] { l->OnVideoError(this); });
        // The error is reported a second time 0.2 seconds later, so the listener must cope with a
        // repeat.
        clock->After(p + 0.2f, this, [this, l] { l->OnVideoError(this); });
        break;
      case Script::AdPlay::RewardUnverified:
        clock->After(p, this, [reward] { reward(false); });
        clock->After(p + 0.5f, this, [this, l] { l->OnAdClose(this); });
        break;
      case Script::AdPlay::Hang:
        break;
    }
  }

  // Pending timers captured this video's raw pointer, so they have to be cancelled before it is
  // destroyed; the destructor calls Dispose for that reason. Afterwards m_disposed makes Load and
  // Show do nothing.
  void Dispose() override {
    m_disposed = true;
    if (auto clock = m_clock.lock()) clock->Cancel(this);
  }

 private:
  std::weak_ptr<DesktopTapTapAdapter::Clock> m_clock;
  Script m_script;  // as it was when the video was made
  TapAdRequest m_request;
  std::shared_ptr<IRewardVideoAdLoadListener> m_loadListener;
  std::shared_ptr<IRewardVideoInteractionListener> m_play;
  bool m_disposed = false;
};
}  // namespace

DesktopTapTapAdapter::DesktopTapTapAdapter() : DesktopTapTapAdapter(PlatformSettings{}) {}

// loggedIn is read from settings because script has already been moved from. This depends on the
// header declaring settings before loggedIn.
DesktopTapTapAdapter::DesktopTapTapAdapter(PlatformSettings script)
    : settings(std::move(script)), loggedIn(settings.loggedIn), m_clock(std::make_shared<Clock>()) {}

DesktopTapTapAdapter::~DesktopTapTapAdapter() = default;

void DesktopTapTapAdapter::InitLoginService(const TapLoginOptions&) {
  // Nothing to start on the desktop; the options carry a credential and are not kept.
}

void DesktopTapTapAdapter::QueryCurrentAccount(std::function<void(const TapAccountAnswer&)> done) {
  if (!done) return;
  switch (settings.accountQuery) {
    case Script::AccountQuery::Ok:
      // loggedIn is read when the answer falls due, so a login or logout during the delay shows in
      // it. The failure message below is instead copied at the time of the call.
      m_clock->After(settings.answerDelay, nullptr, [this, done] { done(TapAccountAnswer{loggedIn, false, ""}); });
      break;
    case Script::AccountQuery::Error: {
      TapAccountAnswer failed{false, true, settings.accountQueryMessage};
      m_clock->After(settings.answerDelay, nullptr, [done, failed] { done(failed); });
      break;
    }
    case Script::AccountQuery::Hang:
      break;
  }
}

void DesktopTapTapAdapter::LoginWithScopes(const std::vector<std::string>& scopes,
                                           std::function<void(TapLoginResult, const std::string&)> done) {
  // The scopes are recorded even without a callback, but the scripted login is then skipped and
  // loggedIn stays as it was.
  m_lastScopes = scopes;
  if (!done) return;
  switch (settings.login) {
    case Script::Login::Success:
      m_clock->After(settings.answerDelay, nullptr, [this, done] {
        // Set before the callback, so a query made from inside it already sees the account.
        loggedIn = true;
        done(TapLoginResult::Success, "");
      });
      break;
    case Script::Login::Cancel:
      m_clock->After(settings.answerDelay, nullptr, [done] { done(TapLoginResult::Cancelled, "login cancelled"); });
      break;
    case Script::Login::Error:
      m_clock->After(settings.answerDelay, nullptr, [done] { done(TapLoginResult::Error, "desktop login error"); });
      break;
    case Script::Login::Hang:
      break;
  }
}

void DesktopTapTapAdapter::Logout() { loggedIn = false; }

void DesktopTapTapAdapter::OpenReview(std::function<void(bool)> done) {
  // The outcome is fixed at the call; changing the script during the delay doesn't alter it.
  const bool ok = settings.review == Script::Review::Ok;
  m_clock->After(settings.answerDelay, nullptr, [ok, done] {
    if (ok) MyDebug::Log("review page opened");
    if (done) done(ok);
  });
}

// Callers queue in m_readyWaiters until the service is ready, and only the first call starts it.
// With "late" and a delay of 0.5, a second call made 0.2 seconds after the first waits 0.3 more,
// not another 0.5. A call after readiness runs its onReady before returning.
void DesktopTapTapAdapter::InitAdService(const TapAdConfig&, std::shared_ptr<ITapAdCustomController> controller,
                                         std::function<void()> onReady) {
  if (controller) m_askedAge = controller->provideUserProfile().realAge;
  if (onReady) m_readyWaiters.push_back(std::move(onReady));
  auto becomeReady = [this] {
    m_adReady = true;
    // The waiters are moved to a local list because one of them may call InitAdService again,
    // which would otherwise grow the vector being iterated.
    auto waiters = std::move(m_readyWaiters);
    m_readyWaiters.clear();
    for (auto& w : waiters) w();
  };
  if (m_adReady) {
    becomeReady();
    return;
  }
  if (m_adServiceStarted) return;  // the first start's timer is already running
  m_adServiceStarted = true;
  switch (settings.adService) {
    case Script::AdService::Ready: becomeReady(); break;
    case Script::AdService::Late: m_clock->After(settings.adServiceDelay, this, becomeReady); break;
    // The started flag is already set, so changing the script later doesn't start the service.
    case Script::AdService::Never: break;
  }
}

bool DesktopTapTapAdapter::IsAdServiceReady() const { return m_adReady; }

void DesktopTapTapAdapter::RequestPermissionIfNecessary() {
  ++m_permissionRequests;
  MyDebug::Log("advertisement permissions: nothing to ask on the desktop");
}

std::shared_ptr<ITapRewardVideoAd> DesktopTapTapAdapter::CreateRewardVideoAd(
    const TapAdRequest& request, std::shared_ptr<IRewardVideoAdLoadListener> listener) {
  ++m_adsCreated;
  // The video receives a weak pointer to the clock and a copy of the settings, so later script
  // changes affect only videos made afterwards.
  return std::make_shared<DesktopRewardVideoAd>(m_clock, settings, request, std::move(listener));
}

void DesktopTapTapAdapter::Poll(float unscaledDt) { m_clock->Advance(unscaledDt); }
