/*
 * Holds a clip's name and length and frees its SDL_mixer chunk, either early through
 * ReleaseSamples or in the destructor.
 */
#include "engine/audio/AudioClip.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>

namespace vt {

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : m_name(std::move(name)), m_length(std::max(0.0f, lengthSeconds)) {}

AudioClip::AudioClip(std::string name, float lengthSeconds, Mix_Chunk* chunk)
    : m_name(std::move(name)), m_length(std::max(0.0f, lengthSeconds)), m_chunk(chunk) {}

AudioClip::~AudioClip() { ReleaseSamples(); }

void AudioClip::ReleaseSamples() {
  if (m_chunk) Mix_FreeChunk(m_chunk);
  // Nulled so that a second call frees nothing.
  m_chunk = nullptr;
}

}  // namespace vt
