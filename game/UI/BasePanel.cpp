#include "game/UI/BasePanel.h"

void BasePanel::ShowPanel(std::function<void()> _callback) {
  UpdatePanel();
  SetActive(true);
  if (_callback) _callback();
}

void BasePanel::HidePanel(std::function<void()> _callback) {
  SetActive(false);
  if (_callback) _callback();
}
