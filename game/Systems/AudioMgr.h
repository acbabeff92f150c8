#pragma once
// The global players, the per-clip volume factors and the three volume settings, kept in the
// store and applied to the mixer in decibels.
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"
#include "game/Foundation/MonoSingleTon.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/BGMPlayer.h"

class AudioMgr : public MonoSingleTon<AudioMgr> {
 public:
  static constexpr const char* c_GlobalVolumeArg = "GlobalVolume";
  static constexpr const char* c_BGVolumeArg = "BGVolume";
  static constexpr const char* c_SoundVolumeArg = "SoundVolume";
  static constexpr float c_defalutVolume = 0.8f;
  static constexpr std::pair<float, float> s_reflectRange{-80.0f, 20.0f};
  static const std::map<std::string, float, std::less<>>& s_audioVolumeSettingDic();

  // Set with the scene.
  vt::ObjectRef<BGMPlayer> m_bgmPlayer;
  vt::ObjectRef<AudioComponent> m_musicPlayer;

  void Init();
  BGMPlayer* GetBGMPlayer() const { return m_bgmPlayer.Get(); }
  AudioComponent* MusicPlayer() const { return m_musicPlayer.Get(); }

  float GlobalVolmue() const { return Read(c_GlobalVolumeArg); }
  void SetGlobalVolmue(float v) { Write(c_GlobalVolumeArg, v); }
  float BGVolmue() const { return Read(c_BGVolumeArg); }
  void SetBGVolmue(float v) { Write(c_BGVolumeArg, v); }
  float SoundVolmue() const { return Read(c_SoundVolumeArg); }
  void SetSoundVolmue(float v) { Write(c_SoundVolumeArg, v); }
  void ResetMusic();

  // The volume factor of a clip name (0.8 for a name not in the table).
  static float GetAudioVolume(std::string_view _name);
  static float VolumeToDecibels(float v);
  static float DecibelsToVolume(float db);

 private:
  float Read(const char* param) const;
  void Write(const char* param, float v);
  void Apply(const char* param, float v);
};
