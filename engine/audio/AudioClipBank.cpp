/*
 * Turns WAV files into clips keyed by file stem, either one at a time on the calling thread or as
 * a batch on worker threads. With a device open, both ways read and convert through ReadClip and
 * wrap the samples with ChunkOf. Workers write only to their batch items; Commit, run by the
 * bank's caller, moves the results into m_clips, so the map needs no lock. Calls that concern the
 * whole bank finish a running batch first, while Get and Find wait only for the item they name.
 */
#include "engine/audio/AudioClipBank.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <thread>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace vt {
namespace {

// Whole frames divided by the rate: 176400 bytes of 16-bit stereo are 4 bytes a frame, so 44100
// frames, or 1 second at 44100 Hz. A zero frame size or rate gives 0 instead of a division by
// zero.
float SecondsOf(Uint32 bytes, SDL_AudioFormat format, int channels, int frequency) {
  const Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
  if (frameBytes == 0 || frequency <= 0) return 0;
  return static_cast<float>(static_cast<double>(bytes / frameBytes) / frequency);
}

bool IsWav(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  // The unsigned char cast is needed because tolower is undefined for negative char values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".wav";
}

// Samples converted for the device, read on a worker; freed unless a clip takes them.
struct Converted {
  Uint8* samples = nullptr;  // SDL_malloc'd, in the device format
  Uint32 bytes = 0;
  float length = 0;
  std::string error;  // empty when read
  ~Converted() { SDL_free(samples); }
};

// Reads a WAV and, when `convert`, converts it to the device format with SDL's own converter
// (pure functions: safe off the main thread, unlike SDL_mixer's loaders).
void ReadClip(const std::string& path, bool convert, SDL_AudioFormat format, int channels, int frequency,
              Converted& out) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &bytes)) {
    out.error = SDL_GetError();
    return;
  }
  // Taken from the source format before any conversion; a clip without samples gets its length
  // from here.
  out.length = SecondsOf(bytes, wav.format, wav.channels, wav.freq);
  if (!convert) {
    SDL_FreeWAV(buffer);
    return;
  }
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, format, static_cast<Uint8>(channels),
                                      frequency);
  if (built < 0) {
    out.error = SDL_GetError();
    SDL_FreeWAV(buffer);
    return;
  }
  if (built == 0) {  // already in the device format
    out.samples = static_cast<Uint8*>(SDL_malloc(bytes));
    if (out.samples) SDL_memcpy(out.samples, buffer, bytes);
    out.bytes = bytes;
  } else {
    cvt.len = static_cast<int>(bytes);
    // SDL converts in place, so the buffer must have room for the widest step from the start, not
    // just for the source bytes.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(cvt.len) * cvt.len_mult));
    if (cvt.buf) {
      SDL_memcpy(cvt.buf, buffer, bytes);
      if (SDL_ConvertAudio(&cvt) < 0) {
        out.error = SDL_GetError();
        SDL_free(cvt.buf);
        cvt.buf = nullptr;
      }
    }
    out.samples = cvt.buf;
    out.bytes = static_cast<Uint32>(cvt.len_cvt);
    // The converter asks for len * len_mult bytes (room for its widest step, several times the
    // result when the rate and the channels change); the bank would hold that slack for the run.
    if (out.samples && out.bytes > 0 && static_cast<size_t>(out.bytes) < static_cast<size_t>(cvt.len) * cvt.len_mult) {
      // If the shrink fails, realloc leaves the old block valid and the samples stay in the larger
      // buffer.
      if (auto* fitted = static_cast<Uint8*>(SDL_realloc(out.samples, out.bytes))) out.samples = fitted;
    }
  }
  SDL_FreeWAV(buffer);
  if (!out.samples && out.error.empty()) out.error = "out of memory";
}

// The samples of a read as a chunk shaped as SDL_mixer's own loaders leave one, so Mix_FreeChunk
// frees both; null without memory.
Mix_Chunk* ChunkOf(Converted& r) {
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  if (!chunk) return nullptr;
  // Marks the sample buffer as owned by the chunk, so Mix_FreeChunk releases it too.
  chunk->allocated = 1;
  chunk->abuf = r.samples;
  chunk->alen = r.bytes;
  chunk->volume = MIX_MAX_VOLUME;
  // Ownership has moved to the chunk; left set, ~Converted would free the same samples again. On
  // the null return above, `r` still owns them.
  r.samples = nullptr;
  return chunk;
}

}  // namespace

template <class F>
void AudioClipBank::ForEachWavNotHeld(const std::string& folder, F&& f) const {
  for (const std::string& rel : Assets::List(folder)) {
    const std::filesystem::path p(rel);
    if (!IsWav(p)) continue;
    std::string name = p.stem().string();
    auto it = m_clips.find(name);
    // A null entry does not count as held, so a folder load retries names that failed before.
    if (it != m_clips.end() && it->second) continue;
    f(std::move(name), Assets::Resolve(rel));
  }
}

// Work shared between the bank and its workers. The items and the device format are filled in
// before the first thread starts and stay fixed until the threads are joined. A worker writes only
// an item's result, then fulfils `read`, which makes that result visible to whoever waited on
// `done`.
struct AudioClipBank::Batch {
  struct Item {
    std::string name, path;
    Converted result;
    std::promise<void> read;
    // Must stay declared after `read`, as members are initialised in declaration order.
    std::future<void> done = read.get_future();
    bool taken = false;
  };
  std::vector<std::unique_ptr<Item>> items;
  bool convert = false;
  SDL_AudioFormat format = 0;
  int channels = 0, frequency = 0;
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;

  void Work() {
    // The atomic counter gives each index to one worker. With 3 items and 2 workers, the values 3
    // and 4 are handed out as well, and each ends a loop.
    for (size_t i = next++; i < items.size(); i = next++) {
      Item& it = *items[i];
      ReadClip(it.path, convert, format, channels, frequency, it.result);
      it.read.set_value();
    }
    SDL_TLSCleanup();  // SDL's per-thread error text
  }
  ~Batch() {
    // Destroying a thread that is still joinable would terminate the program, and the workers use
    // this object until they return.
    for (std::thread& t : workers) t.join();
  }
};

AudioClipBank::AudioClipBank(bool decode, std::string folder)
    : m_decode(decode), m_folder(std::move(folder)) {}

AudioClipBank::~AudioClipBank() { Clear(); }

void AudioClipBank::BeginLoadAll(const std::string& folder) {
  // There is one batch at a time; the previous one joins the bank first, so its clips count as
  // held below.
  FinishLoading();
  if (!FolderExists(folder)) return;
  auto batch = std::make_unique<Batch>();
  if (m_decode) {
    Uint16 format = 0;
    // With no device open the query gives 0, and the batch then reads lengths only.
    batch->convert = Mix_QuerySpec(&batch->frequency, &format, &batch->channels) != 0;
    batch->format = format;
  }
  std::vector<std::pair<uintmax_t, std::unique_ptr<Batch::Item>>> found;
  ForEachWavNotHeld(folder, [&](std::string name, std::string path) {
    auto item = std::make_unique<Batch::Item>();
    item->name = std::move(name);
    item->path = std::move(path);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(item->path, ec);
    // A file whose size cannot be read sorts as 0, near the end, but is still queued so that its
    // read error gets reported.
    found.emplace_back(ec ? 0 : size, std::move(item));
  });
  // The longest file bounds the wait: it goes first.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second->name < b.second->name;
  });
  for (auto& [size, item] : found) batch->items.push_back(std::move(item));
  if (batch->items.empty()) return;
  // Half the hardware threads, but at least 1 and no more than 4 or the number of files: 16
  // threads and 3 files give 3 workers, an unknown count (0) gives 1. The early return above keeps
  // the upper bound at 1 or more, as clamp requires.
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, std::min<size_t>(4, batch->items.size()));
  Batch* b = batch.get();
  for (size_t w = 0; w < workers; ++w) batch->workers.emplace_back([b] { b->Work(); });
  m_batch = std::move(batch);
  m_batchLoaded = 0;
}

// Joins one item to the bank, blocking until its worker has read it. `taken` lets FinishLoading
// pass over items already joined by name. True means the item was dealt with, not that a clip was
// loaded.
bool AudioClipBank::Commit(size_t index) {
  Batch::Item& it = *m_batch->items[index];
  if (it.taken) return true;
  it.done.wait();
  it.taken = true;
  auto existing = m_clips.find(it.name);
  if (existing != m_clips.end() && existing->second) return true;  // loaded on its own meanwhile
  Converted& r = it.result;
  if (!r.error.empty()) {
    Log::Warningf("audio: cannot load clip '{}' ({}): {}", it.name, it.path, r.error);
    m_clips.emplace(it.name, nullptr);  // known unreadable, as Get remembers it: no second try
    return true;
  }
  std::shared_ptr<AudioClip> clip;
  if (r.samples) {
    Mix_Chunk* chunk = ChunkOf(r);
    if (!chunk) return true;
    // The constructor that takes a chunk is private, so make_shared cannot reach it.
    clip = std::shared_ptr<AudioClip>(
        new AudioClip(it.name, SecondsOf(chunk->alen, m_batch->format, m_batch->channels, m_batch->frequency), chunk));
  } else {
    clip = std::make_shared<AudioClip>(it.name, r.length);
  }
  // Assigns rather than emplaces, to replace a null left by an earlier failure.
  m_clips.insert_or_assign(it.name, std::move(clip));
  ++m_batchLoaded;
  return true;
}

bool AudioClipBank::TakePending(std::string_view name) {
  if (!m_batch) return false;
  for (size_t i = 0; i < m_batch->items.size(); ++i)
    if (m_batch->items[i]->name == name) return Commit(i);
  return false;
}

// The count includes clips that Get or Find joined earlier from the same batch. The reset comes
// after every item is committed, because it destroys their results.
int AudioClipBank::FinishLoading() {
  if (!m_batch) return 0;
  for (size_t i = 0; i < m_batch->items.size(); ++i) Commit(i);
  m_batch.reset();
  return m_batchLoaded;
}

std::shared_ptr<AudioClip> AudioClipBank::Get(std::string_view name) {
  // Comes before the map look-up, so a file in the running batch is waited for rather than read a
  // second time.
  TakePending(name);
  if (auto it = m_clips.find(name); it != m_clips.end()) return it->second;
  std::string key(name);
  const std::string path = Assets::Resolve(m_folder + "/" + key + ".wav");
  std::shared_ptr<AudioClip> clip;
  if (path.empty()) {
    // When the folder itself is missing, FolderExists has its own warning and the one per clip is
    // left out.
    if (FolderExists(m_folder)) Log::Warningf("audio: no clip '{}' under '{}'; it is not heard", key, m_folder);
  } else
    clip = Load(key, path);
  // Stored even when null, so the next Get for this name stops at the map.
  m_clips.emplace(std::move(key), clip);
  return clip;
}

std::shared_ptr<AudioClip> AudioClipBank::Find(std::string_view name) const {
  // A clip still being read counts as loaded: it is waited for.
  const_cast<AudioClipBank*>(this)->TakePending(name);
  auto it = m_clips.find(name);
  return it == m_clips.end() ? nullptr : it->second;
}

bool AudioClipBank::FolderExists(const std::string& folder) {
  if (!Assets::Resolve(folder).empty()) return true;
  // The insert succeeds only the first time, which limits the warning to one per folder.
  if (m_missingFolders.insert(folder).second)
    Log::Warningf("audio: no '{}' folder in the asset folders; no sound from it is heard", folder);
  return false;
}

int AudioClipBank::LoadAll(const std::string& folder) {
  FinishLoading();
  if (!FolderExists(folder)) return 0;
  int loaded = 0;
  ForEachWavNotHeld(folder, [&](std::string name, const std::string& path) {
    auto clip = Load(name, path);
    // A failure stores no null here, so a later Get still tries the file.
    if (!clip) return;
    m_clips.insert_or_assign(std::move(name), std::move(clip));
    ++loaded;
  });
  return loaded;
}


size_t AudioClipBank::Count() const {
  // Joins the batch first, so the number does not depend on how far the workers are.
  const_cast<AudioClipBank*>(this)->FinishLoading();
  size_t n = 0;
  for (const auto& [name, clip] : m_clips) n += clip ? 1 : 0;
  return n;
}

void AudioClipBank::Clear() {
  FinishLoading();
  // Clips held elsewhere outlive the map, so their samples are freed explicitly rather than left
  // to the last owner.
  ReleaseSamples();
  m_clips.clear();
}

void AudioClipBank::ReleaseSamples() {
  // Without this, a batch joined later would bring in samples after the release.
  FinishLoading();
  for (auto& [name, clip] : m_clips)
    if (clip) clip->ReleaseSamples();
}

std::shared_ptr<AudioClip> AudioClipBank::Load(const std::string& name, const std::string& path) {
  if (m_decode) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Asked on every load, because the samples must match the format of the device open now.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
      // The same read as the batch's, not Mix_LoadWAV: that keeps the converter's slack.
      Converted r;
      ReadClip(path, true, format, channels, frequency, r);
      // No error but no chunk means ChunkOf ran out of memory; that case drops through to the
      // warning below.
      if (r.error.empty())
        if (Mix_Chunk* chunk = ChunkOf(r))
          return std::shared_ptr<AudioClip>(new AudioClip(name, SecondsOf(chunk->alen, format, channels, frequency), chunk));
      Log::Warningf("audio: cannot load clip '{}' ({}): {}", name, path, r.error.empty() ? "out of memory" : r.error);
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
  // Only the byte count and format are needed from here on, so the samples go at once.
  SDL_FreeWAV(buffer);
  return std::make_shared<AudioClip>(name, SecondsOf(bytes, wav.format, wav.channels, wav.freq));
}

}  // namespace vt
