/*
 * Plays an object's music and one-shot sounds through two audio sources that Awake adds. A clip
 * must be in the object's own list and known to the current audio device. m_musicName names the
 * music channel's clip, and replay, pause, resume and stop act only when the caller's name matches
 * it.
 */
#include "game/Systems/AudioComponent.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/AudioMgr.h"

void AudioComponent::Awake() {
  auto* music = gameObject().AddComponent<vt::AudioSource>(vt::AudioSourceDef{nullptr, 1, false, false, vt::AudioGroup::Effects});
  auto* sound = gameObject().AddComponent<vt::AudioSource>(vt::AudioSourceDef{nullptr, 1, false, false, vt::AudioGroup::Effects});
  m_musicSource = music;
  m_soundSource = sound;
}

// Returns null for an unlisted name even if the device has such a clip, and also when there is no
// device.
std::shared_ptr<vt::AudioClip> AudioComponent::Find(std::string_view name) const {
  if (std::find(m_clip.begin(), m_clip.end(), name) == m_clip.end()) return nullptr;
  vt::AudioDevice* dev = vt::AudioDevice::Current();
  return dev ? dev->clips().Get(name) : nullptr;
}

void AudioComponent::PlaySound(std::string_view name, float volume) {
  vt::AudioSource* s = m_soundSource.Get();
  auto clip = Find(name);
  if (EventLog::Enabled()) EventLog::Record("sound", {{"name", std::string(name)}, {"object", gameObject().name()}, {"found", clip != nullptr}});
  if (!s || !clip) return;
  // The two volumes multiply: 0.5 for the name and 0.8 from the caller play at 0.4.
  s->PlayOneShot(clip, AudioMgr::GetAudioVolume(name) * volume);
}

// Needs m_musicName set beforehand, because the volume is looked up by it.
void AudioComponent::Start(float volume, bool loop, float delay) {
  vt::AudioSource* m = m_musicSource.Get();
  if (!m) return;
  m->SetLoop(loop);
  m->SetVolume(AudioMgr::GetAudioVolume(m_musicName) * volume);
  if (delay == 0) m->Play();
  else m->PlayDelayed(delay);
}

void AudioComponent::PlayMusic(const std::string& name, float volume, bool loop, float delay) {
  vt::AudioSource* m = m_musicSource.Get();
  auto clip = Find(name);
  if (EventLog::Enabled()) EventLog::Record("music", {{"name", name}, {"object", gameObject().name()}, {"found", clip != nullptr}});
  if (!m) return;
  // The old music stops even when the new name is not found, which leaves the channel silent and
  // nameless.
  m->Stop();
  m->SetClip(clip);
  m_musicName = clip ? name : std::string();
  if (!clip) return;
  Start(volume, loop, delay);
}

void AudioComponent::ReplayMusic(const std::string& name, float volume, bool loop, float delay) {
  if (!IsExitMusic(name)) return;
  Start(volume, loop, delay);
}

// The empty check keeps an empty name from matching a channel without music.
bool AudioComponent::IsExitMusic(const std::string& name) const { return !m_musicName.empty() && m_musicName == name; }

void AudioComponent::PauseMusic(const std::string& name) {
  if (IsExitMusic(name))
    if (vt::AudioSource* m = m_musicSource.Get()) m->Pause();
}

void AudioComponent::UnPauseMusic(const std::string& name) {
  if (IsExitMusic(name))
    if (vt::AudioSource* m = m_musicSource.Get()) m->UnPause();
}

void AudioComponent::StopMusic(const std::string& name) {
  if (!IsExitMusic(name)) return;
  if (vt::AudioSource* m = m_musicSource.Get()) {
    m->Stop();
    m->SetClip(nullptr);
    m->SetLoop(false);
  }
  // With the name cleared, a later replay or resume of this music does nothing until PlayMusic
  // sets it again.
  m_musicName.clear();
}
