// The settings and records accessors of GameManager: keys, defaults and write rules.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/ComfortSettings.h"
#include "game/Systems/PlayerPrefs.h"

namespace {
constexpr const char* kScore = "SaveScoreKey";
constexpr const char* kPhase = "SavePhaseKey";
constexpr const char* kKill = "SaveKillKey";
constexpr const char* kTime = "SaveTimeKey";
constexpr const char* kEnemyHpUI = "SaveEnemyHpUIKey";
constexpr const char* kVibration = "SaveVibrationKey";
constexpr const char* kUIScale = "SaveVirtualUIScaleKey";
constexpr const char* kVJ = "SaveVirtualVJPosKey";
constexpr const char* kAtk = "SaveVirtualAtkPosKey";
constexpr const char* kDef = "SaveVirtualDefPosKey";
constexpr const char* kDash = "SaveVirtualDashPosKey";

// The largest record a run can plausibly set; beyond it (or below 0) the stored value came from a
// damaged or edited store, and the screens' arithmetic (phase + 1) must never meet it.
constexpr int kMaxRecord = 999'999'999;
constexpr int kMaxPhaseRecord = 9'999;  // a run has eight stages

int ReadRecord(const char* key, int max) {
  const int v = PlayerPrefs::GetInt(key, 0);
  if (v >= 0 && v <= max) return v;
  // Once per key and value: the title reads the records every time it is shown.
  static std::set<std::pair<std::string, int>> logged;
  if (logged.emplace(key, v).second)
    vt::Log::Warningf("stored record {} = {} is not possible (0 to {}): shown as 0", key, v, max);
  return 0;
}

// Records only grow: a value is written (and flushed) when it beats the record as shown.
void OfferRecord(const char* key, int v, int max = kMaxRecord) {
  if (v <= ReadRecord(key, max)) return;
  PlayerPrefs::SetInt(key, v);
  PlayerPrefs::Save();
}

vt::Vec2 ReadPos(const char* key, const char* fallback) {
  const std::string text = PlayerPrefs::GetString(key, fallback);
  vt::Vec2 p;
  if (GameManager::ParsePos(text, p)) return p;
  // A damaged layout must not take the controls away: the default applies.
  vt::Log::Warningf("stored position '{}' of {} is not \"x_y\": using the default {}", text, key, fallback);
  GameManager::ParsePos(fallback, p);
  return p;
}

void WritePos(const char* key, vt::Vec2 p) {
  PlayerPrefs::SetString(key, GameManager::FormatPos(p));
  PlayerPrefs::Save();
}

void Delete(const char* key) {
  PlayerPrefs::DeleteKey(key);
  PlayerPrefs::Save();
}
}  // namespace

bool GameManager::ParsePos(const std::string& text, vt::Vec2& out) {
  const auto sep = text.find('_');
  if (sep == std::string::npos) return false;
  float v[2];
  const std::string parts[2] = {text.substr(0, sep), text.substr(sep + 1, text.find('_', sep + 1) - sep - 1)};
  for (int i = 0; i < 2; ++i) {
    const std::string& t = parts[i];
    auto r = std::from_chars(t.data(), t.data() + t.size(), v[i]);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v[i])) return false;
  }
  out = {v[0], v[1]};
  return true;
}

std::string GameManager::FormatPos(vt::Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g_%g", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

int GameManager::BestPhase() const { return ReadRecord(kPhase, kMaxPhaseRecord); }
void GameManager::SetBestPhase(int v) { OfferRecord(kPhase, v, kMaxPhaseRecord); }
int GameManager::BestScore() const { return ReadRecord(kScore, kMaxRecord); }
void GameManager::SetBestScore(int v) { OfferRecord(kScore, v); }
int GameManager::BestKill() const { return ReadRecord(kKill, kMaxRecord); }
void GameManager::SetBestKill(int v) { OfferRecord(kKill, v); }
int GameManager::BestTime() const { return ReadRecord(kTime, kMaxRecord); }
void GameManager::SetBestTime(int v) { OfferRecord(kTime, v); }

bool GameManager::IsOnEnemyHpUI() const { return PlayerPrefs::GetInt(kEnemyHpUI, 1) == 1; }
void GameManager::SetIsOnEnemyHpUI(bool v) {
  if (v == IsOnEnemyHpUI()) return;
  PlayerPrefs::SetInt(kEnemyHpUI, v ? 1 : 0);
  OnEnemyUpUIStateChange(v);
  PlayerPrefs::Save();
}

bool GameManager::IsOnVibration() const { return PlayerPrefs::GetInt(kVibration, 1) == 1; }
void GameManager::SetIsOnVibration(bool v) {
  if (v == IsOnVibration()) return;
  PlayerPrefs::SetInt(kVibration, v ? 1 : 0);
  vt::Haptics::SetEnabled(v);
  PlayerPrefs::Save();
}

float GameManager::CameraShakeStrength() const { return ComfortSettings::CameraShakeStrength(); }
void GameManager::SetCameraShakeStrength(float v) { ComfortSettings::SetCameraShakeStrength(v); }
bool GameManager::IsReducedFlashes() const { return ComfortSettings::IsReducedFlashes(); }
void GameManager::SetIsReducedFlashes(bool v) { ComfortSettings::SetIsReducedFlashes(v); }

float GameManager::VirtualUIScale() const { return PlayerPrefs::GetFloat(kUIScale, 1.0f); }
void GameManager::SetVirtualUIScale(float v) {
  if (!(std::fabs(v - VirtualUIScale()) > 0.1f)) return;
  PlayerPrefs::SetFloat(kUIScale, v);
  PlayerPrefs::Save();
  OnVirtualUIScaleChange(v);
}

vt::Vec2 GameManager::VirtualVJAnchorPos() const { return ReadPos(kVJ, "370_190"); }
vt::Vec2 GameManager::VirtualAtkAnchorPos() const { return ReadPos(kAtk, "-171_202"); }
vt::Vec2 GameManager::VirtualDefAnchorPos() const { return ReadPos(kDef, "-383_195"); }
vt::Vec2 GameManager::VirtualDashAnchorPos() const { return ReadPos(kDash, "-171_415"); }
void GameManager::SetVirtualVJAnchorPos(vt::Vec2 p) { WritePos(kVJ, p); OnUpdateVirtualUIPos(); }
void GameManager::SetVirtualAtkAnchorPos(vt::Vec2 p) { WritePos(kAtk, p); OnUpdateVirtualUIPos(); }
void GameManager::SetVirtualDefAnchorPos(vt::Vec2 p) { WritePos(kDef, p); OnUpdateVirtualUIPos(); }
void GameManager::SetVirtualDashAnchorPos(vt::Vec2 p) { WritePos(kDash, p); OnUpdateVirtualUIPos(); }
void GameManager::DeleteVjKey() { Delete(kVJ); }
void GameManager::DeleteAtkKey() { Delete(kAtk); }
void GameManager::DeleteDefKey() { Delete(kDef); }
void GameManager::DeleteDashKey() { Delete(kDash); }
