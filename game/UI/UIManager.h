#pragma once
// Knows every panel of the scene and shows or hides one by its type, or by the name the game below
// the UI gives it (Screens: it puts the panels behind those names when it wakes).
#include <string>
#include <vector>

#include "game/Foundation/MonoSingleTon.h"
#include "game/UI/BasePanel.h"

class UIManager : public MonoSingleTon<UIManager> {
 public:
  // Every panel of the scene, one per concrete type, in drawing order. Filled with the scene.
  std::vector<vt::ObjectRef<BasePanel>> m_panelList;

  void Awake() override;
  void Init();

  template <class T>
  T* ShowPanel() {
    T* p = Find<T>();
    if (p) p->ShowPanel();
    return p;
  }
  template <class T>
  T* HidePanel() {
    T* p = Find<T>();
    if (p) p->HidePanel();
    return p;
  }
  void HideAllPanel();
  template <class T>
  bool GetPanelActiveState() const {
    T* p = Find<T>();
    return p && p->gameObject().activeSelf();
  }
  // Names of the panels whose objects are active, in list order (state dumps).
  std::vector<std::string> VisiblePanelNames() const;

 private:
  template <class T>
  T* Find() const {
    for (auto& ref : m_panelList)
      if (auto* t = dynamic_cast<T*>(ref.Get())) return t;
    return nullptr;
  }
};
