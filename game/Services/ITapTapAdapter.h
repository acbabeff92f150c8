#pragma once
// What the game needs from the account, review and advertising platform. The desktop build
// answers from its settings; a phone build talks to the real services. Answers may arrive on any
// thread and at any later time: TapTapMgr hands them to the main thread before acting.
//
// Every call has a body: the defaults describe a device without the platform (no account, no
// login, no review page, an advertisement service that never becomes ready), so an adapter
// overrides only what it provides.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Services/TapPlatformTypes.h"

class ITapTapAdapter {
 public:
  virtual ~ITapTapAdapter() = default;

  // Login service.
  virtual void InitLoginService(const TapLoginOptions& options) { (void)options; }
  virtual void QueryCurrentAccount(std::function<void(const TapAccountAnswer&)> done) {
    if (done) done(TapAccountAnswer{});
  }
  virtual void LoginWithScopes(const std::vector<std::string>& scopes,
                               std::function<void(TapLoginResult, const std::string& message)> done) {
    (void)scopes;
    if (done) done(TapLoginResult::Error, "no login service on this device");
  }
  virtual void Logout() {}

  // Review service: `done` says whether the page opened.
  virtual void OpenReview(std::function<void(bool opened)> done) {
    if (done) done(false);
  }
  // False for a stand-in that opens no page of its own: the game answers the player itself.
  virtual bool ShowsReviewPage() const { return true; }

  // Advertisement service. `onReady` runs once the service is ready; IsAdServiceReady reads true
  // from then on.
  virtual void InitAdService(const TapAdConfig& config, std::shared_ptr<ITapAdCustomController> controller,
                             std::function<void()> onReady) {
    (void)config, (void)controller, (void)onReady;
  }
  virtual bool IsAdServiceReady() const { return false; }
  virtual void RequestPermissionIfNecessary() {}
  // A rewarded video for `request`, or null when none can be made. Loading starts with Load.
  virtual std::shared_ptr<ITapRewardVideoAd> CreateRewardVideoAd(const TapAdRequest& request,
                                                                 std::shared_ptr<IRewardVideoAdLoadListener> listener) {
    (void)request, (void)listener;
    return nullptr;
  }

  // Called every frame on the main thread with the frame's real time, for adapters that keep
  // their own clock (the desktop stand-in's delays).
  virtual void Poll(float unscaledDt) { (void)unscaledDt; }
};
