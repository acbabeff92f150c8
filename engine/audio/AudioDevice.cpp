#include "engine/audio/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace vt {
namespace {

AudioDevice* g_current = nullptr;
uint32_t g_serial = 0;  // process-wide, so voices of a closed device never match a new one

uint32_t NextSerial() {
  if (++g_serial == 0) ++g_serial;
  return g_serial;
}

std::string TakeSdlError() {
  std::string e = SDL_GetError();
  SDL_ClearError();
  return e.empty() ? "unknown error" : e;
}

// Drops every reference to the audio subsystem, so the next init really picks a driver again.
void QuitAudioSubsystem() {
  for (int guard = 0; guard < 16 && SDL_WasInit(SDL_INIT_AUDIO); ++guard)
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL_mixer keeps the id of the SDL output it opened to itself. This device is the only one that
// opens an output, so it is the one SDL does not report stopped (SDL 2 has 16 output slots).
SDL_AudioDeviceID MixerOutputId() {
  SDL_AudioDeviceID found = 0;
  for (SDL_AudioDeviceID id = 1; id <= 16 && found == 0; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) found = id;
  SDL_ClearError();  // unused ids leave "invalid audio device ID" behind
  return found;
}

bool OpenMixer(const AudioDeviceOptions& o, std::string& error) {
  SDL_ClearError();
  if (Mix_OpenAudio(o.frequency, AUDIO_S16SYS, 2, o.bufferFrames) == 0) return true;
  error = TakeSdlError();
  return false;
}

}  // namespace

const char* AudioOutputName(AudioOutput output) {
  switch (output) {
    case AudioOutput::Device: return "device";
    case AudioOutput::Dummy: return "dummy";
    case AudioOutput::Silent: return "silent";
  }
  return "silent";
}

AudioDevice::AudioDevice(AudioDeviceOptions options)
    : m_options(std::move(options)),
      m_mixer(m_options.parameters),
      m_clips(false, m_options.clipFolder) {
  m_options.mixChannels = std::max(1, m_options.mixChannels);
  m_options.maxMixChannels = std::max(m_options.mixChannels, m_options.maxMixChannels);

  if (g_current) {
    Log::Warning("audio: a device is already open; this one stays silent");
    return;
  }
  g_current = this;
  m_current = true;
  if (m_options.silent) {
    Log::Message("audio: silent mode (requested); plays are counted, not heard");
    return;
  }

  // First the driver SDL picks by itself (or the one SDL_AUDIODRIVER names).
  std::string firstError;
  bool open = false;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      m_ownsSubsystem = true;
    else
      firstError = TakeSdlError();
  }
  if (SDL_WasInit(SDL_INIT_AUDIO)) open = OpenMixer(m_options, firstError);

  // No device (ALSA without a card): restart the subsystem on the dummy driver. A plain hint, so
  // an SDL_AUDIODRIVER set by the user still wins.
  bool fellBack = false;
  std::string dummyError;
  if (!open) {
    QuitAudioSubsystem();
    m_ownsSubsystem = false;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      m_ownsSubsystem = true;
      open = OpenMixer(m_options, dummyError);
      fellBack = open;
    } else {
      dummyError = TakeSdlError();
    }
    // The hint is only read at init; later devices try the normal driver again.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }

  if (!open) {
    QuitAudioSubsystem();
    m_ownsSubsystem = false;
    Log::Warningf("audio: silent mode, plays are counted, not heard (no device: {}; dummy driver: {})",
                  firstError, dummyError);
    return;
  }

  const char* driver = SDL_GetCurrentAudioDriver();
  m_driver = driver ? driver : "";
  m_output = m_driver == "dummy" ? AudioOutput::Dummy : AudioOutput::Device;
  int channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&m_frequency, &format, &channels);
  m_slots.resize(static_cast<size_t>(Mix_AllocateChannels(m_options.mixChannels)));
  m_clips.SetDecode(true);
  m_levelsChanged = m_mixer.OnLevelsChanged.Subscribe([this] { ApplyVolumes(); });
  if (m_options.holdMixing) HoldMixing();

  if (fellBack)
    Log::Messagef("audio: no audio device ({}); mixing into the dummy driver at {} Hz, {} channels",
                  firstError, m_frequency, mixChannels());
  else if (m_output == AudioOutput::Dummy)
    Log::Messagef("audio: mixing into the dummy driver (nothing is heard) at {} Hz, {} channels",
                  m_frequency, mixChannels());
  else
    Log::Messagef("audio: output through '{}' at {} Hz, {} channels", m_driver, m_frequency,
                  mixChannels());
}

AudioDevice::~AudioDevice() {
  m_levelsChanged.Reset();
  if (audible()) Mix_HaltChannel(-1);
  // Samples belong to the open device: free them before it closes.
  m_clips.Clear();
  if (audible()) Mix_CloseAudio();
  if (m_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (m_current) g_current = nullptr;
}

AudioDevice* AudioDevice::Current() { return g_current; }

void AudioDevice::HoldMixing() {
  // A paused SDL output fills silence without calling the mixer back; once the pause returns,
  // no mixing runs until the output closes.
  const SDL_AudioDeviceID id = MixerOutputId();
  if (id != 0) {
    SDL_PauseAudioDevice(id, 1);
    m_holding = SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PAUSED;
  }
  if (!m_holding) Log::Warning("audio: cannot hold the mixer; channels run on the wall clock");
}

int AudioDevice::PlayCount(std::string_view clipName) const {
  auto it = m_counts.find(clipName);
  return it == m_counts.end() ? 0 : it->second;
}

void AudioDevice::ResetPlayCounts() {
  m_counts.clear();
  m_totalPlays = 0;
}

bool AudioDevice::ChannelPlaying(int channel) const {
  return audible() && channel >= 0 && channel < mixChannels() && Mix_Playing(channel) != 0;
}

bool AudioDevice::ChannelPaused(int channel) const {
  return audible() && channel >= 0 && channel < mixChannels() && Mix_Paused(channel) != 0;
}

int AudioDevice::ChannelVolume(int channel) const {
  if (!audible() || channel < 0 || channel >= mixChannels()) return -1;
  return Mix_Volume(channel, -1);
}

int AudioDevice::ChannelsPlaying() const { return audible() ? Mix_Playing(-1) : 0; }

AudioVoice AudioDevice::Start(const AudioClip& clip, AudioGroup group, float volume, bool loop,
                              bool oneShot) {
  auto it = m_counts.find(std::string_view(clip.name()));
  if (it == m_counts.end()) it = m_counts.emplace(clip.name(), 0).first;
  ++it->second;
  ++m_totalPlays;

  AudioVoice voice{-1, NextSerial()};
  const int channelVolume = m_mixer.ChannelVolume(group, volume);
  if (audible() && clip.chunk()) {
    const int ch = FreeChannel();
    if (ch >= 0) {
      // Volume first: a channel keeps the volume of its previous play.
      Mix_Volume(ch, channelVolume);
      if (Mix_PlayChannel(ch, clip.chunk(), loop ? -1 : 0) == ch) {
        m_slots[static_cast<size_t>(ch)] = {voice.serial, group, volume};
        voice.channel = ch;
      } else {
        Log::Warningf("audio: cannot play '{}': {}", clip.name(), Mix_GetError());
      }
    } else if (!m_warnedFull) {
      m_warnedFull = true;
      Log::Warningf("audio: all {} channels busy; '{}' and later overflow plays are not heard",
                    mixChannels(), clip.name());
    }
  }

  AudioPlayRecord record;
  record.clip = &clip;
  record.group = group;
  record.channel = voice.channel;
  record.channelVolume = channelVolume;
  record.loop = loop;
  record.oneShot = oneShot;
  OnPlay.Invoke(record);
  return voice;
}

int AudioDevice::FreeChannel() {
  const int n = mixChannels();
  for (int ch = 0; ch < n; ++ch)
    if (Mix_Playing(ch) == 0) return ch;  // paused channels count as playing: never stolen
  if (n >= m_options.maxMixChannels) return -1;
  const int grown = Mix_AllocateChannels(std::min(m_options.maxMixChannels, n * 2));
  m_slots.resize(static_cast<size_t>(grown));
  return grown > n ? n : -1;
}

bool AudioDevice::Owns(const AudioVoice& voice) const {
  return audible() && voice.serial != 0 && voice.channel >= 0 && voice.channel < mixChannels() &&
         m_slots[static_cast<size_t>(voice.channel)].serial == voice.serial;
}

void AudioDevice::Stop(const AudioVoice& voice) {
  if (!Owns(voice)) return;
  Mix_HaltChannel(voice.channel);
  m_slots[static_cast<size_t>(voice.channel)].serial = 0;
}

void AudioDevice::Release(const AudioVoice& voice) {
  if (!Owns(voice)) return;
  if (m_holding)
    Mix_HaltChannel(voice.channel);
  else
    Mix_ExpireChannel(voice.channel, kReleaseGraceMs);
  m_slots[static_cast<size_t>(voice.channel)].serial = 0;
}

void AudioDevice::Pause(const AudioVoice& voice) {
  if (!Owns(voice)) return;
  // SDL_mixer stores the millisecond of a pause as the channel's "paused" flag, so a pause while
  // SDL's clock reads 0 (its first millisecond, or the wrap every 49.7 days) would be lost and the
  // channel would play on.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_Pause(voice.channel);
}

void AudioDevice::Resume(const AudioVoice& voice) {
  if (Owns(voice)) Mix_Resume(voice.channel);
}

void AudioDevice::SetMix(const AudioVoice& voice, AudioGroup group, float volume) {
  if (!Owns(voice)) return;
  Slot& s = m_slots[static_cast<size_t>(voice.channel)];
  s.group = group;
  s.volume = volume;
  Mix_Volume(voice.channel, m_mixer.ChannelVolume(group, volume));
}

void AudioDevice::ApplyVolumes() {
  for (size_t ch = 0; ch < m_slots.size(); ++ch) {
    const Slot& s = m_slots[ch];
    if (s.serial != 0 && Mix_Playing(static_cast<int>(ch)))
      Mix_Volume(static_cast<int>(ch), m_mixer.ChannelVolume(s.group, s.volume));
  }
}

}  // namespace vt
