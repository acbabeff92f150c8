#pragma once
// One sound clip: its name, its length and, when an output device is open, its samples already
// converted to the device format. A clip without samples (silent mode, or a clip made from
// metadata alone) plays silently: sources still time it and the device still counts its plays.
#include <string>

struct Mix_Chunk;

namespace vt {

class AudioClip {
 public:
  // A clip without samples, `lengthSeconds` long (negative counts as 0).
  AudioClip(std::string name, float lengthSeconds);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return m_name; }
  // Seconds.
  float length() const { return m_length; }
  bool hasSamples() const { return m_chunk != nullptr; }
  Mix_Chunk* chunk() const { return m_chunk; }

 private:
  friend class AudioClipBank;
  // Takes ownership of `chunk`.
  AudioClip(std::string name, float lengthSeconds, Mix_Chunk* chunk);
  // Frees the samples before the device closes; the clip keeps its name and length.
  void ReleaseSamples();

  std::string m_name;
  float m_length = 0;
  Mix_Chunk* m_chunk = nullptr;
};

}  // namespace vt
