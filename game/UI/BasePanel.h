#pragma once
// Base of every screen of the game. Shown and hidden by UIManager by type.
#include <functional>

#include "engine/core/GameObject.h"

class BasePanel : public vt::Component {
 public:
  virtual float FadeDuration() const { return 0.5f; }
  virtual void InitComponent() {}
  virtual void InitEvent() {}
  virtual void ShowPanel(std::function<void()> _callback = nullptr);
  virtual void HidePanel(std::function<void()> _callback = nullptr);
  virtual void UpdatePanel() {}

  void Init() {
    InitComponent();
    UpdatePanel();
    InitEvent();
  }
  void SetActive(bool _active) { gameObject().SetActive(_active); }
  bool IsVisible() const { return gameObject().activeSelf(); }
};
