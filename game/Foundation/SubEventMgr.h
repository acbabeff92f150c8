/*
 * Gives a scene object its own event bus by forwarding each call to a private EventSystem, so
 * handlers added here are kept apart from those of other buses.
 */
#pragma once
#include "engine/core/Component.h"
#include "game/Foundation/EventSystem.h"

// A bus local to one scene object.
class SubEventMgr : public vt::Component, public IEventSystem {
 public:
  void AddEvent(E_EventName name, const EventHandler& handler) override { m_system.AddEvent(name, handler); }
  void RemoveEvent(E_EventName name, const EventHandler& handler) override { m_system.RemoveEvent(name, handler); }
  void ExecuteEvent(E_EventName name, const std::vector<std::any>& args) override { m_system.ExecuteEvent(name, args); }

 private:
  EventSystem m_system;
};
