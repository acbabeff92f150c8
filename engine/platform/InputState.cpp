/*
 * Keeps the devices' current state next to the edges of the running frame. Writers change the held
 * state and set edges on top, and those edges pile up until BeginFrame clears them, so BeginFrame
 * has to run before a frame's events are written. Pointers live in two lists: one entry per id
 * with its latest phase, and a log of the changes in order.
 */
#include "engine/platform/InputState.h"

#include <algorithm>

namespace vt {

void InputState::BeginFrame() {
  // Ended pointers must go before the loop below, which would otherwise turn them into Stationary
  // ones that stay in the list.
  std::erase_if(m_pointers, [](const Pointer& p) { return p.phase == PointerPhase::Ended; });
  for (Pointer& p : m_pointers) p.phase = PointerPhase::Stationary;
  m_pointerEvents.clear();
  for (KeyEntry& k : m_keys) k.down = k.up = false;
  m_padDown = m_padUp = 0;
  m_focusLost = m_focusGained = false;
  m_quit = false;
}

void InputState::Clear() {
  m_pointers.clear();
  m_pointerEvents.clear();
  // The entries stay and just their flags drop, so known names are not allocated again.
  for (KeyEntry& k : m_keys) k.held = k.down = k.up = false;
  m_padHeld = m_padDown = m_padUp = 0;
  m_padStickX = 0;
  m_padCount = 0;
  m_focused = true;
  m_focusLost = m_focusGained = m_quit = false;
}

Pointer* InputState::Find(int id) {
  for (Pointer& p : m_pointers)
    if (p.id == id) return &p;
  return nullptr;
}

const Pointer* InputState::FindPointer(int id) const {
  for (const Pointer& p : m_pointers)
    if (p.id == id) return &p;
  return nullptr;
}

void InputState::PointerDown(int id, Vec2 position) {
  Pointer* p = Find(id);
  if (p && p->phase != PointerPhase::Ended) {
    // A second down without an up (a lost event): treat as a move.
    PointerMove(id, position);
    return;
  }
  // The id ended earlier in this frame and is pressed again: its entry is reused, which keeps ids
  // unique in the list. The event log still shows Ended followed by Began.
  if (p) *p = Pointer{id, position, PointerPhase::Began, position};
  else m_pointers.push_back({id, position, PointerPhase::Began, position});
  m_pointerEvents.push_back({id, position, PointerPhase::Began});
}

void InputState::PointerMove(int id, Vec2 position) {
  Pointer* p = Find(id);
  if (!p || p->phase == PointerPhase::Ended) return;
  if (p->position == position) return;
  p->position = position;
  // Began outlasts a move in the same frame, so a reader of pointers() still sees the press; the
  // log gets the Moved.
  if (p->phase != PointerPhase::Began) p->phase = PointerPhase::Moved;
  m_pointerEvents.push_back({id, position, PointerPhase::Moved});
}

void InputState::PointerUp(int id, Vec2 position) {
  Pointer* p = Find(id);
  if (!p || p->phase == PointerPhase::Ended) return;
  p->position = position;
  p->phase = PointerPhase::Ended;
  m_pointerEvents.push_back({id, position, PointerPhase::Ended});
}

InputState::KeyEntry* InputState::FindKey(std::string_view name) {
  for (KeyEntry& k : m_keys)
    if (k.name == name) return &k;
  return nullptr;
}

const InputState::KeyEntry* InputState::FindKey(std::string_view name) const {
  for (const KeyEntry& k : m_keys)
    if (k.name == name) return &k;
  return nullptr;
}

bool InputState::GetKey(std::string_view name) const {
  const KeyEntry* k = FindKey(name);
  return k && k->held;
}
bool InputState::GetKeyDown(std::string_view name) const {
  const KeyEntry* k = FindKey(name);
  return k && k->down;
}
bool InputState::GetKeyUp(std::string_view name) const {
  const KeyEntry* k = FindKey(name);
  return k && k->up;
}
bool InputState::anyKeyDown() const {
  return std::any_of(m_keys.begin(), m_keys.end(), [](const KeyEntry& k) { return k.down; });
}

void InputState::KeyDown(std::string_view name) {
  if (name.empty()) return;
  KeyEntry* k = FindKey(name);
  if (!k) k = &m_keys.emplace_back(KeyEntry{std::string(name)});
  if (k->held) return;  // auto-repeat is not a new press
  k->held = true;
  k->down = true;
}

void InputState::KeyUp(std::string_view name) {
  KeyEntry* k = FindKey(name);
  if (!k || !k->held) return;
  k->held = false;
  // The down flag is left alone: a key tapped within one frame reads as down and up together, with
  // held false.
  k->up = true;
}

void InputState::PadButtonDown(PadButton b) { SetPadButtons(m_padHeld | Mask(b)); }
void InputState::PadButtonUp(PadButton b) { SetPadButtons(m_padHeld & ~Mask(b)); }

void InputState::SetPadButtons(std::uint32_t heldMask) {
  // Edges are the bits that differ. With 0b01 held and 0b10 coming in, down gains 0b10 and up
  // gains 0b01. They are or-ed in, so several changes in one frame all leave their edges.
  m_padDown |= heldMask & ~m_padHeld;
  m_padUp |= m_padHeld & ~heldMask;
  m_padHeld = heldMask;
}

void InputState::SetFocused(bool focused) {
  if (focused == m_focused) return;
  m_focused = focused;
  (focused ? m_focusGained : m_focusLost) = true;
}

}  // namespace vt
