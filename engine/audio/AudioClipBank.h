#pragma once
// Clips by name, read from the asset roots (vt::Assets) as "<folder>/<name>.wav": on first use
// (Get) or a whole folder at once (LoadAll). With samples decoded when the bank decodes (an
// output device is open), otherwise metadata only (name and length), so silent runs still know
// how long every clip lasts. A name with no file gives null and one warning, once per name; a
// folder no root has gives one warning naming the folder and none per clip.
//
// BeginLoadAll reads a folder on worker threads instead (the clips are read and converted there;
// they join the bank on the main thread). A clip asked for while its file is still being read is
// waited for, so what a caller gets never depends on how far the workers are: only when.
#include <cstddef>
#include <future>
#include <map>
#include <set>
#include <memory>
#include <vector>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace vt {

class AudioClipBank {
 public:
  // `decode`: convert samples for the open SDL_mixer device (it must be open while loading).
  explicit AudioClipBank(bool decode, std::string folder = "sounds");
  ~AudioClipBank();
  AudioClipBank(const AudioClipBank&) = delete;
  AudioClipBank& operator=(const AudioClipBank&) = delete;

  // Loads "<folder>/<name>.wav" on first use. Null when there is no such file or it is not a
  // readable WAV (a warning then). A missing name is remembered, with no further disk look-up or
  // log line, until LoadAll finds it or Clear.
  std::shared_ptr<AudioClip> Get(std::string_view name);
  // Already loaded only, never touches the disk.
  std::shared_ptr<AudioClip> Find(std::string_view name) const;
  // Loads every "*.wav" directly under `folder` of any root (named by the file stem; a name
  // already loaded is kept). Returns how many clips this call loaded.
  int LoadAll(const std::string& folder);
  // As LoadAll, but the files are read on worker threads while the caller goes on. The clips join
  // the bank as they are asked for or at FinishLoading. The biggest files are read first.
  void BeginLoadAll(const std::string& folder);
  // Waits for every file BeginLoadAll started; returns how many clips joined the bank this way.
  int FinishLoading();
  bool Loading() const { return m_batch != nullptr; }
  // Clips loaded so far.
  size_t Count() const;

  // Forgets every clip. Clips still held elsewhere lose their samples but keep name and length.
  void Clear();
  // Frees the samples of every clip (before the device closes), keeping the clips as metadata.
  void ReleaseSamples();

  const std::string& folder() const { return m_folder; }
  bool decodes() const { return m_decode; }
  // Affects later loads only.
  void SetDecode(bool decode) { m_decode = decode; }

 private:
  std::shared_ptr<AudioClip> Load(const std::string& name, const std::string& path);
  // Calls f(name, path) for each WAV directly in `folder` whose clip is not held yet.
  template <class F>
  void ForEachWavNotHeld(const std::string& folder, F&& f) const;
  struct Batch;
  // Joins the clip `name` of the running batch (waiting for its file); false when it has none.
  bool TakePending(std::string_view name);
  bool Commit(size_t index);
  // False (and one warning for the folder, the first time) when no root has `folder`.
  bool FolderExists(const std::string& folder);

  bool m_decode;
  std::string m_folder;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> m_clips;  // null: known missing
  std::set<std::string, std::less<>> m_missingFolders;  // already reported
  std::unique_ptr<Batch> m_batch;  // the files BeginLoadAll is reading
  int m_batchLoaded = 0;
};

}  // namespace vt
