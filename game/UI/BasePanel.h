#pragma once
// Base of every screen of the game. Shown and hidden by UIManager by type, with opacity fades on
// real time so panels still animate while the game is paused.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace vt {
class CanvasGroup;
}

class BasePanel : public vt::Component {
 public:
  // Opacity and input switch of the whole panel; fetched or added by InitComponent.
  vt::ObjectRef<vt::CanvasGroup> m_canvasGroup;

  virtual float FadeDuration() const { return 0.5f; }
  virtual void InitComponent();
  // One-shot on the UI's sound player, at full volume.
  virtual void PlayUISound(const std::string& _audioName);
  // Sound and haptic feedback for every button, slider and toggle under the panel at this moment
  // (inactive ones included). Overrides call it first.
  virtual void InitEvent();
  // Refresh, activate, fade in from 0. Cancels a fade-out that is still running.
  virtual void ShowPanel(std::function<void()> _callback = nullptr);
  // Stop taking input, fade out from the present opacity, then deactivate. Cancels a fade-in
  // (whose callback is then never called).
  virtual void HidePanel(std::function<void()> _callback = nullptr);
  virtual void UpdatePanel() {}

  void Init() {
    InitComponent();
    UpdatePanel();
    InitEvent();
  }
  void SetActive(bool _active) { gameObject().SetActive(_active); }
  void SetInteractable(bool _interactable);
  bool IsVisible() const { return gameObject().activeSelf(); }

  // The group, added when InitComponent has not run yet.
  vt::CanvasGroup* CanvasGroupOf();
};
