#pragma once
// 16-bit PCM RIFF/WAVE files: the one format the game loads.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sfx/Dsp.h"

namespace vt::sfx {

struct WavFile {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::vector<int16_t> samples;  // interleaved

  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  // Sample `frame` of channel `ch` as -1..1.
  double At(size_t frame, int ch) const {
    return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(ch)] / 32768.0;
  }
};

// Writes through a temporary file renamed into place, so an interrupted build never leaves a
// truncated clip behind. Samples beyond -1..1 are clamped. False with `error` set on failure.
bool WriteWav(const std::string& path, const Sound& sound, int sampleRate, std::string& error);
// Reads a PCM WAV (chunks in any order, unknown chunks skipped). False with `error` set when the
// file is missing, truncated or not 16-bit PCM.
bool ReadWav(const std::string& path, WavFile& out, std::string& error);

}  // namespace vt::sfx
