#pragma once
// Multicast event owned by its publisher. A handler added during a raise is first called by the
// next raise; a handler removed during a raise is not called again, even later in that raise
// (its subscriber may be gone). No allocation per raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vt {

class Subscription;

namespace detail {
struct EventCore {
  virtual ~EventCore() = default;
  virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// Removes its handler when destroyed (or on Reset). Safe if the event died first.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : m_core(std::move(core)), m_id(id) {}
  Subscription(Subscription&& o) noexcept : m_core(std::move(o.m_core)), m_id(o.m_id) { o.m_id = 0; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) { Reset(); m_core = std::move(o.m_core); m_id = o.m_id; o.m_id = 0; }
    return *this;
  }
  ~Subscription() { Reset(); }
  void Reset() {
    if (m_id) if (auto c = m_core.lock()) c->Remove(m_id);
    m_id = 0;
  }
  // Keeps the handler for the event's whole life.
  void Release() { m_id = 0; }

 private:
  std::weak_ptr<detail::EventCore> m_core;
  uint64_t m_id = 0;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : m_core(std::make_shared<Core>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a handler; `owner` (optional) lets RemoveOwner drop every handler of one subscriber.
  uint64_t Add(Handler h, const void* owner = nullptr) {
    uint64_t id = ++m_core->nextId;
    m_core->slots.push_back({id, owner, std::make_shared<Handler>(std::move(h)), false});
    return id;
  }
  [[nodiscard]] Subscription Subscribe(Handler h) {
    return Subscription(m_core, Add(std::move(h)));
  }
  void Remove(uint64_t id) { m_core->Remove(id); }
  void RemoveOwner(const void* owner) {
    m_core->RemoveIf([owner](const Slot& s) { return s.owner == owner; });
  }
  void Clear() {
    m_core->RemoveIf([](const Slot&) { return true; });
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& s : m_core->slots) n += s.removed ? 0 : 1;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) const {
    Core& c = *m_core;
    auto keep = m_core;  // a handler may destroy the publisher
    const size_t n = c.slots.size();
    ++c.raising;
    for (size_t i = 0; i < n; ++i) {
      if (c.slots[i].removed) continue;
      // Hold the handler: an addition during the call may reallocate the slot vector.
      std::shared_ptr<Handler> fn = c.slots[i].fn;
      (*fn)(args...);
    }
    if (--c.raising == 0) c.Compact();
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Slot {
    uint64_t id;
    const void* owner;
    std::shared_ptr<Handler> fn;
    bool removed;
  };
  struct Core : detail::EventCore {
    std::vector<Slot> slots;
    uint64_t nextId = 0;
    int raising = 0;
    void Remove(uint64_t id) override {
      for (auto& s : slots)
        if (s.id == id && !s.removed) {
          s.removed = true;
          if (!raising) Compact();
          return;
        }
    }
    template <class P>
    void RemoveIf(P pred) {
      for (auto& s : slots)
        if (pred(s)) s.removed = true;
      if (!raising) Compact();
    }
    void Compact() {
      std::erase_if(slots, [](const Slot& s) { return s.removed; });
    }
  };
  std::shared_ptr<Core> m_core;
};

}  // namespace vt
