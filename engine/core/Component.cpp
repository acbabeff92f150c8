/*
 * Switches a component on and off, pairing OnEnable with OnDisable through m_enableCalled, and
 * hands its routines to the scene's runner under the game object's handle.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace vt {

Component::~Component() = default;

bool Component::IsDestroyed() const {
  return m_destroyMarked || (m_gameObject && m_gameObject->IsDestroyed());
}

Transform& Component::transform() const { return m_gameObject->transform(); }
Scene& Component::scene() const { return m_gameObject->scene(); }

void Component::MarkEnabled(bool value) {
  if (m_enableCalled == value) return;
  m_enableCalled = value;
  if (value) m_gameObject->scene().Enlist(this);
  else m_gameObject->scene().Delist(this);
}

bool Component::isActiveAndEnabled() const {
  return m_enabled && !m_destroyMarked && m_gameObject && m_gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (m_enabled == value) return;
  m_enabled = value;
  // On an inactive object only the flag changes; no callback runs.
  if (!m_gameObject || !m_gameObject->activeInHierarchy() || m_destroyMarked) return;
  if (value) {
    // Marked before the call, so that toggling the component inside Awake cannot run Awake again.
    if (!m_awoken) { m_awoken = true; Awake(); }
    // Awake may itself have changed the enabled state, so both flags are tested afresh; otherwise
    // OnEnable could run twice or on a disabled component.
    if (m_enabled && !m_enableCalled) { MarkEnabled(true); OnEnable(); }
  } else if (m_enableCalled) {
    MarkEnabled(false);
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!m_gameObject || !m_gameObject->activeInHierarchy()) {
    Log::Warningf("routine not started: '{}' is inactive", m_gameObject ? m_gameObject->name() : "?");
    return {};
  }
  return scene().Routines().Start(std::move(routine), m_gameObject->Handle());
}

void Component::StopCoroutine(RoutineHandle& handle) {
  if (handle) scene().Routines().Stop(handle);
  handle = {};
}

// Keyed by game object, so this also stops routines started by its other components.
void Component::StopAllCoroutines() { scene().Routines().StopAllOf(m_gameObject->Handle()); }

bool Component::IsCoroutineRunning(RoutineHandle handle) const {
  return handle && scene().Routines().IsRunning(handle);
}

}  // namespace vt
