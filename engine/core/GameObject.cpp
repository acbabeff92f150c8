/*
 * Handles activation, parenting and component attachment for scene objects. An object's effective
 * state combines its own flag with its parent's effective state, so both SetActive and SetParent
 * end in RefreshActive, which walks down the subtree and fires component callbacks only where the
 * result flips. Per-component flags keep Awake to one call and pair OnDisable with an earlier
 * enable, however callbacks nest.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace vt {

GameObject::GameObject(Scene& scene, std::string name) : m_scene(scene), m_name(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer == m_layer) return;
  m_layer = layer;
  // Called after the new layer is stored, so the scene reads the current value.
  m_scene.OnLayerChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->m_gameObject = this;
  m_components.push_back(std::move(c));
  // A remembered "none" for this type would now be stale; clearing before Awake lets the component
  // find itself.
  ForgetLookups();
  m_scene.Register(raw);
  if (activeInHierarchy()) {
    // Set before the call, so a nested activation cannot run Awake twice. On an inactive object
    // Awake waits for ActivateComponents.
    raw->m_awoken = true;
    raw->Awake();
    // Awake may have disabled, destroyed, deactivated or already enabled the component, so
    // everything is tested again.
    if (raw->m_enabled && !raw->m_destroyMarked && activeInHierarchy() && !raw->m_enableCalled) {
      raw->MarkEnabled(true);
      raw->OnEnable();
    }
  }
}

void GameObject::SetActive(bool value) {
  if (m_activeSelf == value) return;
  m_activeSelf = value;
  RefreshActive();
}

// Recomputes activeInHierarchy for this subtree, running enable/disable callbacks on changes.
void GameObject::RefreshActive() {
  bool now = m_activeSelf && (!m_parent || m_parent->m_activeInHierarchy);
  // Children depend on this object only through this value, so an unchanged result ends the walk.
  if (now == m_activeInHierarchy) return;
  m_activeInHierarchy = now;
  if (now) ActivateComponents();
  else DeactivateComponents();
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->RefreshActive();
}

void GameObject::ActivateComponents() {
  // Indexed because callbacks may add components and reallocate the vector; the active flag is
  // retested since a callback may switch the object off midway.
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component* c = m_components[i].get();
    if (c->m_destroyMarked || !m_activeInHierarchy) continue;
    if (!c->m_awoken) { c->m_awoken = true; c->Awake(); }
    if (c->m_enabled && !c->m_enableCalled && m_activeInHierarchy) {
      c->MarkEnabled(true);
      c->OnEnable();
    }
  }
}

void GameObject::DeactivateComponents() {
  // Routines belong to the object's handle, so they stop even when no component is enabled.
  m_scene.Routines().StopAllOf(Handle());
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component* c = m_components[i].get();
    if (c->m_enableCalled) {
      c->MarkEnabled(false);
      c->OnDisable();
    }
  }
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
  if (newParent == m_parent || newParent == this) return;
  for (GameObject* p = newParent; p; p = p->m_parent)
    if (p == this) return;  // would make a cycle
  // The world pose is read while the old parent is still linked, then written back under the new
  // one.
  Vec3 world = m_transform.position();
  float worldRot = m_transform.rotation();
  if (m_parent) std::erase(m_parent->m_children, this);
  m_parent = newParent;
  if (newParent) newParent->m_children.push_back(this);
  if (keepWorld) {
    m_transform.SetPosition(world);
    m_transform.SetRotation(worldRot);
  }
  // Runs last because the new parent may be inactive; a null parent leaves only the object's own
  // flag to decide.
  RefreshActive();
}

GameObject* GameObject::FindChild(const std::string& name) const {
  for (GameObject* c : m_children)
    if (!c->IsDestroyed() && c->m_name == name) return c;
  // Each child's whole subtree is searched in turn, so a deep match under the first child beats a
  // shallower one under the second. Inactive objects match too.
  for (GameObject* c : m_children)
    if (GameObject* g = c->FindChild(name)) return g;
  return nullptr;
}

}  // namespace vt
