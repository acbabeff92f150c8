/*
 * Maps each event name to its handler list and passes calls on to it.
 */
#pragma once
#include <map>

#include "game/Foundation/IEventSystem.h"

class EventSystem : public IEventSystem {
 public:
  /* Creates the list on first use; removing and executing look it up without adding one. */
  void AddEvent(E_EventName name, const EventHandler& handler) override { m_events[name].AddEvent(handler); }
  void RemoveEvent(E_EventName name, const EventHandler& handler) override {
    auto it = m_events.find(name);
    if (it != m_events.end()) it->second.RemoveEvent(handler);
  }
  void ExecuteEvent(E_EventName name, const std::vector<std::any>& args) override {
    auto it = m_events.find(name);
    if (it != m_events.end()) it->second.Invoke(args);
  }

 private:
  std::map<E_EventName, EventData<EventArgs>> m_events;
};
