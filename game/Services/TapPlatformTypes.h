#pragma once
// What the game and the platform adapter hand each other: the options of the login and
// advertisement services, their answers, and the listener interfaces of a rewarded video.
// Callbacks may come from any thread; TapTapMgr moves them to the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Services/SecretText.h"

enum class TapRegion { MainlandChina, Overseas };
enum class TapLanguage { SimplifiedChinese, English };

struct TapLoginOptions {
  TapRegion region = TapRegion::MainlandChina;
  TapLanguage preferredLanguage = TapLanguage::SimplifiedChinese;
  std::string clientId;
  SecretText clientToken;
  std::string channel;
  bool enableLog = false;
  // No extra option modules: the game needs none.
};

struct TapAccountAnswer {
  bool hasAccount = false;
  bool failed = false;  // the query itself failed; `message` says why
  std::string message;
};

enum class TapLoginResult { Success, Cancelled, Error };

struct TapAdConfig {
  int64_t mediaId = 0;
  std::string mediaName;
  SecretText mediaKey;
  std::string mediaVersion;
  std::string channel;
  std::string tapClientId;
  bool enableDebugLog = false;
  bool shakeEnabled = true;
};

struct TapAdUserProfile {
  int realAge = 0;
};

// The advertisement service's questions about the device.
class ITapAdCustomController {
 public:
  virtual ~ITapAdCustomController() = default;
  virtual bool isCanUseLocation() const = 0;
  virtual bool hasLocation() const = 0;  // false: no location to offer
  virtual bool isCanUsePhoneState() const = 0;
  virtual std::string getDevImei() const = 0;
  virtual bool isCanUseWifiState() const = 0;
  virtual bool isCanUseWriteExternal() const = 0;
  virtual bool hasDevOaid() const = 0;  // false: no OAID to offer
  virtual bool alist() const = 0;       // may the service read the list of installed apps
  virtual bool isCanUseAndroidId() const = 0;
  virtual TapAdUserProfile provideUserProfile() const = 0;
};

struct TapAdRequest {
  int64_t spaceId = 0;
  std::string rewardName;
  int rewardAmount = 0;
};

class ITapRewardVideoAd;

class IRewardVideoAdLoadListener {
 public:
  virtual ~IRewardVideoAdLoadListener() = default;
  virtual void OnRewardVideoAdLoad(ITapRewardVideoAd* ad) = 0;
  virtual void OnRewardVideoCached(ITapRewardVideoAd* ad) = 0;
  // An empty message: the service gave none.
  virtual void OnError(int code, const std::string& message) = 0;
};

class IRewardVideoInteractionListener {
 public:
  virtual ~IRewardVideoInteractionListener() = default;
  virtual void OnAdShow(ITapRewardVideoAd* ad) = 0;
  virtual void OnAdClose(ITapRewardVideoAd* ad) = 0;
  virtual void OnVideoComplete(ITapRewardVideoAd* ad) = 0;
  virtual void OnVideoError(ITapRewardVideoAd* ad) = 0;
  virtual void OnRewardVerify(ITapRewardVideoAd* ad, bool rewardVerify, int rewardAmount,
                              const std::string& rewardName, int code, const std::string& msg) = 0;
  virtual void OnSkippedVideo(ITapRewardVideoAd* ad) = 0;
  virtual void OnAdClick(ITapRewardVideoAd* ad) = 0;
};

// One rewarded video, made by the adapter for one request. Called on the main thread.
class ITapRewardVideoAd {
 public:
  virtual ~ITapRewardVideoAd() = default;
  // Exactly one answer reaches the load listener: loaded or an error.
  virtual void Load() = 0;
  virtual void SetInteractionListener(std::shared_ptr<IRewardVideoInteractionListener> listener) = 0;
  virtual void Show() = 0;
  // Releases the video; a well-behaved service sends nothing afterwards.
  virtual void Dispose() = 0;
};
