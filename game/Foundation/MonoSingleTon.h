#pragma once
// Base of the managers that live as a component on a scene object. Instance finds the scene's
// component (inactive objects included) or, failing that, makes an object named after T.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/Foundation/TypeName.h"

template <class T>
class MonoSingleTon : public vt::Component {
 public:
  static T* Instance() {
    if (T* t = _instance.Get()) return t;
    vt::Scene* scene = vt::Scene::Current();
    if (!scene) return nullptr;
    if (T* found = scene->FindObjectOfType<T>(true)) {
      _instance = found;
      return found;
    }
    // A single scene that is never unloaded: nothing to keep alive across loads.
    _instance = scene->CreateGameObject(TypeName<T>())->template AddComponent<T>();
    return _instance.Get();
  }
  static bool HasInstance() { return _instance.Get() != nullptr; }
  // Tests start each case from a fresh scene.
  static void ResetInstance() { _instance.Reset(); }

  // The registration step: the first component of T to wake becomes the instance; later ones
  // stay in the scene but are never returned. Overrides call this first.
  void Awake() override {
    if (!_instance.Get()) _instance = static_cast<T*>(this);
  }

 protected:
  static inline vt::ObjectRef<T> _instance;
};
