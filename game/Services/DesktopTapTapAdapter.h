#pragma once
// Desktop stand-in for the platform: answers as its settings script them, after real-time delays
// counted from the frames' unscaled time (Poll), never over the network.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/Services/ITapTapAdapter.h"
#include "game/Services/PlatformSettings.h"

class DesktopTapTapAdapter : public ITapTapAdapter {
 public:
  DesktopTapTapAdapter();
  explicit DesktopTapTapAdapter(PlatformSettings script);
  ~DesktopTapTapAdapter() override;

  PlatformSettings settings;  // the script; may be changed between calls
  bool loggedIn = true;       // the desktop's account: from the script, set by login, cleared by logout

  void InitLoginService(const TapLoginOptions& options) override;
  void QueryCurrentAccount(std::function<void(const TapAccountAnswer&)> done) override;
  void LoginWithScopes(const std::vector<std::string>& scopes,
                       std::function<void(TapLoginResult, const std::string&)> done) override;
  void Logout() override;
  void OpenReview(std::function<void(bool)> done) override;
  bool ShowsReviewPage() const override { return false; }
  void InitAdService(const TapAdConfig& config, std::shared_ptr<ITapAdCustomController> controller,
                     std::function<void()> onReady) override;
  bool IsAdServiceReady() const override;
  void RequestPermissionIfNecessary() override;
  std::shared_ptr<ITapRewardVideoAd> CreateRewardVideoAd(const TapAdRequest& request,
                                                         std::shared_ptr<IRewardVideoAdLoadListener> listener) override;
  void Poll(float unscaledDt) override;

  // What the desktop saw, for checks.
  int PermissionRequests() const { return m_permissionRequests; }
  int AdsCreated() const { return m_adsCreated; }
  const std::vector<std::string>& LastScopes() const { return m_lastScopes; }
  int AskedAge() const { return m_askedAge; }

  struct Clock;  // shared with the videos it makes, which may outlive the adapter

 private:
  std::shared_ptr<Clock> m_clock;
  bool m_adServiceStarted = false;
  bool m_adReady = false;
  std::vector<std::function<void()>> m_readyWaiters;
  int m_permissionRequests = 0;
  int m_adsCreated = 0;
  int m_askedAge = 0;
  std::vector<std::string> m_lastScopes;
};
