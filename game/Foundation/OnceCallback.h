#pragma once
// A completion callback that runs at most once, whichever of completion, cut-short or refusal
// gets to it first. Shared by the feedback managers' requests.
#include <functional>
#include <memory>
#include <vector>

class OnceCallback {
 public:
  explicit OnceCallback(std::function<void()> fn) : m_fn(std::move(fn)) {}
  void Fire() {
    if (!m_fn) return;
    auto fn = std::move(m_fn);
    m_fn = nullptr;
    fn();
  }
  // Requests come with every hit; one whose holders have all let go is reused instead of a new
  // allocation (the pool holds the last reference, so nobody can fire the old one any more).
  static std::shared_ptr<OnceCallback> Make(std::function<void()> fn) {
    static std::vector<std::shared_ptr<OnceCallback>> pool;
    for (auto& p : pool)
      if (p.use_count() == 1) {
        p->m_fn = std::move(fn);
        return p;
      }
    pool.push_back(std::make_shared<OnceCallback>(std::move(fn)));
    return pool.back();
  }

 private:
  std::function<void()> m_fn;
};
