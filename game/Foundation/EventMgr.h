/*
 * Gives the program one shared event bus by passing each call on to a private EventSystem, which
 * holds the handlers and does the work.
 */
#pragma once
#include "game/Foundation/EventSystem.h"
#include "game/Foundation/NormalSingleTon.h"

// The global bus.
class EventMgr : public NormalSingleTon<EventMgr>, public IEventSystem {
 public:
  void AddEvent(E_EventName name, const EventHandler& handler) override { m_system.AddEvent(name, handler); }
  void RemoveEvent(E_EventName name, const EventHandler& handler) override { m_system.RemoveEvent(name, handler); }
  void ExecuteEvent(E_EventName name, const std::vector<std::any>& args) override { m_system.ExecuteEvent(name, args); }

 private:
  EventSystem m_system;
};
