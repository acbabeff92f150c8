// Sounds are played every frame of a fight: after warm-up, playing, timing and releasing them
// must not touch the heap. Replaces the global operator new for this binary to count calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/engine/audio/AudioTestSupport.h"

namespace {
// Counts calls to the replaced operator new while g_counting is set, and runs a busy mix of
// one-shots, restarts, delays, pauses and volume changes through a silent device. The first 60
// frames go uncounted so that storage can grow to its working size; the next 200 must allocate
// nothing.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc may return null for a size of zero, which would look like a failure, so at least one
  // byte is requested.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vt::testing {
namespace {

using AudioAllocationTest = AudioTest;

TEST_F(AudioAllocationTest, SteadyPlayAllocatesNothing) {
  Clip("swing", 0.3f);
  Clip("run", 0.5f);
  AudioDeviceOptions options;
  options.silent = true;
  AudioDevice device(options);
  Scene scene;
  FrameLoop loop(scene);
  auto* knight = scene.CreateGameObject("knight")->AddComponent<AudioSource>(
      AudioSourceDef{.clip = device.clips().Get("run"), .loop = true});
  auto* jingle = scene.CreateGameObject("jingle")->AddComponent<AudioSource>(
      AudioSourceDef{.clip = device.clips().Get("run")});
  auto swing = device.clips().Get("swing");
  int plays = 0;
  auto sub = device.OnPlay.Subscribe([&](const AudioPlayRecord&) { ++plays; });

  auto frame = [&](int i) {
    knight->PlayOneShot(swing);
    knight->PlayOneShot(swing, 0.5f);
    if (i % 7 == 0) knight->Play();
    if (i % 5 == 0) jingle->PlayDelayed(0.2f);
    if (i % 9 == 0) knight->Pause();
    if (i % 9 == 1) knight->UnPause();
    if (i % 11 == 0) device.mixer().SetFloat("SoundVolume", static_cast<float>(-(i % 30)));
    loop.RunFrame(0.05f);
  };
  for (int i = 0; i < 60; ++i) frame(i);
  const int warmPlays = plays;

  g_allocations = 0;
  g_counting = true;
  for (int i = 60; i < 260; ++i) frame(i);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  // The 200 counted frames make 400 PlayOneShot calls, so a larger total also needs Play or
  // PlayDelayed to be reported. It shows that the zero was not reached by playing nothing.
  EXPECT_GT(plays - warmPlays, 400);
}

}  // namespace
}  // namespace vt::testing
