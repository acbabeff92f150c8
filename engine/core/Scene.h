#pragma once
// The scene owns every game object. Destroy only marks: marked objects are skipped by finds,
// updates and callbacks and are freed at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/routine/RoutineScheduler.h"

namespace vt {

// A per-scene service (physics world, tween manager, animator registry...), created on demand.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
};

class Scene {
 public:
  // A template ("prefab"): builds a fresh object with its components and children.
  using Template = std::function<GameObject*(Scene&)>;

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene that singletons and finds use; the newest scene unless another is made current.
  static Scene* Current();
  void MakeCurrent();

  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
  GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
  void Destroy(GameObject* go);
  void Destroy(Component* c);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : m_components)
      if (Visible(c, includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  // Walks only the components of type T: the scene keeps an index of each type searched this way
  // from its first search on, so a search made every frame costs the matches, not the scene.
  // The order is the order the components were added, as a walk over every component would give.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (Component* c : IndexOf<T>())
      if (Visible(c, includeInactive)) out.push_back(Downcast<T>(c));
  }
  // Active objects only, like the engine's tag search.
  GameObject* FindWithTag(std::string_view tag) const;
  void FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) const;
  GameObject* Find(const std::string& name) const;

  size_t ObjectCount() const { return m_objects.size(); }
  size_t ComponentCount() const { return m_components.size(); }

  // Frame phases, called by the frame loop in order.
  void RunStarts();
  void FixedUpdate();
  void Update();
  void LateUpdate();
  void FlushDestroyed();

  RoutineScheduler& Routines() { return m_routines; }

  template <class T>
  T& GetSystem() {
    for (auto& [key, sys] : m_systems)
      if (key == TypeKey<T>()) return static_cast<T&>(*sys);
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    m_systems.emplace_back(TypeKey<T>(), std::move(sys));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (auto& [key, sys] : m_systems)
      if (key == TypeKey<T>()) return static_cast<T*>(sys.get());
    return nullptr;
  }

  // Raised when an object's layer changes (physics refilters its colliders).
  Event<GameObject&> OnLayerChanged;

 private:
  friend class GameObject;
  friend class Component;
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  static bool Visible(const Component* c, bool includeInactive);
  void Register(Component* c) {
    c->m_order = m_nextOrder++;
    m_components.push_back(c);
    for (auto& ix : m_typeIndexes)
      if (ix->matches(c)) ix->items.push_back(c);
  }
  // The components of one type, in the order added; built on the first search for the type.
  struct TypeIndex {
    const void* key;
    bool (*matches)(Component*);
    std::vector<Component*> items;
  };
  template <class T>
  static T* Downcast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
  }
  template <class T>
  const std::vector<Component*>& IndexOf() const {
    for (auto& ix : m_typeIndexes)
      if (ix->key == TypeKey<T>()) return ix->items;
    auto ix = std::make_unique<TypeIndex>(
        TypeIndex{TypeKey<T>(), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, {}});
    for (Component* c : m_components)
      if (ix->matches(c)) ix->items.push_back(c);
    m_typeIndexes.push_back(std::move(ix));
    return m_typeIndexes.back()->items;
  }
  void Enlist(Component* c);
  void Delist(Component* c);
  // Calls f on each live component in registration order. Components registered during the pass
  // wait for the next one; a component enabled during it is reached if it comes later in order,
  // as a walk over every component would.
  template <class F>
  void ForEachLive(const std::vector<Component*>& list, F&& f);
  void MarkDestroyed(GameObject* go);
  void DestroyNow(GameObject* go);

  std::vector<std::pair<const void*, std::unique_ptr<SceneSystem>>> m_systems;
  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<Component*> m_components;  // every component, in the order added
  mutable std::vector<std::unique_ptr<TypeIndex>> m_typeIndexes;
  // The components whose OnEnable ran (active object, enabled), by registration order: the frame's
  // passes walk these, not the pooled and parked ones.
  std::vector<Component*> m_live;
  // The live ones whose class does something in each pass, in the same order.
  std::vector<Component*> m_liveFixed, m_liveUpdate, m_liveLate;
  uint64_t m_nextOrder = 0;
  uint64_t m_liveVersion = 0;  // bumped by every change of m_live
  size_t m_unstarted = 0;      // live components whose Start has not run: RunStarts walks only while any
  std::vector<GameObject*> m_pendingObjects;
  std::vector<Component*> m_pendingComponents;
  RoutineScheduler m_routines;
  bool m_tearingDown = false;
};

}  // namespace vt
