/*
 * Keeps the state of the current music; each new play request replaces the previous one.
 */
#include "game/GameFlow/BGMPlayer.h"

#include "engine/core/Log.h"

void BGMPlayer::PlayBG(const std::string& _name, float _volume, bool _loop, float _delayTime) {
  m_clip = _name;
  m_loop = _loop;
  m_volume = _volume;
  m_playing = true;
  vt::Log::Debugf("music '{}' (volume {}, loop {}, delay {})", _name, _volume, _loop, _delayTime);
}

void BGMPlayer::ReplayBG(const std::string& _name, float _volume, bool _loop, float _delayTime) {
  if (m_clip != _name) return;
  PlayBG(_name, _volume, _loop, _delayTime);
}

// The name must match, so a late stop for an earlier clip leaves the current one playing.
void BGMPlayer::StopBG(const std::string& _name) {
  if (m_clip != _name) return;
  m_playing = false;
  m_clip.clear();
}
