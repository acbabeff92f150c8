/*
 * Holds one current clip by name, and callers use that name to replay, stop or query it.
 */
#pragma once
// The background-music player: one looping source.
#include <string>

#include "engine/core/Component.h"

class BGMPlayer : public vt::Component {
 public:
  void PlayBG(const std::string& _name, float _volume, bool _loop, float _delayTime);
  void ReplayBG(const std::string& _name, float _volume, bool _loop, float _delayTime);
  void StopBG(const std::string& _name);
  bool IsExitMusic(const std::string& _name) const { return m_clip == _name && !m_clip.empty(); }
  bool IsPlaying() const { return m_playing; }
  const std::string& CurrentClip() const { return m_clip; }

 private:
  // Empty when nothing was started or after a stop, which is why IsExitMusic refuses an empty
  // name.
  std::string m_clip;
  bool m_loop = true;
  bool m_playing = false;
  float m_volume = 1;
};
