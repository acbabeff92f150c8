#pragma once
// The game's registration at the platform and the desktop stand-in's scripted answers, read
// from `platform.json` in the data directory. The two credentials may also come from the
// environment, which wins. Reading never fails: anything unusable is named in `warnings` (one
// line each, never with a credential's value) and its default is kept.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/Services/SecretText.h"

struct PlatformSettings {
  static constexpr const char* c_fileName = "platform.json";
  static constexpr const char* c_clientTokenEnv = "VANTOREL_TAPTAP_CLIENT_TOKEN";
  static constexpr const char* c_mediaKeyEnv = "VANTOREL_TAPTAP_MEDIA_KEY";

  // Registration. The ids are placeholders until the file gives the real ones; the credentials
  // have no built-in value.
  std::string clientId = "vantoreldesktop001";  // 18 lower-case letters and digits
  SecretText clientToken;                       // 40 letters and digits
  SecretText mediaKey;                          // 64 letters and digits
  int64_t mediaId = 1000001;                    // 7 digits
  int64_t rewardSlotId = 1000002;               // 7 digits

  // Desktop stand-in. The defaults let a desktop player log in and revive.
  enum class AccountQuery { Ok, Error, Hang };
  enum class Login { Success, Cancel, Error, Hang };
  enum class AdService { Ready, Late, Never };
  enum class AdLoad { Loaded, Error, Hang };
  enum class AdPlay { Reward, RewardThenClose, Skip, CloseBeforeReward, Error, RewardUnverified, Hang };
  enum class Review { Ok, Unavailable };

  bool loggedIn = true;
  AccountQuery accountQuery = AccountQuery::Ok;
  std::string accountQueryMessage = "network unreachable";
  Login login = Login::Success;
  float answerDelay = 0.0f;  // seconds before an account, login or review answer
  AdService adService = AdService::Ready;
  float adServiceDelay = 0.5f;  // seconds from the first start to ready, for "late"
  AdLoad adLoad = AdLoad::Loaded;
  float adLoadSeconds = 0.3f;
  std::string adLoadMessage;  // text of a load error; empty: the service gives none
  AdPlay adPlay = AdPlay::RewardThenClose;
  float adPlaySeconds = 1.5f;  // from show to the reward (or to the scripted ending)
  Review review = Review::Ok;

  // `<dataDir>/platform.json`; a missing file gives the defaults. Then the environment.
  static PlatformSettings Load(const std::string& dataDir, std::string& warnings);
  // A named file, which must exist. Then the environment.
  static PlatformSettings LoadFile(const std::string& path, std::string& warnings);
  // The file's text alone, no environment; `source` names it in warnings.
  static PlatformSettings Parse(std::string_view text, const std::string& source, std::string& warnings);
  // Takes the credentials from the environment when set there, then warns once about any that
  // are still missing.
  void ApplyEnvironment(std::string& warnings);

  // Writes each warning line to the engine log.
  static void LogWarnings(const std::string& warnings);
};
