/*
 * Supplies the music player, finding or adding one when needed.
 */
#include "game/GameFlow/AudioMgr.h"

BGMPlayer* AudioMgr::GetBGMPlayer() {
  if (!m_bgmPlayer) m_bgmPlayer = gameObject().GetOrAddComponent<BGMPlayer>();
  return m_bgmPlayer.Get();
}
