#pragma once
// Names of the global bus's events. The game declares none: subsystems notify each other through
// events on the publishing manager.
enum class E_EventName : int {};
