/*
 * Connects the abstract screen names used by the game to concrete panels, and runs the steps that
 * touch the whole panel list. A stateless adapter turns each name into a typed show or hide call,
 * looking up the current manager every time. Awake registers that adapter, and Init prepares the
 * panels and leaves them inactive.
 */
#include "game/UI/UIManager.h"

#include "game/Foundation/MyDebug.h"
#include "game/Systems/Screens.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/EndPanel.h"
#include "game/UI/GamePanel.h"
#include "game/UI/MaskPanel.h"
#include "game/UI/StartPanel.h"

namespace {
// The panel behind each screen's name, on the scene's panel manager of the moment.
class PanelScreens final : public IScreens {
 public:
  void Show(E_Screen s) override {
    UIManager* ui = UIManager::Instance();
    switch (s) {
      case E_Screen::Title: ui->ShowPanel<StartPanel>(); break;
      case E_Screen::Hud: ui->ShowPanel<GamePanel>(); break;
      case E_Screen::Results: ui->ShowPanel<EndPanel>(); break;
      case E_Screen::Wait: ui->ShowPanel<MaskPanel>(); break;
    }
  }
  void Hide(E_Screen s) override {
    UIManager* ui = UIManager::Instance();
    switch (s) {
      case E_Screen::Title: ui->HidePanel<StartPanel>(); break;
      case E_Screen::Hud: ui->HidePanel<GamePanel>(); break;
      case E_Screen::Results: ui->HidePanel<EndPanel>(); break;
      case E_Screen::Wait: ui->HidePanel<MaskPanel>(); break;
    }
  }
  void HideAll() override { UIManager::Instance()->HideAllPanel(); }
  // Returns false when the scene has no dialog panel; the question is then not shown and both
  // callbacks are dropped without being run.
  bool Ask(const std::string& mainMsg, const std::string& otherMsg, std::function<void()> sure, std::function<void()> cancel,
           const std::string& title, const std::string& sureStr, const std::string& cancelStr, bool isShowAd) override {
    DialogPanel* dialog = UIManager::Instance()->ShowPanel<DialogPanel>();
    if (!dialog) return false;
    dialog->InitDialog(mainMsg, otherMsg, std::move(sure), std::move(cancel), title, sureStr, cancelStr, isShowAd);
    return true;
  }
};

// Lives as long as the program, so the pointer handed to Screens stays valid when a manager is
// destroyed with its scene.
PanelScreens s_panelScreens;
}  // namespace

void UIManager::Awake() {
  MonoSingleTon<UIManager>::Awake();
  Screens::Provide(&s_panelScreens);
}

void UIManager::Init() {
  // Each panel is initialised before it is switched off. The object is deactivated directly here,
  // not through HidePanel. Dead references are skipped, though the count logged below still
  // includes them.
  for (auto& ref : m_panelList) {
    BasePanel* p = ref.Get();
    if (!p) continue;
    p->Init();
    p->SetActive(false);
  }
  MyDebug::LogDebugf("UIManager: {} panels ready", m_panelList.size());
}

// Calls HidePanel on every live entry, including panels that are already inactive.
void UIManager::HideAllPanel() {
  for (auto& ref : m_panelList)
    if (BasePanel* p = ref.Get()) p->HidePanel();
}

std::vector<std::string> UIManager::VisiblePanelNames() const {
  std::vector<std::string> out;
  // Reports the name of the scene object, not the panel's type, so renaming an object changes this
  // output.
  for (auto& ref : m_panelList)
    if (BasePanel* p = ref.Get(); p && p->gameObject().activeSelf()) out.push_back(p->gameObject().name());
  return out;
}
