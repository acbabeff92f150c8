/*
 * Runs one main voice and a list of one-shot voices against the unscaled frame clock. StartVoice
 * stamps the start time and asks the current device for a channel; whether a voice has ended is
 * then computed from its clip's length, not asked of the mixer. Update hands finished voices back
 * to the device and starts a delayed play once it is due, so both wait for the next frame.
 * Stopping, disabling and destroying cut the voices off instead.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vt {
namespace {
// Frame times are sums of floats: a clip 0.3 s long ends on the frame that reads 0.29999.
constexpr float kTimeTolerance = 1e-4f;

float Now() { return Time::unscaledTime(); }
}  // namespace

AudioSource::AudioSource(AudioSourceDef def)
    : m_clip(std::move(def.clip)),
      m_loop(def.loop),
      m_playOnAwake(def.playOnAwake),
      m_group(def.group) {
  // Goes through the setter so that a negative or NaN volume in the definition becomes 0.
  SetVolume(def.volume);
}

// A looping channel has no end of its own, so it must be halted before the voice that refers to it
// is gone.
AudioSource::~AudioSource() { Stop(); }

// A paused voice is measured at the moment of the pause, so its time stands still: started at 10
// and paused at 12, it reads 2 however late it is asked.
float AudioSource::Elapsed(const Voice& v, float now) {
  return (v.paused ? v.pausedAt : now) - v.startedAt;
}

// An inactive voice counts as ended and a loop never does. A clip of length 0 has ended as soon as
// it starts.
bool AudioSource::Ended(const Voice& v, float now) {
  if (!v.active) return true;
  if (v.loop) return false;
  const float length = v.clip ? v.clip->length() : 0.0f;
  return Elapsed(v, now) + kTimeTolerance >= length;
}

// For a voice that ran its full length: the device may let the last samples finish, while Halt
// stops the channel. Both reset the voice, which drops its share of the clip and makes it
// inactive.
void AudioSource::Release(Voice& v) {
  if (v.active)
    if (AudioDevice* d = AudioDevice::Current()) d->Release(v.device);
  v = Voice{};
}

void AudioSource::Halt(Voice& v) {
  if (v.active)
    if (AudioDevice* d = AudioDevice::Current()) d->Stop(v.device);
  v = Voice{};
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the clip already held leaves a running or delayed play alone.
  if (clip == m_clip) return;
  Halt(m_main);
  m_scheduled = false;
  m_clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  m_volume = volume > 0 ? volume : 0.0f;  // NaN fails the test too
  ApplyMix();
}

void AudioSource::SetOutputGroup(AudioGroup group) {
  m_group = group;
  ApplyMix();
}

void AudioSource::ApplyMix() {
  AudioDevice* d = AudioDevice::Current();
  if (!d) return;
  // Source volume and voice scale multiply: 0.5 and 0.5 reach the device as 0.25, before any group
  // gain.
  if (m_main.active) d->SetMix(m_main.device, m_group, m_volume * m_main.volumeScale);
  for (const Voice& v : m_oneShots) d->SetMix(v.device, m_group, m_volume * v.volumeScale);
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Debugf("audio: {} refused, the source on '{}' is not active", what,
              gameObject().name());
  return false;
}

AudioSource::Voice AudioSource::StartVoice(const std::shared_ptr<AudioClip>& clip,
                                           float volumeScale, bool loop, bool oneShot) {
  Voice v;
  v.clip = clip;
  v.startedAt = Now();
  v.volumeScale = volumeScale;
  v.loop = loop;
  v.active = true;
  // Without a device the voice is still active, with channel -1, so it is timed like a heard one.
  if (AudioDevice* d = AudioDevice::Current())
    v.device = d->Start(*clip, m_group, m_volume * volumeScale, loop, oneShot);
  return v;
}

void AudioSource::StartMain() {
  // Cleared here because Update would otherwise start the clip again on every frame after the due
  // time.
  m_scheduled = false;
  Halt(m_main);
  m_main = StartVoice(m_clip, 1.0f, m_loop, false);
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  m_scheduled = false;
  Halt(m_main);
  if (!m_clip) {
    Log::Debugf("audio: the source on '{}' has no clip to play", gameObject().name());
    return;
  }
  StartMain();
}

void AudioSource::PlayDelayed(float seconds) {
  // Negated so that NaN plays now instead of setting a start time that never comes.
  if (!(seconds > 0)) {
    Play();
    return;
  }
  if (!CanPlay("PlayDelayed")) return;
  Halt(m_main);
  if (!m_clip) {
    m_scheduled = false;
    Log::Debugf("audio: the source on '{}' has no clip to play", gameObject().name());
    return;
  }
  m_scheduled = true;
  m_schedulePaused = false;
  m_startAt = Now() + seconds;
}

void AudioSource::Stop() {
  m_scheduled = false;
  Halt(m_main);
  for (Voice& v : m_oneShots) Halt(v);
  m_oneShots.clear();
}

void AudioSource::Pause() {
  const float now = Now();
  AudioDevice* d = AudioDevice::Current();
  auto pause = [&](Voice& v) {
    // A second Pause must not overwrite pausedAt, or the time spent paused would count as played.
    if (v.paused || Ended(v, now)) return;
    v.paused = true;
    v.pausedAt = now;
    if (d) d->Pause(v.device);
  };
  pause(m_main);
  for (Voice& v : m_oneShots) pause(v);
  if (m_scheduled && !m_schedulePaused) {
    m_schedulePaused = true;
    // Keeps the remaining wait, not the due time: due at 13 and paused at 11 leaves 2, so resuming
    // at 20 starts the play at 22.
    m_scheduleLeft = std::max(0.0f, m_startAt - now);
  }
}

void AudioSource::UnPause() {
  const float now = Now();
  AudioDevice* d = AudioDevice::Current();
  auto resume = [&](Voice& v) {
    if (!v.active || !v.paused) return;
    v.paused = false;
    // Shifts the start by the length of the pause. Started at 10, paused at 12 and resumed at 15,
    // it becomes 13 and the elapsed time is still 2.
    v.startedAt += now - v.pausedAt;
    if (d) d->Resume(v.device);
  };
  resume(m_main);
  for (Voice& v : m_oneShots) resume(v);
  if (m_scheduled && m_schedulePaused) {
    m_schedulePaused = false;
    m_startAt = now + m_scheduleLeft;
  }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    Log::Debug("audio: PlayOneShot without a clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  const float scale = volumeScale > 0 ? volumeScale : 0.0f;
  m_oneShots.push_back(StartVoice(clip, scale, false, true));
}

bool AudioSource::isPlaying() const { return !m_main.paused && !Ended(m_main, Now()); }

bool AudioSource::isPaused() const { return m_main.active && m_main.paused; }

float AudioSource::time() const {
  const float now = Now();
  if (Ended(m_main, now)) return 0;
  const float e = std::max(0.0f, Elapsed(m_main, now));
  const float length = m_main.clip ? m_main.clip->length() : 0.0f;
  if (!(length > 0)) return 0;
  // Five seconds into a 2 s loop reads 1.
  return m_main.loop ? std::fmod(e, length) : std::min(e, length);
}

int AudioSource::channel() const { return Ended(m_main, Now()) ? -1 : m_main.device.channel; }

const AudioClip* AudioSource::playingClip() const {
  return Ended(m_main, Now()) ? nullptr : m_main.clip.get();
}

int AudioSource::oneShotCount() const {
  const float now = Now();
  return static_cast<int>(std::count_if(m_oneShots.begin(), m_oneShots.end(),
                                        [now](const Voice& v) { return !Ended(v, now); }));
}

void AudioSource::OnEnable() {
  if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
  const float now = Now();
  if (m_main.active && Ended(m_main, now)) Release(m_main);
  for (size_t i = 0; i < m_oneShots.size();) {
    if (Ended(m_oneShots[i], now)) {
      Release(m_oneShots[i]);
      // The last voice fills the gap and i stays put, so the moved voice is checked next. The
      // order of the one-shots is not kept.
      m_oneShots[i] = std::move(m_oneShots.back());
      m_oneShots.pop_back();
    } else {
      ++i;
    }
  }
  if (m_scheduled && !m_schedulePaused && now + kTimeTolerance >= m_startAt) StartMain();
}

}  // namespace vt
