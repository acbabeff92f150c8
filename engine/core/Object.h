#pragma once
// Base of everything a handle can point at (game objects and components). A handle is an index
// into one process-wide table plus a generation, so a stale handle reads as empty, never a crash.
#include <cstdint>

namespace vt {

struct HandleId {
  uint32_t index = 0;  // 0 is the empty handle
  uint32_t generation = 0;
  constexpr bool operator==(const HandleId&) const = default;
  constexpr explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  HandleId Handle() const { return m_handle; }
  // True once Destroy was called: the object is skipped everywhere and freed at frame end.
  virtual bool IsDestroyed() const { return m_destroyMarked; }

  // The live object behind a handle, or null once destroyed or marked for destruction.
  static Object* Resolve(HandleId id);
  static uint32_t LiveCount();

 protected:
  friend class Scene;
  bool m_destroyMarked = false;

 private:
  HandleId m_handle;
};

// A weak reference by handle: reads empty once its target is destroyed.
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(T* p) : m_id(p ? static_cast<const Object*>(p)->Handle() : HandleId{}) {}
  T* Get() const {
    Object* o = Object::Resolve(m_id);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return m_id == o.m_id; }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { m_id = {}; }
  HandleId Id() const { return m_id; }

 private:
  HandleId m_id;
};

}  // namespace vt
