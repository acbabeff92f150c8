#pragma once
// Account login, review prompt and rewarded ads through the platform adapter. Every answer of
// the adapter is moved to the main thread (vt::MainThreadQueue) before the game acts on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/routine/Routine.h"
#include "game/Foundation/MonoSingleTon.h"
#include "game/Services/ITapTapAdapter.h"
#include "game/Services/PlatformSettings.h"

class TapTapMgr : public MonoSingleTon<TapTapMgr> {
 public:
  static constexpr const char* c_mediaName = "Vantorel";
  static constexpr const char* c_adName = "Vantorel-安卓-广告激励";
  static constexpr const char* c_mediaVersion = "1";
  static constexpr const char* c_channel = "taptap2";
  static constexpr int c_loadAdCount = 9;
  static constexpr int c_RecommendedAge = 16;
  static constexpr bool c_enableDebugLog = false;
  static constexpr bool c_enableShake = true;
  static constexpr TapRegion c_region = TapRegion::MainlandChina;
  static constexpr TapLanguage c_language = TapLanguage::SimplifiedChinese;
  static constexpr const char* c_saveRequestPermissionKey = "SaveRequestPermissionKey";

  // The boot does not wait longer than this for the account query (seconds of real time).
  static constexpr float c_loginQueryTimeout = 5.0f;
  // A rewarded-ad request waits this long for the advertisement service to become ready, and
  // gives up on the whole request after the second limit, so the caller's mask always comes down.
  static constexpr float c_adServiceWaitLimit = 8.0f;
  static constexpr float c_adRequestLimit = 30.0f;

  static constexpr const char* c_adSucMsg = "广告播放成功!";
  static constexpr const char* c_adNotInitMsg = "TapAd没有初始化!";
  static constexpr const char* c_adNotLoadedMsg = "TapAd视频未加载!";
  static constexpr const char* c_adPlayErrorMsg = "广告播放错误!";
  static constexpr const char* c_adSkipMsg = "广告跳过!";
  static constexpr const char* c_adNoMessage = "NULL";
  static constexpr const char* c_accountQueryFailLog = "获取用户信息失败 ";
  static constexpr const char* c_permissionMainMsg = "权限说明";
  static constexpr const char* c_permissionOtherMsg = "获取设备信息仅是为了提供更好的广告服务";

  TapTapMgr();
  ~TapTapMgr() override;

  // The registration (ids and credentials) and, when no adapter is set, the desktop stand-in's
  // script. Call before Init.
  void SetSettings(const PlatformSettings& settings);
  void SetAdapter(std::shared_ptr<ITapTapAdapter> adapter) { m_adapter = std::move(adapter); }
  // The adapter in use; Init makes the desktop stand-in from the settings when none was set.
  ITapTapAdapter* Adapter() const { return m_adapter.get(); }

  const std::string& TapClientId() const { return c_tapClientId; }
  int64_t MediaId() const { return c_mediaId; }
  int64_t RewardSlotId() const { return LANDSCAPE_REWARD_ID; }

  // Starts the login service, then the advertisement service; once that is ready, a first launch
  // explains and asks for the device permissions.
  void Init();
  // Asks whether a player is logged in; the answer arrives on the main thread, exactly once,
  // false on failure or when the time limit passes.
  void CheckTapTapLoginState(std::function<void(bool)> _callback);
  // Logs a player in; the completion receives whether it worked (false on cancel or error).
  void TapTapLoginFunc(std::function<void(bool)> _isSuc);
  // `done` (optional) hears whether the page opened and whether the player saw a page of the
  // platform's (a desktop stand-in shows none: the caller answers with a tip).
  void OpenTapTapReview(std::function<void(bool opened, bool pageShown)> done = nullptr);
  void TapTapLogout();
  // Loads and plays one rewarded video. At most one of the two actions runs, once, on the main
  // thread, with a message text; a new request replaces a pending one, whose actions never run.
  void LoadAndPlayRewardVideoAd(std::function<void(const std::string&)> _onFail,
                                std::function<void(const std::string&)> _onSuc);
  // Shows the loaded video of the pending request.
  void PlayRewardVideoAd();
  // Asks for the device permissions once per installation, when the service is ready.
  void RequestPermission();

  // Whether the one-time permission request has been made (stored).
  bool IsReRequestPermission() const;
  void SetIsReRequestPermission(bool value);

  bool IsAdServiceReady() const;
  bool HasPendingAdRequest() const { return m_adPending; }
  // For state dumps: readiness and ids, never a credential (only whether each is set).
  nlohmann::json DumpState() const;

  void Update() override;
  void OnDestroy() override;

 private:
  // What the adapter's callbacks hold: the manager while it lives, null after.
  struct Link {
    TapTapMgr* mgr = nullptr;
  };

 public:
  // Answers the advertisement service's questions about the device: nothing is shared.
  class MyCustomControllerWrapper : public ITapAdCustomController {
   public:
    explicit MyCustomControllerWrapper(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
    bool isCanUseLocation() const override { return false; }
    bool hasLocation() const override { return false; }
    bool isCanUsePhoneState() const override { return false; }
    std::string getDevImei() const override { return ""; }
    bool isCanUseWifiState() const override { return false; }
    bool isCanUseWriteExternal() const override { return false; }
    bool hasDevOaid() const override { return false; }
    bool alist() const override { return false; }
    bool isCanUseAndroidId() const override { return false; }
    TapAdUserProfile provideUserProfile() const override { return TapAdUserProfile{c_RecommendedAge}; }

   private:
    std::shared_ptr<Link> m_link;
  };

  // Load results of one request's video.
  class MyRewardVideoAdLoadListener : public IRewardVideoAdLoadListener {
   public:
    MyRewardVideoAdLoadListener(std::shared_ptr<Link> link, uint64_t request)
        : m_link(std::move(link)), m_request(request) {}
    void OnRewardVideoAdLoad(ITapRewardVideoAd* ad) override;
    void OnRewardVideoCached(ITapRewardVideoAd* ad) override;
    void OnError(int code, const std::string& message) override;

   private:
    std::shared_ptr<Link> m_link;
    uint64_t m_request;
  };

  // Playback events of one request's video.
  class MyRewardVideoInteractionListener : public IRewardVideoInteractionListener {
   public:
    MyRewardVideoInteractionListener(std::shared_ptr<Link> link, uint64_t request)
        : m_link(std::move(link)), m_request(request) {}
    void OnAdShow(ITapRewardVideoAd* ad) override;
    void OnAdClose(ITapRewardVideoAd* ad) override;
    void OnVideoComplete(ITapRewardVideoAd* ad) override;
    void OnVideoError(ITapRewardVideoAd* ad) override;
    void OnRewardVerify(ITapRewardVideoAd* ad, bool rewardVerify, int rewardAmount, const std::string& rewardName,
                        int code, const std::string& msg) override;
    void OnSkippedVideo(ITapRewardVideoAd* ad) override;
    void OnAdClick(ITapRewardVideoAd* ad) override;

   private:
    std::shared_ptr<Link> m_link;
    uint64_t m_request;
  };

 private:
  enum class AdEvent { Loaded, LoadError, RewardVerified, RewardUnverified, VideoError, Skipped, Closed };
  // Runs `event` of `request` on the main thread, if the manager still lives then.
  static void PostAdEvent(const std::shared_ptr<Link>& link, uint64_t request, AdEvent event,
                          std::string message = {});
  void HandleAdEvent(uint64_t request, AdEvent event, const std::string& message);
  void OnAdServiceReady();
  void EnsureAdapter();
  bool IsCurrent(uint64_t request) const { return m_adPending && request == m_adRequest; }
  void FailAd(uint64_t request, const std::string& text);
  void SucceedAd(uint64_t request);
  vt::Routine RunAdRequest(uint64_t request);
  vt::Routine AdRequestLimit(uint64_t request);

  std::shared_ptr<Link> m_link;
  PlatformSettings m_settings;
  std::string c_tapClientId;
  SecretText c_clientToken;
  SecretText c_mediaKey;
  int64_t c_mediaId = 0;
  int64_t LANDSCAPE_REWARD_ID = 0;

  std::shared_ptr<ITapTapAdapter> m_adapter;
  std::shared_ptr<ITapRewardVideoAd> m_tapRewardAd;
  std::function<void(const std::string&)> OnAdFail;
  std::function<void(const std::string&)> OnAdSuc;
  uint64_t m_adRequest = 0;  // serial of the latest request
  bool m_adPending = false;  // the latest request has not settled yet
  bool m_adShown = false;    // the latest request's video was shown
  // The permission explanation, now.
  void OfferPermission();
  // A run is playing, paused or showing its end (anything but the title).
  static bool RunOnScreen();
  bool m_permissionOffered = false;
  bool m_permissionWaiting = false;  // the service came up during a run
  vt::RoutineHandle m_adRequestRoutine;
  vt::RoutineHandle m_adLimitRoutine;
};
