#pragma once
// A scene object: name, tag, layer, activation, a transform, children and components.
// The scene owns every game object; an object owns its components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace vt {

class Scene;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  Scene& scene() const { return m_scene; }
  const std::string& name() const { return m_name; }
  void SetName(std::string n) { m_name = std::move(n); }
  const std::string& tag() const { return m_tag; }
  void SetTag(std::string t) { m_tag = std::move(t); }
  bool CompareTag(std::string_view t) const { return m_tag == t; }
  int layer() const { return m_layer; }
  void SetLayer(int layer);

  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const { return m_activeInHierarchy && !m_destroyMarked; }
  void SetActive(bool value);

  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }

  GameObject* parent() const { return m_parent; }
  const std::vector<GameObject*>& children() const { return m_children; }
  // Keeps the world position when `keepWorld` is true.
  void SetParent(GameObject* newParent, bool keepWorld = false);
  GameObject* FindChild(const std::string& name) const;  // direct children, then deeper

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    c->m_passes = PassesOf<T>();
    Attach(std::move(c));
    return raw;
  }
  // Remembered per type (the answer "none" too) until a component is added or destroyed: the
  // frame asks the same objects for the same types many times.
  template <class T>
  T* GetComponent() const {
    const void* key = LookupKey<T>();
    for (const auto& [k, found] : m_lookups)
      if (k == key) return static_cast<T*>(found);
    T* found = nullptr;
    for (auto& c : m_components)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) {
          found = t;
          break;
        }
    m_lookups.emplace_back(key, found);
    return found;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : m_components)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Searches this object, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* ch : m_children)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    for (GameObject* ch : m_children) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->m_parent)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  // The passes T's own class or a base between it and Component overrides. A name that resolves
  // to Component's no-op is known not to; anything else (an override, an overload, a name out
  // of reach) counts as one.
  template <class T>
  static constexpr uint8_t PassesOf() {
    using Base = void (Component::*)();
    uint8_t p = Component::kAllPasses;
    if constexpr (requires { requires std::is_same_v<decltype(&T::FixedUpdate), Base>; }) p &= ~Component::kFixedPass;
    if constexpr (requires { requires std::is_same_v<decltype(&T::Update), Base>; }) p &= ~Component::kUpdatePass;
    if constexpr (requires { requires std::is_same_v<decltype(&T::LateUpdate), Base>; }) p &= ~Component::kLatePass;
    return p;
  }
  template <class T>
  static const void* LookupKey() {
    static const char key = 0;
    return &key;
  }
  void ForgetLookups() { m_lookups.clear(); }
  mutable std::vector<std::pair<const void*, void*>> m_lookups;
  void RefreshActive();
  void ActivateComponents();
  void DeactivateComponents();

  Scene& m_scene;
  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_destroyProcessed = false;  // OnDestroy done; freed in this flush
  Transform m_transform{*this};
  GameObject* m_parent = nullptr;
  std::vector<GameObject*> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace vt
