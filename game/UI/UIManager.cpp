#include "game/UI/UIManager.h"

#include "engine/core/Log.h"

void UIManager::Init() {
  for (auto& ref : m_panelList) {
    BasePanel* p = ref.Get();
    if (!p) continue;
    p->Init();
    p->SetActive(false);
  }
  vt::Log::Debugf("UIManager: {} panels ready", m_panelList.size());
}

void UIManager::HideAllPanel() {
  for (auto& ref : m_panelList)
    if (BasePanel* p = ref.Get()) p->HidePanel();
}

std::vector<std::string> UIManager::VisiblePanelNames() const {
  std::vector<std::string> out;
  for (auto& ref : m_panelList)
    if (BasePanel* p = ref.Get(); p && p->gameObject().activeSelf()) out.push_back(p->gameObject().name());
  return out;
}
