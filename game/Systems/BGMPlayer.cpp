/*
 * Plays one named track at a time through a single source created in Awake. PlayBG picks the clip
 * and remembers its name; replay, pause, unpause and stop act only when given that same name, so a
 * caller can't disturb a track it did not mean.
 */
#include "game/Systems/BGMPlayer.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/AudioMgr.h"

void BGMPlayer::Awake() {
  m_source = gameObject().AddComponent<vt::AudioSource>(vt::AudioSourceDef{nullptr, 1, true, false, vt::AudioGroup::Music});
}

void BGMPlayer::Start(float volume, bool loop, float delay) {
  vt::AudioSource* s = m_source.Get();
  if (!s) return;
  s->SetLoop(loop);
  // The factor is looked up by m_name, so PlayBG must set the name before calling this. With
  // "alert" (0.5) and volume 0.5 the source gets 0.25.
  s->SetVolume(AudioMgr::GetAudioVolume(m_name) * volume);
  if (delay == 0) s->Play();
  else s->PlayDelayed(delay);
}

void BGMPlayer::PlayBG(const std::string& name, float volume, bool loop, float delay) {
  vt::AudioSource* s = m_source.Get();
  std::shared_ptr<vt::AudioClip> clip;
  // A name outside m_clip leaves clip null. The current track is then still stopped and the name
  // emptied, so a failed request ends in silence.
  if (std::find(m_clip.begin(), m_clip.end(), name) != m_clip.end())
    if (vt::AudioDevice* dev = vt::AudioDevice::Current()) clip = dev->clips().Get(name);
  if (EventLog::Enabled()) EventLog::Record("music", {{"name", name}, {"object", "BGMPlayer"}, {"found", clip != nullptr}});
  if (!s) return;
  s->Stop();
  s->SetClip(clip);
  m_name = clip ? name : std::string();
  if (clip) Start(volume, loop, delay);
}

void BGMPlayer::ReplayBG(const std::string& name, float volume, bool loop, float delay) {
  if (!IsExitMusic(name)) return;
  if (EventLog::Enabled()) EventLog::Record("musicRestart", {{"name", name}, {"wasPlaying", IsPlaying()}});
  Start(volume, loop, delay);
}

void BGMPlayer::PauseBG(const std::string& name) {
  if (IsExitMusic(name))
    if (vt::AudioSource* s = m_source.Get()) s->Pause();
}

void BGMPlayer::UnPauseBG(const std::string& name) {
  if (IsExitMusic(name))
    if (vt::AudioSource* s = m_source.Get()) s->UnPause();
}

void BGMPlayer::StopBG(const std::string& name) {
  if (!IsExitMusic(name)) return;
  if (vt::AudioSource* s = m_source.Get()) {
    s->Stop();
    s->SetClip(nullptr);
  }
  m_name.clear();
}

bool BGMPlayer::IsPlaying() const {
  vt::AudioSource* s = m_source.Get();
  // A delayed start counts as playing while it is still scheduled.
  return s && (s->isPlaying() || s->isScheduled());
}
