/*
 * Converts linear volumes to mixer decibels and back, and looks up a fixed loudness factor for a
 * clip name. Init pushes the stored settings to the mixer. After that a setter stores and flushes
 * its value before applying it, while a getter asks the mixer and converts the answer back.
 */
#include "game/Systems/AudioMgr.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "game/Systems/PlayerPrefs.h"

const std::map<std::string, float, std::less<>>& AudioMgr::s_audioVolumeSettingDic() {
  // The transparent comparator std::less<> lets GetAudioVolume search with a string_view without
  // building a std::string.
  static const std::map<std::string, float, std::less<>> table = {
      {"gamescene_bgm", 1},
      {"game_start", 1},
      {"game_end", 1},
      {"alert", 0.5f},
      {"ui_btn_notclick", 1},
      {"ui_slider_change", 1},
      {"ui_toggle_click", 1},
      {"ui_enter", 1},
      {"useprop", 0.8f},
      {"createprop", 1},
      {"enemy_dead", 1},
      {"sword_0", 1},
      {"sword_1", 1},
      {"sword_2", 1},
      {"sword_3", 0.9f},
      {"enemy_damage", 1},
      {"player_damage", 1},
      {"player_dash", 1},
      {"player_land", 1},
      {"player_run", 0.8f},
      {"holdparry", 1},
      {"shieldparry", 1},
      {"stun", 1},
      {"heal", 1},
      {"usecoin", 1},
      {"hitshield", 1},
      {"enemy_boss_human_shield", 0.8f},
      {"enemy_boss_minotaur_attack_0", 1},
      {"enemy_boss_minotaur_attack_dash", 1},
      {"enemy_normal_human_magican_bullet", 1},
      {"enemy_normal_monster_hat_attack", 1},
      {"eye_boom", 1},
      {"eye_hitwall", 0.5f},
      {"enemy_easy_soul_charge", 1},
      {"enemy_easy_soul_hit", 1},
      {"enemy_easy_wolf_charge", 1},
      {"enemy_easy_wolf_bite", 1},
  };
  return table;
}

float AudioMgr::GetAudioVolume(std::string_view name) {
  const auto& t = s_audioVolumeSettingDic();
  auto it = t.find(name);
  return it == t.end() ? 0.8f : it->second;
}

float AudioMgr::VolumeToDecibels(float v) {
  // Linear over -80..20 dB: 0.8 gives -80 + 100 * 0.8 = 0 dB, 0.5 gives -30 dB, and inputs outside
  // 0..1 stop at the ends.
  const auto [lo, hi] = s_reflectRange;
  return std::clamp(lo + (hi - lo) * v, lo, hi);
}

float AudioMgr::DecibelsToVolume(float db) {
  const auto [lo, hi] = s_reflectRange;
  return std::clamp((db - lo) / (hi - lo), 0.0f, 1.0f);
}

void AudioMgr::Init() {
  for (const char* p : {c_GlobalVolumeArg, c_BGVolumeArg, c_SoundVolumeArg})
    Apply(p, PlayerPrefs::GetFloat(p, c_defalutVolume));
}

void AudioMgr::Apply(const char* param, float v) {
  // Without a device the value is dropped here, but Write has already stored it, so a later Init
  // can apply it.
  if (vt::AudioDevice* dev = vt::AudioDevice::Current()) dev->mixer().SetFloat(param, VolumeToDecibels(v));
}

float AudioMgr::Read(const char* param) const {
  vt::AudioDevice* dev = vt::AudioDevice::Current();
  float db = 0;
  // With no device or no such mixer parameter, the default is returned, not the stored value.
  if (!dev || !dev->mixer().GetFloat(param, db)) return c_defalutVolume;
  return DecibelsToVolume(db);
}

void AudioMgr::Write(const char* param, float v) {
  PlayerPrefs::SetFloat(param, v);
  PlayerPrefs::Save();
  Apply(param, v);
}

void AudioMgr::ResetMusic() {
  SetGlobalVolmue(c_defalutVolume);
  SetBGVolmue(c_defalutVolume);
  SetSoundVolmue(c_defalutVolume);
}
