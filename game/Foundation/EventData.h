#pragma once
// The handlers of one event name, called in the order they were added; duplicates rejected.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <class T>
class EventData {
 public:
  // A handler's identity is its shared pointer: registering the same one twice is refused.
  using Handler = std::shared_ptr<std::function<void(T)>>;

  bool AddEvent(const Handler& h) {
    if (!h || std::find(m_handlers.begin(), m_handlers.end(), h) != m_handlers.end()) return false;
    m_handlers.push_back(h);
    return true;
  }
  bool RemoveEvent(const Handler& h) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), h);
    if (it == m_handlers.end()) return false;
    m_handlers.erase(it);
    return true;
  }
  void Invoke(T args) const {
    auto snapshot = m_handlers;  // a handler may add or remove others
    for (auto& h : snapshot) (*h)(args);
  }
  bool Empty() const { return m_handlers.empty(); }

 private:
  std::vector<Handler> m_handlers;
};
