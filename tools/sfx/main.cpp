// sfxgen: synthesises every sound clip of the game into WAV files.
//   sfxgen OUT_DIR [--only NAME]...   write the clips (all, or only the named ones)
//   sfxgen --list                     print every clip name, one a line
//   sfxgen --check OUT_DIR            verify a generated folder; non-zero exit on failure
#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/sfx/Catalogue.h"
#include "tools/sfx/Check.h"
#include "tools/sfx/Wav.h"

namespace {

int Usage() {
  std::cerr << "usage: sfxgen OUT_DIR [--only NAME]...\n"
               "       sfxgen --list\n"
               "       sfxgen --check OUT_DIR\n";
  return 2;
}

int Generate(const std::string& dir, const std::vector<const vt::sfx::ClipEntry*>& clips) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "sfxgen: cannot create " << dir << ": " << ec.message() << '\n';
    return 1;
  }
  // Clips are independent and seeded by name, so they render in any order on any thread. The
  // music comes first in the catalogue and takes longest, so it starts first.
  std::atomic<size_t> next{0};
  std::mutex mu;
  std::vector<std::string> errors;
  auto worker = [&] {
    for (size_t i; (i = next++) < clips.size();) {
      const vt::sfx::ClipEntry& c = *clips[i];
      std::string error;
      try {
        vt::sfx::Sound s = vt::sfx::MakeClip(c);
        if (vt::sfx::WriteWav(dir + "/" + c.name + ".wav", s, vt::sfx::kSampleRate, error)) continue;
      } catch (const std::exception& e) {
        error = e.what();
      }
      std::lock_guard lock(mu);
      errors.push_back(std::string(c.name) + ": " + error);
    }
  };
  size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  threads = std::min(threads, clips.size());
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  for (const std::string& e : errors) std::cerr << "sfxgen: " << e << '\n';
  if (!errors.empty()) return 1;
  std::cout << "sfxgen: wrote " << clips.size() << " clips to " << dir << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--list") {
    for (const vt::sfx::ClipEntry& c : vt::sfx::Catalogue()) std::cout << c.name << '\n';
    return 0;
  }
  if (args.size() == 2 && args[0] == "--check") return vt::sfx::CheckClips(args[1], std::cout) ? 1 : 0;
  if (args.empty() || args[0].starts_with("--")) return Usage();

  std::vector<const vt::sfx::ClipEntry*> clips;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "--only" || i + 1 >= args.size()) return Usage();
    const vt::sfx::ClipEntry* c = vt::sfx::FindClip(args[++i]);
    if (!c) {
      std::cerr << "sfxgen: no clip named '" << args[i] << "' (see --list)\n";
      return 2;
    }
    if (std::find(clips.begin(), clips.end(), c) == clips.end()) clips.push_back(c);
  }
  if (clips.empty())
    for (const vt::sfx::ClipEntry& c : vt::sfx::Catalogue()) clips.push_back(&c);
  return Generate(args[0], clips);
}
