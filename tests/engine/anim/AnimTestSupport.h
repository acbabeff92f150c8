#pragma once
// Shared pieces for the animation tests: clips built in code, a receiver that records what it is
// handed (and can act from inside a delivery), and a stderr capture for log assertions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace vt::animtest {

struct Delivered {
  std::string function;
  std::string arg;
  bool operator==(const Delivered&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Delivered& d) {
  return os << d.function << "(" << d.arg << ")";
}

// Records every event; `handles` lists the function names it claims (empty: claims all).
class Recorder : public Component, public AnimationEventReceiver {
 public:
  bool OnAnimationEvent(std::string_view functionName, const std::string& arg) override {
    got.push_back({std::string(functionName), arg});
    if (onEvent) onEvent(functionName, arg);
    if (handles.empty()) return true;
    for (const auto& h : handles)
      if (h == functionName) return true;
    return false;
  }
  std::vector<Delivered> got;
  std::vector<std::string> handles;
  std::function<void(std::string_view, const std::string&)> onEvent;

  int Count(std::string_view function, std::string_view arg = {}) const {
    int n = 0;
    for (const auto& d : got) n += d.function == function && (arg.empty() || d.arg == arg);
    return n;
  }
};

inline std::shared_ptr<AnimationClip> MakeClip(std::string name, float length, bool loop,
                                               std::vector<AnimationEvent> events = {}) {
  std::vector<AnimationFrame> frames{{name + "/0", length}};
  auto clip = std::make_shared<AnimationClip>(std::move(name), std::move(frames), loop);
  for (auto& e : events) EXPECT_TRUE(clip->AddEvent(e));
  return clip;
}

// A controller whose states are named after their clips.
inline std::shared_ptr<AnimatorController> MakeController(std::vector<std::shared_ptr<AnimationClip>> clips) {
  auto c = std::make_shared<AnimatorController>("test");
  for (auto& clip : clips) c->SetState(clip->name(), clip);
  return c;
}

// One object with an animator and a recorder, ticked through the scene's animator system.
class AnimatorFixture : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }

  Animator* Spawn(std::shared_ptr<AnimatorController> controller, Recorder** recorder = nullptr,
                  const std::string& name = "hero") {
    GameObject* go = scene.CreateGameObject(name);
    Recorder* r = go->AddComponent<Recorder>();
    if (recorder) *recorder = r;
    return go->AddComponent<Animator>(std::move(controller));
  }
  void Tick(float dt) { scene.GetSystem<AnimatorSystem>().Tick(dt, dt); }

  Scene scene;
};

// Captures stderr (the log's sink) with the log opened down to debug.
class LogCapture {
 public:
  LogCapture() : m_level(Log::GetLevel()) {
    Log::SetLevel(Log::Level::Debug);
    ::testing::internal::CaptureStderr();
  }
  ~LogCapture() {
    if (!m_done) Text();
  }
  std::string Text() {
    if (!m_done) {
      m_text = ::testing::internal::GetCapturedStderr();
      m_done = true;
      Log::SetLevel(m_level);
    }
    return m_text;
  }
  int Count(std::string_view needle) {
    const std::string t = Text();
    int n = 0;
    for (size_t at = t.find(needle); at != std::string::npos; at = t.find(needle, at + needle.size())) ++n;
    return n;
  }

 private:
  Log::Level m_level;
  std::string m_text;
  bool m_done = false;
};

}  // namespace vt::animtest
