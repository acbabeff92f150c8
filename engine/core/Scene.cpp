/*
 * Owns the game objects, runs their components' per-frame callbacks and carries out destruction in
 * two stages. Enlist and Delist maintain the live lists, sorted by m_order, and ForEachLive walks
 * them while callbacks change them. Destroy only marks and queues; FlushDestroyed later runs
 * OnDisable and OnDestroy, removes the raw pointers and then frees the memory. m_liveVersion and
 * m_unstarted must follow every change to m_live.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace vt {
namespace {
Scene* g_current = nullptr;
}

Scene::Scene() { g_current = this; }

Scene::~Scene() {
  m_tearingDown = true;
  m_routines.StopAll();
  // Marking the roots is enough, since MarkDestroyed descends to the children.
  for (auto& o : m_objects)
    if (!o->m_parent) MarkDestroyed(o.get());
  // Runs before the systems are cleared, so OnDisable and OnDestroy can still reach them.
  FlushDestroyed();
  m_systems.clear();
  // A newer scene may have become current meanwhile and must stay so.
  if (g_current == this) g_current = nullptr;
}

Scene* Scene::Current() { return g_current; }
void Scene::MakeCurrent() { g_current = this; }

GameObject* Scene::CreateGameObject(std::string name, GameObject* parent) {
  m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  // The pointer survives growth of m_objects because the vector holds unique_ptrs.
  GameObject* go = m_objects.back().get();
  if (parent) go->SetParent(parent);
  return go;
}

GameObject* Scene::Instantiate(const Template& t, GameObject* parent) {
  if (!t) return nullptr;
  GameObject* go = t(*this);
  if (go && parent) go->SetParent(parent);
  return go;
}

void Scene::MarkDestroyed(GameObject* go) {
  // Keeps an already marked subtree from being queued twice.
  if (go->m_destroyMarked) return;
  m_routines.StopAllOf(go->Handle());
  go->m_destroyMarked = true;
  go->ForgetLookups();
  // Queued before its children, so a parent's callbacks run ahead of theirs.
  m_pendingObjects.push_back(go);
  for (GameObject* c : go->m_children) MarkDestroyed(c);
}

void Scene::Destroy(GameObject* go) {
  if (!go || go->m_destroyMarked) return;
  MarkDestroyed(go);
}

void Scene::Destroy(Component* c) {
  if (!c || c->m_destroyMarked) return;
  c->m_destroyMarked = true;
  // The component stays in its object's list until the flush, but lookups must stop returning it
  // now.
  c->m_gameObject->ForgetLookups();
  m_pendingComponents.push_back(c);
}

bool Scene::Visible(const Component* c, bool includeInactive) {
  // includeInactive admits inactive objects, never those marked for destruction.
  if (c->m_destroyMarked || c->gameObject().IsDestroyed()) return false;
  return includeInactive || c->gameObject().activeInHierarchy();
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  // Objects are kept in creation order, so the oldest active match wins.
  for (auto& o : m_objects)
    if (o->activeInHierarchy() && o->m_tag == tag) return o.get();
  return nullptr;
}

void Scene::FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) const {
  for (auto& o : m_objects)
    if (o->activeInHierarchy() && o->m_tag == tag) out.push_back(o.get());
}

GameObject* Scene::Find(const std::string& name) const {
  for (auto& o : m_objects)
    if (o->activeInHierarchy() && o->m_name == name) return o.get();
  return nullptr;
}

void Scene::Enlist(Component* c) {
  const auto insert = [c](std::vector<Component*>& list) {
    // Inserting by m_order puts a re-enabled component back in its former place instead of at the
    // end.
    auto at = std::lower_bound(list.begin(), list.end(), c->m_order,
                               [](const Component* a, uint64_t o) { return a->m_order < o; });
    list.insert(at, c);
  };
  insert(m_live);
  if (c->m_passes & Component::kFixedPass) insert(m_liveFixed);
  if (c->m_passes & Component::kUpdatePass) insert(m_liveUpdate);
  if (c->m_passes & Component::kLatePass) insert(m_liveLate);
  ++m_liveVersion;
  if (!c->m_started) ++m_unstarted;
}

void Scene::Delist(Component* c) {
  const auto remove = [c](std::vector<Component*>& list) {
    auto at = std::lower_bound(list.begin(), list.end(), c->m_order,
                               [](const Component* a, uint64_t o) { return a->m_order < o; });
    if (at == list.end() || *at != c) return false;
    list.erase(at);
    return true;
  };
  // A component that isn't live changes nothing, so a repeated call cannot lower m_unstarted
  // twice.
  if (remove(m_live)) {
    remove(m_liveFixed);
    remove(m_liveUpdate);
    remove(m_liveLate);
    ++m_liveVersion;
    if (!c->m_started) --m_unstarted;
  }
}

template <class F>
void Scene::ForEachLive(const std::vector<Component*>& list, F&& f) {
  // Components ordered at or past this value are left for a later walk, so callbacks that keep
  // adding components cannot prolong this one.
  const uint64_t limit = m_nextOrder;
  size_t i = 0;
  while (i < list.size()) {
    Component* c = list[i];
    const uint64_t order = c->m_order;
    if (order >= limit) break;
    const uint64_t version = m_liveVersion;
    f(c);
    if (version == m_liveVersion) {
      ++i;
    } else {  // the list changed under us: go on after the one just called
      // With orders 3, 5, 8, if the callback of 5 removes 3, the list becomes 5, 8; the search
      // lands on 8, where a plain ++i would have skipped it.
      i = static_cast<size_t>(std::upper_bound(list.begin(), list.end(), order,
                                               [](uint64_t o, const Component* a) { return o < a->m_order; }) -
                              list.begin());
    }
  }
}

void Scene::RunStarts() {
  if (m_unstarted == 0) return;  // the common frame: everything live has started
  ForEachLive(m_live, [this](Component* c) {
    if (!c->m_started && c->isActiveAndEnabled()) {
      // Flag and count change before Start, so a Start that disables its own component doesn't
      // make Delist count it again.
      c->m_started = true;
      --m_unstarted;
      c->Start();
    }
  });
}

void Scene::FixedUpdate() {
  ForEachLive(m_liveFixed, [](Component* c) {
    // Starts are run only by Update, so a new component gets no fixed steps until its first Update
    // has started it.
    if (c->m_started && c->isActiveAndEnabled()) c->FixedUpdate();
  });
}

void Scene::Update() {
  // All pending Starts finish before the first Update; a component enabled during the updates
  // starts next frame.
  RunStarts();
  ForEachLive(m_liveUpdate, [](Component* c) {
    if (c->m_started && c->isActiveAndEnabled()) c->Update();
  });
}

void Scene::LateUpdate() {
  ForEachLive(m_liveLate, [](Component* c) {
    if (c->m_started && c->isActiveAndEnabled()) c->LateUpdate();
  });
}

void Scene::DestroyNow(GameObject* go) {
  // Every component is disabled before any OnDestroy runs, and one that never awoke gets no
  // OnDestroy.
  for (auto& c : go->m_components) {
    if (c->m_enableCalled) {
      c->MarkEnabled(false);
      c->OnDisable();
    }
  }
  for (auto& c : go->m_components)
    if (c->m_awoken) c->OnDestroy();
}

void Scene::FlushDestroyed() {
  // Callbacks may destroy more; loop until nothing is pending.
  while (!m_pendingObjects.empty() || !m_pendingComponents.empty()) {
    std::vector<Component*> comps;
    // Taking the queue into a local leaves the member free for whatever the callbacks destroy.
    comps.swap(m_pendingComponents);
    for (Component* c : comps) {
      if (c->m_gameObject->m_destroyMarked) continue;  // goes with its object
      if (c->m_enableCalled) {
        c->MarkEnabled(false);
        c->OnDisable();
      }
      if (c->m_awoken) c->OnDestroy();
    }
    std::vector<GameObject*> objs;
    objs.swap(m_pendingObjects);
    for (GameObject* go : objs) {
      DestroyNow(go);
      go->m_destroyProcessed = true;
    }

    // Unlink, then free.
    const auto gone = [](Component* c) { return c->m_destroyMarked || c->m_gameObject->m_destroyMarked; };
    // The lists hold raw pointers and `gone` reads the owning object, so all of them are purged
    // before anything is freed below.
    std::erase_if(m_components, gone);
    for (auto& ix : m_typeIndexes) std::erase_if(ix->items, gone);
    for (Component* c : m_live)
      if (!c->m_started && gone(c)) --m_unstarted;
    if (std::erase_if(m_live, gone) > 0) ++m_liveVersion;
    for (auto* list : {&m_liveFixed, &m_liveUpdate, &m_liveLate}) std::erase_if(*list, gone);
    for (Component* c : comps) {
      if (c->m_gameObject->m_destroyMarked) continue;
      auto& list = c->m_gameObject->m_components;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (GameObject* go : objs) {
      // A parent that is itself marked is skipped, as its child list goes with it.
      if (go->m_parent && !go->m_parent->m_destroyMarked) std::erase(go->m_parent->m_children, go);
    }
    // Tests processed, not marked: objects marked by this round's callbacks still need their own
    // OnDestroy in the next round.
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& o) { return o->m_destroyProcessed; });
  }
}

}  // namespace vt
