#pragma once
// A completion callback that runs at most once, whichever of completion, cut-short or refusal
// gets to it first. Shared by the feedback managers' requests.
#include <functional>
#include <memory>
#include <vector>

class OnceCallback {
 public:
  // `prelude` runs first when it fires: a plain function, so a caller adding a step of its own
  // does not have to wrap (and allocate) the callback.
  explicit OnceCallback(std::function<void()> fn, void (*prelude)() = nullptr) : m_fn(std::move(fn)), m_prelude(prelude) {}
  void Fire() {
    if (!m_fn && !m_prelude) return;
    auto fn = std::move(m_fn);
    auto prelude = m_prelude;
    m_fn = nullptr;
    m_prelude = nullptr;
    if (prelude) prelude();
    if (fn) fn();
  }
  // Requests come with every hit; one whose holders have all let go is reused instead of a new
  // allocation (the pool holds the last reference, so nobody can fire the old one any more).
  static std::shared_ptr<OnceCallback> Make(std::function<void()> fn, void (*prelude)() = nullptr) {
    static std::vector<std::shared_ptr<OnceCallback>> pool;
    for (auto& p : pool)
      if (p.use_count() == 1) {
        p->m_fn = std::move(fn);
        p->m_prelude = prelude;
        return p;
      }
    pool.push_back(std::make_shared<OnceCallback>(std::move(fn), prelude));
    return pool.back();
  }

 private:
  std::function<void()> m_fn;
  void (*m_prelude)() = nullptr;
};
