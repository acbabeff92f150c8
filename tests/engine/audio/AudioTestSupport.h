#pragma once
// Shared fixtures for the audio tests: a scratch asset root with tiny WAVs written on demand,
// SDL's dummy driver (tests never make noise), a log capture, and a scene driven frame by frame
// over a device whose mixer is held, so no channel changes on the wall clock behind a test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace vt::testing {

// SDL's millisecond clock, as SDL_mixer sees it, reads 0 for the next `reads` reads (SdlTicks.cpp).
void ReadZeroTicks(int reads);
int ZeroTickReadsLeft();

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old) setenv(m_name.c_str(), m_old->c_str(), 1);
    else unsetenv(m_name.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

// 16-bit PCM WAV: `frames` frames of `channels` channels at `rate` Hz, each sample
// `sample(frame, channel)`, or silence without one.
inline void WriteWav(const std::filesystem::path& path, int rate, int channels, int frames,
                     const std::function<int16_t(int, int)>& sample = {}) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
  const uint32_t data = static_cast<uint32_t>(frames) * static_cast<uint32_t>(channels) * 2u;
  out.write("RIFF", 4);
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(data);
  if (!sample) {
    const std::string zeros(data, '\0');
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    return;
  }
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) u16(static_cast<uint16_t>(sample(f, c)));
}

// Captures stderr (the log's sink) with the log opened down to debug. Counts only the engine
// log's own lines ("[time] [level] text"): libraries such as ALSA print to stderr as well.
class LogCapture {
 public:
  LogCapture() : m_level(Log::GetLevel()) {
    Log::SetLevel(Log::Level::Debug);
    ::testing::internal::CaptureStderr();
  }
  ~LogCapture() { Stop(); }
  void Stop() {
    if (m_done) return;
    m_done = true;
    std::istringstream in(::testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] == '[' && line.find("] [") != std::string::npos) m_lines.push_back(line);
    Log::SetLevel(m_level);
  }
  const std::vector<std::string>& Lines() {
    Stop();
    return m_lines;
  }
  std::string Joined() {
    std::string all;
    for (const auto& l : Lines()) all += l + "\n";
    return all;
  }

 private:
  Log::Level m_level;
  bool m_done = false;
  std::vector<std::string> m_lines;
};

// A scratch asset root ("<tmp>/sounds/...") installed as the only root, and the dummy driver.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vt-audio-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    m_root = tmpl;
    m_oldRoots = Assets::Roots();
    Assets::SetRoots({m_root.string()});
    Time::Reset();
  }
  void TearDown() override {
    Assets::SetRoots(m_oldRoots);
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  // Writes "sounds/<name>.wav" of `seconds` at 8 kHz mono.
  void Clip(const std::string& name, float seconds) {
    WriteWav(m_root / "sounds" / (name + ".wav"), 8000, 1, static_cast<int>(seconds * 8000 + 0.5f));
  }
  std::filesystem::path Root() const { return m_root; }

  ScopedEnv m_driver{"SDL_AUDIODRIVER", "dummy"};
  std::filesystem::path m_root;
  std::vector<std::string> m_oldRoots;
};

// A dummy-driver device with its mixer held, a scene and its frame loop; frames of 0.1 s. Sources
// run on the frame clock; the channels they hold change only through their calls.
class AudioSceneTest : public AudioTest {
 protected:
  static constexpr float kDt = 0.1f;

  void SetUp() override {
    AudioTest::SetUp();
    Clip("short", 0.5f);
    Clip("long", 4.0f);
    OpenDevice({});
  }
  void TearDown() override {
    loop.reset();
    scene.reset();
    device.reset();
    AudioTest::TearDown();
  }
  void OpenDevice(AudioDeviceOptions options) {
    loop.reset();
    scene.reset();
    ReopenDevice(std::move(options));
    scene = std::make_unique<Scene>();
    loop = std::make_unique<FrameLoop>(*scene);
  }
  // A new device under the same scene.
  void ReopenDevice(AudioDeviceOptions options = {}) {
    device.reset();
    options.holdMixing = true;
    device = std::make_unique<AudioDevice>(std::move(options));
    ASSERT_EQ(device->output(), AudioOutput::Dummy);
    ASSERT_TRUE(device->mixingHeld());
  }
  AudioSource* MakeSource(const std::string& name, AudioSourceDef def = {}) {
    return scene->CreateGameObject(name)->AddComponent<AudioSource>(std::move(def));
  }
  std::shared_ptr<AudioClip> Get(const std::string& name) { return device->clips().Get(name); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop->RunFrame(kDt);
  }

  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<FrameLoop> loop;
};

}  // namespace vt::testing
