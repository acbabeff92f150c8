#pragma once
// Global players and the three volume settings.
#include "game/Foundation/MonoSingleTon.h"
#include "game/GameFlow/BGMPlayer.h"

class AudioMgr : public MonoSingleTon<AudioMgr> {
 public:
  static constexpr float c_defalutVolume = 0.8f;
  vt::ObjectRef<BGMPlayer> m_bgmPlayer;  // set with the scene

  void Init() {}
  BGMPlayer* GetBGMPlayer();
};
