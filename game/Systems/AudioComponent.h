#pragma once
// The sounds of one object: a music channel (one clip at a time, optionally looping) and a sound
// channel (overlapping one-shots), each looking clips up by exact name in the object's own list.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include "engine/audio/AudioSource.h"

class AudioComponent : public vt::Component {
 public:
  // Clip names this object may play (authored with the object).
  std::vector<std::string> m_clip;

  void Awake() override;
  void PlaySound(std::string_view _name, float _volume = 1);
  void PlayMusic(const std::string& _name, float _valume = 1, bool _loop = false, float _delayTime = 0);
  void ReplayMusic(const std::string& _name, float _valume = 1, bool _loop = false, float _delayTime = 0);
  bool IsExitMusic(const std::string& _name) const;
  void PauseMusic(const std::string& _name);
  void UnPauseMusic(const std::string& _name);
  void StopMusic(const std::string& _name);

  vt::AudioSource* MusicSource() const { return m_musicSource.Get(); }
  vt::AudioSource* SoundSource() const { return m_soundSource.Get(); }
  const std::string& MusicClipName() const { return m_musicName; }

 private:
  std::shared_ptr<vt::AudioClip> Find(std::string_view name) const;
  void Start(float volume, bool loop, float delay);
  vt::ObjectRef<vt::AudioSource> m_musicSource;
  vt::ObjectRef<vt::AudioSource> m_soundSource;
  std::string m_musicName;
};
