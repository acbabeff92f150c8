/*
 * Ties the pause menu's visibility to the run's state and routes its buttons. Showing it pauses a
 * run and hiding it resumes one, each only from the matching state, so opening or closing it at
 * other times leaves the state alone. Restarting and leaving both lose progress, so they pass
 * through a confirmation dialog and then a flash before the game manager acts.
 */
#include "game/UI/MenuPanel.h"

#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/GameStateMgr.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/GameTipsPanel.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/SettingPanel.h"
#include "game/UI/UIManager.h"

void MenuPanel::ShowPanel(std::function<void()> _callback) {
  BasePanel::ShowPanel(std::move(_callback));
  if (GameStateMgr::Instance()->CurGameState() == E_GameState::Run) GameManager::Instance()->PauseGame();
}

void MenuPanel::HidePanel(std::function<void()> _callback) {
  BasePanel::HidePanel(std::move(_callback));
  // Tested at the moment of hiding: when a restart has already moved the state away from Pause,
  // hiding the menu afterwards does not resume anything.
  if (GameStateMgr::Instance()->CurGameState() == E_GameState::Pause) GameManager::Instance()->UnPauseGame();
}

void MenuPanel::UpdatePanel() {
  PanelUtil::SlideX(rectTrans_MoveGroup.Get(), c_moveStartX, c_moveEndX, c_slideDuration);
}

void MenuPanel::InitEvent() {
  BasePanel::InitEvent();
  vt::ObjectRef<MenuPanel> self(this);
  auto wire = [](const vt::ObjectRef<vt::Button>& ref, std::function<void()> action) {
    if (vt::Button* b = ref.Get()) b->onClick.Add(std::move(action));
  };
  wire(btn_restartGame, [self] {
    if (MenuPanel* p = self.Get()) p->AskRestart();
  });
  wire(btn_gameSetting, [] { UIManager::Instance()->ShowPanel<SettingPanel>(); });
  wire(btn_tips, [] { UIManager::Instance()->ShowPanel<GameTipsPanel>(); });
  wire(btn_back, [self] {
    if (MenuPanel* p = self.Get()) p->AskBack();
  });
  wire(btn_close, [] { UIManager::Instance()->HidePanel<MenuPanel>(); });
}

void MenuPanel::AskRestart() {
  DialogPanel* d = UIManager::Instance()->ShowPanel<DialogPanel>();
  if (!d) return;
  vt::ObjectRef<MenuPanel> self(this);
  d->InitDialog(
      c_restartMsg, c_loseProgressMsg,
      [self] {
        PanelUtil::Flash([self] {
          // The menu goes along as the caller, to be hidden once the restart has begun. It is
          // looked up only when the flash hands over; if it is gone by then, null is passed and
          // nothing is hidden.
          PanelUtil::AskNoviceGuide([] { GameManager::Instance()->ResetGame(); }, self.Get());
        });
      },
      [] {});
}

void MenuPanel::AskBack() {
  DialogPanel* d = UIManager::Instance()->ShowPanel<DialogPanel>();
  if (!d) return;
  d->InitDialog(
      c_backMsg, c_loseProgressMsg, [] { PanelUtil::Flash([] { GameManager::Instance()->PrepareGame(); }); }, [] {});
}
