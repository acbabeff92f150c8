/*
 * Turns decibel levels into the integer channel volumes SDL_mixer takes. SetFloat finds the group
 * behind an exposed name and hands the level to SetLevel, which clamps and stores it and raises
 * OnLevelsChanged only when the stored value moved. Gains are worked out from the stored levels on
 * each request, so there is no cached volume to keep in step.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace vt {

const char* AudioGroupName(AudioGroup group) {
  switch (group) {
    case AudioGroup::Master: return "Master";
    case AudioGroup::Music: return "Music";
    case AudioGroup::Effects: return "Effects";
  }
  return "Master";
}

bool ParseAudioGroup(std::string_view name, AudioGroup& out) {
  for (AudioGroup g : {AudioGroup::Master, AudioGroup::Music, AudioGroup::Effects})
    if (name == AudioGroupName(g)) {
      out = g;
      return true;
    }
  return false;
}

std::vector<AudioMixer::Parameter> AudioMixer::DefaultParameters() {
  return {{"GlobalVolume", AudioGroup::Master},
          {"BGVolume", AudioGroup::Music},
          {"SoundVolume", AudioGroup::Effects}};
}

AudioMixer::AudioMixer(std::vector<Parameter> exposed) {
  for (auto& p : exposed) ExposeParameter(std::move(p.name), p.group);
}

void AudioMixer::ExposeParameter(std::string name, AudioGroup group) {
  // Reusing the entry keeps names unique, so the first match in Find is the only one.
  for (auto& p : m_params)
    if (p.name == name) {
      p.group = group;
      return;
    }
  m_params.push_back({std::move(name), group});
}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
  for (const auto& p : m_params)
    if (p.name == name) return &p;
  return nullptr;
}

bool AudioMixer::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  const Parameter* p = Find(name);
  if (!p) return false;
  SetLevel(p->group, decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  const Parameter* p = Find(name);
  if (!p) return false;
  decibels = Level(p->group);
  return true;
}

void AudioMixer::SetLevel(AudioGroup group, float decibels) {
  // std::clamp passes NaN through; once stored, DecibelsToGain would read it as silence.
  if (std::isnan(decibels)) return;
  float& level = m_levels[Index(group)];
  const float clamped = std::clamp(decibels, kMinDecibels, kMaxDecibels);
  // Compared after clamping, so asking for 30 dB on a group already at 20 raises no event.
  if (clamped == level) return;
  level = clamped;
  OnLevelsChanged.Invoke();
}

float AudioMixer::Gain(AudioGroup group) const {
  const float master = DecibelsToGain(Level(AudioGroup::Master));
  // Master is not multiplied by itself. Master and Music both at -6 dB give music about 0.501 *
  // 0.501 = 0.251.
  return group == AudioGroup::Master ? master : master * DecibelsToGain(Level(group));
}

int AudioMixer::ChannelVolume(AudioGroup group, float volume) const {
  return GainToChannelVolume(std::max(0.0f, volume) * Gain(group));
}

float AudioMixer::DecibelsToGain(float decibels) {
  // The negated test catches NaN too. At -80 dB the formula would still give 0.0001, not silence.
  if (!(decibels > kMinDecibels)) return 0.0f;
  return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
  static const float kFloorGain = std::pow(10.0f, kMinDecibels / 20.0f);
  if (!(gain > kFloorGain)) return kMinDecibels;
  return std::min(20.0f * std::log10(gain), kMaxDecibels);
}

int AudioMixer::GainToChannelVolume(float gain) {
  if (!(gain > 0)) return 0;
  const float v = std::round(gain * static_cast<float>(kMaxChannelVolume));
  // Limited while still a float, since converting a value beyond int's range is undefined. A gain
  // of 2 gives 256, cut to 128.
  return v >= kMaxChannelVolume ? kMaxChannelVolume : static_cast<int>(v);
}

}  // namespace vt
