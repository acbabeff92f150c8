#pragma once
// The process's sound output: SDL audio with SDL_mixer behind it, the mixer groups, the clip bank
// and the play counters. One device at a time; sources reach it through Current().
//
// Opening tries SDL's normal driver. When that cannot open a device (no sound card: ALSA refuses),
// the audio subsystem is restarted on SDL's "dummy" driver, which mixes in real time into
// nothing. When that fails as well (SDL_AUDIODRIVER names a driver that does not exist) the
// device runs silent: clips load as metadata, sources still time their plays and every play is
// still counted, but nothing is heard. Exactly one log line says which output was chosen.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipBank.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Event.h"

namespace vt {

enum class AudioOutput {
  Device,  // a real driver
  Dummy,   // SDL's dummy driver: mixed, not heard
  Silent,  // no SDL audio at all
};
// "device", "dummy", "silent".
const char* AudioOutputName(AudioOutput output);

struct AudioDeviceOptions {
  int frequency = 48000;     // Hz requested; the driver may pick another (see frequency())
  int bufferFrames = 1024;   // frames per SDL audio callback
  int mixChannels = 32;      // SDL_mixer channels at start
  int maxMixChannels = 256;  // when every channel is busy the pool doubles, up to this
  bool silent = false;       // never touch SDL audio (tools, logic-only tests)
  // Open the output but never let SDL_mixer mix: a channel changes only through this device's
  // calls, never on the wall clock, and a released play stops at once. For tests that look at
  // the channels while the frame clock, not real time, moves the sources.
  bool holdMixing = false;
  std::string clipFolder = "sounds";
  std::vector<AudioMixer::Parameter> parameters = AudioMixer::DefaultParameters();
};

// One play, as it started.
struct AudioPlayRecord {
  const AudioClip* clip = nullptr;
  AudioGroup group = AudioGroup::Effects;
  int channel = -1;        // -1: not heard (silent, clip without samples, no free channel)
  int channelVolume = 0;   // 0..128 at the start
  bool loop = false;
  bool oneShot = false;
};

// A play on the device: its mixer channel and the serial of the play that claimed it, so a stale
// voice never touches a channel that a later play has taken over.
struct AudioVoice {
  int channel = -1;
  uint32_t serial = 0;
  bool active() const { return serial != 0; }
};

class AudioDevice {
 public:
  // Real milliseconds a released play may keep sounding.
  static constexpr int kReleaseGraceMs = 100;

  explicit AudioDevice(AudioDeviceOptions options = {});
  // Halts every channel, frees the clips' samples (clips held elsewhere become metadata), closes
  // SDL_mixer and the audio subsystem it opened.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The open device, or null. A second device opened while one exists stays silent and is never
  // current.
  static AudioDevice* Current();

  AudioOutput output() const { return m_output; }
  bool audible() const { return m_output != AudioOutput::Silent; }
  // Opened with holdMixing and SDL_mixer never mixes.
  bool mixingHeld() const { return m_holding; }
  // SDL's driver name ("alsa", "pulseaudio", "dummy"...); empty when silent.
  const std::string& driver() const { return m_driver; }
  // Hz of the open device; 0 when silent.
  int frequency() const { return m_frequency; }
  // SDL_mixer channels allocated now (grows on demand); 0 when silent.
  int mixChannels() const { return static_cast<int>(m_slots.size()); }

  AudioMixer& mixer() { return m_mixer; }
  const AudioMixer& mixer() const { return m_mixer; }
  AudioClipBank& clips() { return m_clips; }

  // Plays started, per clip name, whether or not they were heard.
  int PlayCount(std::string_view clipName) const;
  int TotalPlayCount() const { return m_totalPlays; }
  const std::map<std::string, int, std::less<>>& PlayCounts() const { return m_counts; }
  void ResetPlayCounts();
  // Raised as each play starts (the harness logs sounds from here).
  Event<const AudioPlayRecord&> OnPlay;

  // SDL_mixer's own view of a channel; false / -1 when silent or out of range.
  bool ChannelPlaying(int channel) const;  // paused channels count as playing
  bool ChannelPaused(int channel) const;
  int ChannelVolume(int channel) const;    // 0..128
  int ChannelsPlaying() const;

 private:
  friend class AudioSource;
  struct Slot {
    uint32_t serial = 0;
    AudioGroup group = AudioGroup::Effects;
    float volume = 1;
  };

  // Counts the play and, when audible and the clip has samples, starts it on a free channel at
  // the mixer volume of `group` for a source volume of `volume`.
  AudioVoice Start(const AudioClip& clip, AudioGroup group, float volume, bool loop, bool oneShot);
  void Stop(const AudioVoice& voice);
  // The play reached its end on the frame clock: the mixer may finish its last samples but the
  // channel is halted soon after, so a clock running faster than real time (headless) cannot
  // pile up channels. A held mixer has no real time to finish in: the channel halts at once.
  void Release(const AudioVoice& voice);
  void Pause(const AudioVoice& voice);
  void Resume(const AudioVoice& voice);
  void SetMix(const AudioVoice& voice, AudioGroup group, float volume);
  bool Owns(const AudioVoice& voice) const;
  int FreeChannel();
  void ApplyVolumes();
  void HoldMixing();

  AudioDeviceOptions m_options;
  AudioOutput m_output = AudioOutput::Silent;
  std::string m_driver;
  int m_frequency = 0;
  bool m_current = false;
  bool m_ownsSubsystem = false;
  bool m_warnedFull = false;
  bool m_holding = false;
  AudioMixer m_mixer;
  AudioClipBank m_clips;
  std::vector<Slot> m_slots;
  std::map<std::string, int, std::less<>> m_counts;
  int m_totalPlays = 0;
  Subscription m_levelsChanged;
};

}  // namespace vt
