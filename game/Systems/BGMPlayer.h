/*
 * Declares a component that holds its audio source by reference and identifies the current track
 * by name alone.
 */
#pragma once
// The background-music player: one looping source on the music group.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include "engine/audio/AudioSource.h"

class BGMPlayer : public vt::Component {
 public:
  std::vector<std::string> m_clip;  // clip names it may play

  void Awake() override;
  void PlayBG(const std::string& _name, float _volume = 1, bool _loop = true, float _delayTime = 0);
  void ReplayBG(const std::string& _name, float _volume = 1, bool _loop = true, float _delayTime = 0);
  void PauseBG(const std::string& _name);
  void UnPauseBG(const std::string& _name);
  void StopBG(const std::string& _name);
  // An empty m_name means no track is loaded, so even an empty argument doesn't match.
  bool IsExitMusic(const std::string& _name) const { return !m_name.empty() && m_name == _name; }
  bool IsPlaying() const;
  const std::string& CurrentClip() const { return m_name; }

 private:
  void Start(float volume, bool loop, float delay);
  vt::ObjectRef<vt::AudioSource> m_source;
  // Set by PlayBG when the clip is found, emptied by StopBG; pausing keeps it.
  std::string m_name;
};
