/*
 * Defines the bus contract and its handler type, so publishers and subscribers share only an event
 * name and an argument order.
 */
#pragma once
#include <any>
#include <vector>

#include "game/Foundation/E_EventName.h"
#include "game/Foundation/EventData.h"

using EventArgs = const std::vector<std::any>&;
using EventHandler = EventData<EventArgs>::Handler;

// Publish/subscribe keyed by event name; a handler takes the argument array.
class IEventSystem {
 public:
  virtual ~IEventSystem() = default;
  virtual void AddEvent(E_EventName name, const EventHandler& handler) = 0;
  virtual void RemoveEvent(E_EventName name, const EventHandler& handler) = 0;
  virtual void ExecuteEvent(E_EventName name, const std::vector<std::any>& args) = 0;
};

// Keep the result for RemoveEvent: a second call with the same function makes a different pointer.
inline EventHandler MakeEventHandler(std::function<void(EventArgs)> fn) {
  return std::make_shared<std::function<void(EventArgs)>>(std::move(fn));
}
