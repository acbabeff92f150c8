#pragma once
// A completion callback that runs at most once, whichever of completion, cut-short or refusal
// gets to it first. Shared by the feedback managers' requests.
#include <functional>
#include <memory>

class OnceCallback {
 public:
  explicit OnceCallback(std::function<void()> fn) : m_fn(std::move(fn)) {}
  void Fire() {
    if (!m_fn) return;
    auto fn = std::move(m_fn);
    m_fn = nullptr;
    fn();
  }
  static std::shared_ptr<OnceCallback> Make(std::function<void()> fn) { return std::make_shared<OnceCallback>(std::move(fn)); }

 private:
  std::function<void()> m_fn;
};
