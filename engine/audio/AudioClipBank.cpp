#include "engine/audio/AudioClipBank.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cctype>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace vt {
namespace {

float SecondsOf(Uint32 bytes, SDL_AudioFormat format, int channels, int frequency) {
  const Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
  if (frameBytes == 0 || frequency <= 0) return 0;
  return static_cast<float>(static_cast<double>(bytes / frameBytes) / frequency);
}

bool IsWav(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".wav";
}

}  // namespace

AudioClipBank::AudioClipBank(bool decode, std::string folder)
    : m_decode(decode), m_folder(std::move(folder)) {}

AudioClipBank::~AudioClipBank() { Clear(); }

std::shared_ptr<AudioClip> AudioClipBank::Get(std::string_view name) {
  if (auto it = m_clips.find(name); it != m_clips.end()) return it->second;
  std::string key(name);
  const std::string path = Assets::Resolve(m_folder + "/" + key + ".wav");
  std::shared_ptr<AudioClip> clip;
  if (path.empty()) {
    if (FolderExists(m_folder)) Log::Warningf("audio: no clip '{}' under '{}'; it is not heard", key, m_folder);
  } else
    clip = Load(key, path);
  m_clips.emplace(std::move(key), clip);
  return clip;
}

std::shared_ptr<AudioClip> AudioClipBank::Find(std::string_view name) const {
  auto it = m_clips.find(name);
  return it == m_clips.end() ? nullptr : it->second;
}

bool AudioClipBank::FolderExists(const std::string& folder) {
  if (!Assets::Resolve(folder).empty()) return true;
  if (m_missingFolders.insert(folder).second)
    Log::Warningf("audio: no '{}' folder in the asset folders; no sound from it is heard", folder);
  return false;
}

int AudioClipBank::LoadAll(const std::string& folder) {
  if (!FolderExists(folder)) return 0;
  int loaded = 0;
  for (const std::string& rel : Assets::List(folder)) {
    const std::filesystem::path p(rel);
    if (!IsWav(p)) continue;
    std::string name = p.stem().string();
    auto it = m_clips.find(name);
    if (it != m_clips.end() && it->second) continue;
    auto clip = Load(name, Assets::Resolve(rel));
    if (!clip) continue;
    m_clips.insert_or_assign(std::move(name), std::move(clip));
    ++loaded;
  }
  return loaded;
}

size_t AudioClipBank::Count() const {
  size_t n = 0;
  for (const auto& [name, clip] : m_clips) n += clip ? 1 : 0;
  return n;
}

void AudioClipBank::Clear() {
  ReleaseSamples();
  m_clips.clear();
}

void AudioClipBank::ReleaseSamples() {
  for (auto& [name, clip] : m_clips)
    if (clip) clip->ReleaseSamples();
}

std::shared_ptr<AudioClip> AudioClipBank::Load(const std::string& name, const std::string& path) {
  if (m_decode) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
      if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) {
        const float length = SecondsOf(chunk->alen, format, channels, frequency);
        return std::shared_ptr<AudioClip>(new AudioClip(name, length, chunk));
      }
      Log::Warningf("audio: cannot load clip '{}' ({}): {}", name, path, Mix_GetError());
      return nullptr;
    }
    // No device open after all: fall through to metadata.
  }
  // SDL's WAV parser needs no audio device; it only reads the header and samples.
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &bytes)) {
    Log::Warningf("audio: cannot read clip '{}' ({}): {}", name, path, SDL_GetError());
    return nullptr;
  }
  SDL_FreeWAV(buffer);
  return std::make_shared<AudioClip>(name, SecondsOf(bytes, wav.format, wav.channels, wav.freq));
}

}  // namespace vt
