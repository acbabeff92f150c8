/*
 * Gives each Object a slot in a process-wide table for its lifetime and turns handles back into
 * pointers. Construction takes a freed slot or appends one; destruction raises the slot's
 * generation, which makes old handles to it fail in Resolve.
 */
#include "engine/core/Object.h"

#include <vector>

namespace vt {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{1};  // slot 0 stays empty
  std::vector<uint32_t> freeList;
  uint32_t live = 0;
};
Table& GetTable() {
  // Created by the first Object's constructor, so it outlives objects with static storage.
  static Table t;
  return t;
}
}  // namespace

Object::Object() {
  Table& t = GetTable();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = this;
  m_handle = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  Table& t = GetTable();
  Slot& s = t.slots[m_handle.index];
  s.object = nullptr;
  // After {5, 1} is freed, the next object in that slot gets {5, 2}, and the old handle no longer
  // matches.
  ++s.generation;
  t.freeList.push_back(m_handle.index);
  --t.live;
}

Object* Object::Resolve(HandleId id) {
  if (!id) return nullptr;
  Table& t = GetTable();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  // IsDestroyed is virtual, so a derived class decides what counts as destroyed.
  if (s.generation != id.generation || !s.object || s.object->IsDestroyed()) return nullptr;
  return s.object;
}

// Includes objects marked for destruction but not yet freed.
uint32_t Object::LiveCount() { return GetTable().live; }

}  // namespace vt
