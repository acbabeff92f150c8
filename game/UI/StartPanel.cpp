/*
 * Fills the title screen with the best records and turns its buttons into panel changes, questions
 * and service calls. Starting a run passes through the flash and then the tutorial question before
 * the game manager is told to start. Callbacks that may fire later reach the panel through a
 * checked reference, or do not use it at all.
 */
#include "game/UI/StartPanel.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameFlow/GameManager.h"
#include "game/Services/TapTapMgr.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/GameTipsPanel.h"
#include "game/UI/MaskPanel.h"
#include "game/UI/OtherPanel.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/SettingPanel.h"
#include "game/UI/UIManager.h"

namespace {
std::string TwoDigits(int v) { return v > 9 ? std::to_string(v) : PanelUtil::Format("0{0}", v); }

void OnClick(const vt::ObjectRef<vt::Button>& ref, std::function<void()> action) {
  if (vt::Button* b = ref.Get()) b->onClick.Add(std::move(action));
}
}  // namespace

// Leading units that are zero are dropped, but a zero below a shown unit stays: 3605 seconds gives
// "01h00m05s" and 75 gives "01m15s".
std::string StartPanel::GetFormatTimeStr(std::string_view _oldStr, int _second) {
  _second = std::max(_second, 0);
  // Whole days fall away here: 90061 seconds is 25 hours, 1 minute and 1 second, and shows as
  // "01h01m01s".
  const int hours = _second / 3600 % 24;
  const int minutes = _second / 60 % 60;
  const int seconds = _second % 60;
  std::string value;
  if (hours > 0) value = TwoDigits(hours) + "h" + TwoDigits(minutes) + "m" + TwoDigits(seconds) + "s";
  else if (minutes > 0) value = TwoDigits(minutes) + "m" + TwoDigits(seconds) + "s";
  else value = TwoDigits(seconds) + "s";
  return PanelUtil::Format(_oldStr, value);
}

void StartPanel::UpdatePanel() {
  PanelUtil::SlideX(rectTrans_Left.Get(), c_leftStartX, c_leftEndX, c_slideDuration);
  PanelUtil::SlideX(rectTrans_Right.Get(), c_rightStartX, c_rightEndX, c_slideDuration);
  GameManager* gm = GameManager::Instance();
  // The slides above need no game data, so they play even without a manager; only the records are
  // left as they were.
  if (!gm) return;
  // The stored phase counts from 0; once a run has a kill it is shown counted from 1.
  const int phase = gm->BestKill() > 0 ? gm->BestPhase() + 1 : gm->BestPhase();
  PanelUtil::SetText(txt_phase, PanelUtil::Format(c_phaseFormat, phase));
  PanelUtil::SetText(txt_score, PanelUtil::Format(c_scoreFormat, gm->BestScore()));
  PanelUtil::SetText(txt_kill, PanelUtil::Format(c_killFormat, gm->BestKill()));
  PanelUtil::SetText(txt_time, GetFormatTimeStr(c_timeFormat, gm->BestTime()));
}

void StartPanel::InitEvent() {
  BasePanel::InitEvent();
  // The quit entry is hidden (phones leave through the system) but still asks when shown.
  if (vt::Button* b = btn_quit.Get()) b->gameObject().SetActive(false);

  vt::ObjectRef<StartPanel> self(this);
  // Wraps a member function into a click handler that does nothing once the panel is gone.
  auto call = [self](void (StartPanel::*fn)()) {
    return [self, fn] {
      if (StartPanel* p = self.Get()) (p->*fn)();
    };
  };
  OnClick(btn_startGame, call(&StartPanel::StartGame));
  OnClick(btn_gameSetting, [] { UIManager::Instance()->ShowPanel<SettingPanel>(); });
  OnClick(btn_tips, [] { UIManager::Instance()->ShowPanel<GameTipsPanel>(); });
  OnClick(btn_thankNames, [] { UIManager::Instance()->ShowPanel<OtherPanel>(); });
  OnClick(btn_quit, call(&StartPanel::AskQuit));
  OnClick(btn_review, [self] {
    // The answer may come after the panel has gone, in which case no tip is shown.
    TapTapMgr::Instance()->OpenTapTapReview([self](bool opened, bool pageShown) {
      // A store page answers for itself; without one the player still sees the press answered.
      if (opened && pageShown) return;
      if (StartPanel* p = self.Get()) PanelUtil::ShowTipAt(opened ? c_reviewThanksTip : c_reviewUnavailableTip, p->btn_review.Get());
    });
  });
  OnClick(btn_up, call(&StartPanel::AskSupport));
}

void StartPanel::StartGame() {
  vt::ObjectRef<StartPanel> self(this);
  // The panel is looked up when the flash ends, not when the button is pressed, so the question
  // gets null if the panel was destroyed in between.
  PanelUtil::Flash([self] {
    PanelUtil::AskNoviceGuide([] { GameManager::Instance()->StartGame(); }, self.Get());
  });
}

void StartPanel::AskQuit() {
  // Quitting happens only from the confirm callback; declining runs an empty one.
  if (DialogPanel* d = UIManager::Instance()->ShowPanel<DialogPanel>())
    d->InitDialog(c_quitMsg, "", [] { vt::Application::Quit(); }, [] {});
}

void StartPanel::AskSupport() {
  DialogPanel* d = UIManager::Instance()->ShowPanel<DialogPanel>();
  if (!d) return;
  // Watching is a thank-you only: nothing is granted.
  auto watch = [] {
    // The mask stays up while the advert loads and plays. Each of the two callbacks below must
    // hide it, or it would be left over the screen.
    UIManager::Instance()->ShowPanel<MaskPanel>();
    TapTapMgr::Instance()->LoadAndPlayRewardVideoAd(
        [](const std::string& m) {
          UIManager* ui = UIManager::Instance();
          // The failure message is put up before the mask goes; the loader's own text sits between
          // the prefix and the suffix.
          if (DialogPanel* fail = ui->ShowPanel<DialogPanel>()) fail->InitDialog(c_adFailPrefix + m + c_adFailSuffix);
          ui->HidePanel<MaskPanel>();
        },
        [](const std::string&) { UIManager::Instance()->HidePanel<MaskPanel>(); });
  };
  d->InitDialog(c_supportMsg, c_supportOtherMsg, watch, [] {}, "", c_supportSureStr, c_supportCancelStr, true);
}
