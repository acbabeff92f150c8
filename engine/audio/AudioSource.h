#pragma once
// A sound emitter on a game object: one main clip (Play, PlayDelayed, Pause, Stop, optional loop)
// plus any number of overlapping one-shots, each on its own mixer channel. Everything stops when
// the component is disabled, its object deactivated or destroyed.
//
// Timing runs on the real (unscaled) frame clock, so sounds and delays keep going through pauses
// and slow motion, and a headless run times them exactly. A play that ends (a non-looping clip
// past its length) is released at that time: the mixer may still finish its last samples. A looping main clip loops seamlessly on its channel (one chunk played with
// loops = -1), so several looping sources coexist. Without an open device, or in silent mode,
// every call still works and is timed; nothing is heard.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace vt {

struct AudioSourceDef {
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  AudioGroup group = AudioGroup::Effects;
};

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(AudioSourceDef def);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
  // A different clip stops the main play (and a pending delayed one); one-shots go on.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return m_volume; }
  // Linear, 0 and up (negative or NaN count as 0). Above 1 is allowed: the mixer clamps the
  // product at full scale. Applies at once to every play of this source.
  void SetVolume(float volume);
  bool loop() const { return m_loop; }
  // Applies from the next Play.
  void SetLoop(bool loop) { m_loop = loop; }
  // Plays the clip each time the source becomes enabled.
  bool playOnAwake() const { return m_playOnAwake; }
  void SetPlayOnAwake(bool value) { m_playOnAwake = value; }
  AudioGroup outputGroup() const { return m_group; }
  // Applies at once to every play of this source.
  void SetOutputGroup(AudioGroup group);

  // Plays the clip from its start, whatever state the main play was in (playing, paused, delayed).
  // Nothing happens without a clip or while the source is not active and enabled (debug line).
  void Play();
  // Plays after `seconds` of real time (unscaled: a delay during a pause still runs out); 0 or
  // less plays now. Counted as a play when it starts, not when it is requested.
  void PlayDelayed(float seconds);
  // Stops the main play, a pending delayed play and every one-shot.
  void Stop();
  // Freezes the main play, its time, a pending delay and the one-shots; UnPause resumes them.
  void Pause();
  void UnPause();
  // Plays `clip` once at volume() * volumeScale, overlapping anything else this source plays.
  // Ignores loop; a null clip plays nothing.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);

  // The main clip is sounding: started, not paused, not past its end.
  bool isPlaying() const;
  bool isPaused() const;
  // PlayDelayed is waiting.
  bool isScheduled() const { return m_scheduled; }
  // Seconds into the main clip (within the current pass when looping); 0 when not playing.
  float time() const;
  // Mixer channel of the main play; -1 when none (not playing, silent, or no free channel).
  int channel() const;
  // The main clip while it plays or is paused; null otherwise.
  const AudioClip* playingClip() const;
  // One-shots not yet past their end.
  int oneShotCount() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    AudioVoice device;
    float startedAt = 0;  // real time it started, moved on by the time spent paused
    float pausedAt = 0;
    float volumeScale = 1;
    bool loop = false;
    bool paused = false;
    bool active = false;
  };
  static float Elapsed(const Voice& v, float now);
  static bool Ended(const Voice& v, float now);
  bool CanPlay(const char* what) const;
  void StartMain();
  Voice StartVoice(const std::shared_ptr<AudioClip>& clip, float volumeScale, bool loop, bool oneShot);
  static void Halt(Voice& v);
  static void Release(Voice& v);
  void ApplyMix();

  std::shared_ptr<AudioClip> m_clip;
  float m_volume = 1;
  bool m_loop = false;
  bool m_playOnAwake = false;
  AudioGroup m_group = AudioGroup::Effects;

  Voice m_main;
  std::vector<Voice> m_oneShots;
  bool m_scheduled = false;
  bool m_schedulePaused = false;
  float m_startAt = 0;        // real time a delayed play starts
  float m_scheduleLeft = 0;   // seconds left while paused
};

}  // namespace vt
