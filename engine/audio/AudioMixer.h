#pragma once
// The mixer: a master group with two children (music, effects), each with a level in decibels.
// Levels are set by exposed parameter names so the game speaks its own vocabulary; the names
// are configurable. A source's mixer volume is its own volume times the linear gain of its group
// and of the master, clamped to SDL_mixer's 0..128 channel volume: above 0 dB the product can
// pass 1.0, and anything past full scale is clamped there (SDL_mixer cannot amplify a channel).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace vt {

enum class AudioGroup { Master, Music, Effects };

// "Master", "Music", "Effects".
const char* AudioGroupName(AudioGroup group);
// Exact names as above; false when unknown.
bool ParseAudioGroup(std::string_view name, AudioGroup& out);

class AudioMixer {
 public:
  static constexpr float kMinDecibels = -80.0f;  // treated as silence
  static constexpr float kMaxDecibels = 20.0f;
  static constexpr int kMaxChannelVolume = 128;  // SDL_mixer's MIX_MAX_VOLUME

  struct Parameter {
    std::string name;
    AudioGroup group;
  };
  // "GlobalVolume" -> Master, "BGVolume" -> Music, "SoundVolume" -> Effects.
  static std::vector<Parameter> DefaultParameters();

  AudioMixer() : AudioMixer(DefaultParameters()) {}
  explicit AudioMixer(std::vector<Parameter> exposed);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Exposing a name again moves it to `group`.
  void ExposeParameter(std::string name, AudioGroup group);
  void ClearParameters() { m_params.clear(); }
  const std::vector<Parameter>& parameters() const { return m_params; }
  bool HasParameter(std::string_view name) const;

  // Level of the parameter's group in decibels, clamped to kMinDecibels..kMaxDecibels (NaN is
  // refused). False, changing nothing, for a name that is not exposed.
  bool SetFloat(std::string_view name, float decibels);
  // False, leaving `decibels` untouched, for a name that is not exposed.
  bool GetFloat(std::string_view name, float& decibels) const;

  void SetLevel(AudioGroup group, float decibels);
  float Level(AudioGroup group) const { return m_levels[Index(group)]; }
  // Linear gain a source routed to `group` gets: the group's times the master's (unclamped).
  float Gain(AudioGroup group) const;
  // SDL_mixer channel volume for a source of linear `volume` routed to `group`, 0..128.
  int ChannelVolume(AudioGroup group, float volume) const;

  // 10^(dB/20); kMinDecibels and below give 0 (silence), values past kMaxDecibels are clamped.
  static float DecibelsToGain(float decibels);
  // Inverse of DecibelsToGain: gains at or below 10^(kMinDecibels/20) give kMinDecibels.
  static float GainToDecibels(float gain);
  // round(128 * gain), clamped to 0..128.
  static int GainToChannelVolume(float gain);

  // Raised after any level changes (the device re-applies the volumes of playing channels).
  Event<> OnLevelsChanged;

 private:
  static int Index(AudioGroup g) { return static_cast<int>(g); }
  const Parameter* Find(std::string_view name) const;

  std::vector<Parameter> m_params;
  float m_levels[3] = {0, 0, 0};
};

}  // namespace vt
