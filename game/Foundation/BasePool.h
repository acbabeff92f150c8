#pragma once
// A pool of inactive instances copied from a template. Get hands out the most recently returned
// instance (or a new copy); Release takes it back, keeping at most maxSize in reserve.
#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Foundation/MyDebug.h"
#include "engine/core/Scene.h"

template <class T>
class BasePool : public vt::Component {
 public:
  // A template builds a fresh object carrying a T (on it or on a child).
  using Template = vt::Scene::Template;

  void Init(Template _template, int _defaultSize, int _maxSize, int _preloadSize, bool _collectionCheck) {
    m_template = std::move(_template);
    m_maxSize = std::max(0, _maxSize);
    m_collectionCheck = _collectionCheck;
    m_Pool.reserve(static_cast<size_t>(std::max(0, _defaultSize)));
    std::vector<T*> preload;
    for (int i = 0; i < _preloadSize; ++i)
      if (T* t = Get()) preload.push_back(t);
    for (T* t : preload) Release(t);
  }

  T* Get() {
    T* item = nullptr;
    while (!m_Pool.empty() && !item) {
      item = m_Pool.back().Get();  // skip instances someone destroyed behind our back
      m_Pool.pop_back();
      if (!item) --m_total;
    }
    if (!item) {
      item = OnCreatePoolItem();
      if (!item) return nullptr;
      ++m_total;
    }
    OnGetPoolItem(item);
    return item;
  }

  void Release(T* _obj) {
    if (!_obj) return;
    if (m_collectionCheck) {
      vt::ObjectRef<T> ref(_obj);
      if (std::find(m_Pool.begin(), m_Pool.end(), ref) != m_Pool.end()) {
        MyDebug::LogErrorf("pool '{}': instance '{}' returned twice", gameObject().name(), _obj->gameObject().name());
        return;
      }
    }
    OnReleasePoolItem(_obj);
    if (static_cast<int>(m_Pool.size()) < m_maxSize) {
      m_Pool.emplace_back(_obj);
    } else {
      OnDestroyPoolItem(_obj);
      --m_total;
    }
  }

  void Clear() {
    for (auto& ref : m_Pool)
      if (T* t = ref.Get()) OnDestroyPoolItem(t);
    m_total -= static_cast<int>(m_Pool.size());
    m_Pool.clear();
  }

  int ActiveCount() const { return m_total - InactiveCount(); }
  int InactiveCount() const { return static_cast<int>(m_Pool.size()); }
  int TotalCount() const { return m_total; }
  int MaxSize() const { return m_maxSize; }

 protected:
  virtual T* OnCreatePoolItem() {
    if (!m_template) return nullptr;
    vt::GameObject* go = scene().Instantiate(m_template, &gameObject());
    if (!go) return nullptr;
    T* t = go->GetComponentInChildren<T>(true);
    if (!t) MyDebug::LogErrorf("pool '{}': template has no component of the pooled kind", gameObject().name());
    return t;
  }
  virtual void OnGetPoolItem(T* _obj) { _obj->gameObject().SetActive(true); }
  virtual void OnReleasePoolItem(T* _obj) { _obj->gameObject().SetActive(false); }
  virtual void OnDestroyPoolItem(T* _obj) { scene().Destroy(&_obj->gameObject()); }

  Template m_template;
  std::vector<vt::ObjectRef<T>> m_Pool;  // the reserve, last in first out
  int m_total = 0;
  int m_maxSize = 0;
  bool m_collectionCheck = true;
};
