// The settings and records accessors of GameManager: keys, defaults and write rules.
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "game/Foundation/MyDebug.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/CanvasSpace.h"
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
    MyDebug::LogWarningf("stored record {} = {} is not possible (0 to {}): shown as 0", key, v, max);
  return 0;
}

// Records only grow: a value is written (and flushed) when it beats the record as shown.
void OfferRecord(const char* key, int v, int max = kMaxRecord) {
  if (v <= ReadRecord(key, max)) return;
  PlayerPrefs::SetInt(key, v);
  PlayerPrefs::Save();
}

// Once per key and stored text: the HUD reads the layout every time it is shown.
void WarnOnce(const char* key, const std::string& stored, const std::string& why) {
  static std::set<std::pair<std::string, std::string>> logged;
  if (logged.emplace(key, stored).second) MyDebug::LogWarningf("stored {} '{}' {}", key, stored, why);
}

// A position a control can be seen at: on the canvas, measured from the corner it is pinned to
// (the stick to the bottom-left, the buttons to the bottom-right).
bool OnCanvas(vt::Vec2 p, bool leftAnchored) {
  const float w = vt::CanvasSpace::kReferenceWidth, h = vt::CanvasSpace::kReferenceHeight;
  const bool xOk = leftAnchored ? (p.x >= 0 && p.x <= w) : (p.x >= -w && p.x <= 0);
  return xOk && p.y >= 0 && p.y <= h;
}

vt::Vec2 ReadPos(const char* key, const char* fallback, bool leftAnchored) {
  const std::string text = PlayerPrefs::GetString(key, fallback);
  vt::Vec2 p;
  const bool parsed = GameManager::ParsePos(text, p);
  if (parsed && OnCanvas(p, leftAnchored)) return p;
  // A damaged layout must not take the controls away: the default applies.
  WarnOnce(key, text, parsed ? fmt::format("is off the screen: using the default {}", fallback)
                             : fmt::format("is not \"x_y\": using the default {}", fallback));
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
  // The shortest decimal text that reads back as the same float, never with an exponent: a
  // control dragged to a fraction of a unit comes back exactly where it was left.
  char buf[128];
  char* end = std::to_chars(buf, buf + 60, p.x, std::chars_format::fixed).ptr;
  *end++ = '_';
  end = std::to_chars(end, buf + sizeof buf, p.y, std::chars_format::fixed).ptr;
  return std::string(buf, end);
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

bool GameManager::IsValidVirtualUIScale(float v) {
  // A little give at the ends: a notch divided by ten is not always exactly the bound.
  constexpr float kGive = 1e-4f;
  return std::isfinite(v) && v >= c_minVirtualUIScale - kGive && v <= c_maxVirtualUIScale + kGive;
}

float GameManager::VirtualUIScale() const {
  const float v = PlayerPrefs::GetFloat(kUIScale, 1.0f);
  if (IsValidVirtualUIScale(v)) return v;
  // 0 would hide the controls and a negative scale mirror them.
  WarnOnce(kUIScale, fmt::format("{}", v),
           fmt::format("is not a scale from {} to {}: using 1", c_minVirtualUIScale, c_maxVirtualUIScale));
  return 1.0f;
}

void GameManager::SetVirtualUIScale(float v) {
  if (!IsValidVirtualUIScale(v)) {
    MyDebug::LogWarningf("control scale {} refused: it must be from {} to {}", v, c_minVirtualUIScale, c_maxVirtualUIScale);
    return;
  }
  // A damaged stored scale always counts as different, so saving repairs it. Otherwise one notch
  // of the slider (a tenth, give or take the rounding of single-precision tenths: 0.8f - 0.7f is
  // a little under 0.1f) is a change, and anything well under a notch is not.
  const float stored = PlayerPrefs::GetFloat(kUIScale, 1.0f);
  if (IsValidVirtualUIScale(stored) && !(std::fabs(v - stored) > c_virtualUIScaleNotch - c_virtualUIScaleGive)) return;
  PlayerPrefs::SetFloat(kUIScale, v);
  PlayerPrefs::Save();
  OnVirtualUIScaleChange(v);
}

vt::Vec2 GameManager::VirtualVJAnchorPos() const { return ReadPos(kVJ, "370_190", true); }
vt::Vec2 GameManager::VirtualAtkAnchorPos() const { return ReadPos(kAtk, "-171_202", false); }
vt::Vec2 GameManager::VirtualDefAnchorPos() const { return ReadPos(kDef, "-383_195", false); }
vt::Vec2 GameManager::VirtualDashAnchorPos() const { return ReadPos(kDash, "-171_415", false); }
void GameManager::SetVirtualVJAnchorPos(vt::Vec2 p) { WritePos(kVJ, p); OnUpdateVirtualUIPos(); }
void GameManager::SetVirtualAtkAnchorPos(vt::Vec2 p) { WritePos(kAtk, p); OnUpdateVirtualUIPos(); }
void GameManager::SetVirtualDefAnchorPos(vt::Vec2 p) { WritePos(kDef, p); OnUpdateVirtualUIPos(); }
void GameManager::SetVirtualDashAnchorPos(vt::Vec2 p) { WritePos(kDash, p); OnUpdateVirtualUIPos(); }
void GameManager::DeleteVjKey() { Delete(kVJ); }
void GameManager::DeleteAtkKey() { Delete(kAtk); }
void GameManager::DeleteDefKey() { Delete(kDef); }
void GameManager::DeleteDashKey() { Delete(kDash); }
