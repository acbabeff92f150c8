#pragma once
// Base of the plain managers that hold data only.
#include <memory>
#include <type_traits>

#include "engine/core/Component.h"

template <class T>
class NormalSingleTon {
 public:
  static T* Instance() {
    if constexpr (std::is_base_of_v<vt::Component, T>) {
      return nullptr;  // a scene component cannot be made this way
    } else {
      if (!_instance) _instance.reset(new T());
      return _instance.get();
    }
  }
  static void ResetInstance() { _instance.reset(); }

 protected:
  static inline std::unique_ptr<T> _instance;
};
