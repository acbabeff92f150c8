#pragma once
// Behaviour attached to a game object. Callbacks, in the order the frame calls them:
// Awake (once, when the object is first active), OnEnable, Start (once, before the first
// FixedUpdate or Update), FixedUpdate (each physics step), OnTriggerEnter2D/OnCollisionEnter2D
// (after the step), Update, LateUpdate, OnDisable, OnDestroy (at the end of the frame).
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace vt {

class GameObject;
class Transform;
class Scene;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  ~Component() override;
  // Also true while its game object is being destroyed.
  bool IsDestroyed() const override;

  GameObject& gameObject() const { return *m_gameObject; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool value);
  // Enabled and on an object active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnCollisionEnter2D(const Collision2D& collision) {}

  // Routines run on this component's game object (stopped when it is deactivated).
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle& handle);
  void StopAllCoroutines();
  bool IsCoroutineRunning(RoutineHandle handle) const;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* m_gameObject = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_enableCalled = false;  // OnEnable ran without a matching OnDisable; also: on the live list
  uint64_t m_order = 0;         // registration order: the order the frame's passes call components
  // Which of FixedUpdate, Update and LateUpdate its class overrides (all, unless known otherwise):
  // the scene lists a live component only for the passes that do something with it.
  uint8_t m_passes = kAllPasses;
  static constexpr uint8_t kFixedPass = 1, kUpdatePass = 2, kLatePass = 4, kAllPasses = 7;
  // Keeps the scene's live list in step with m_enableCalled.
  void MarkEnabled(bool value);
};

}  // namespace vt
