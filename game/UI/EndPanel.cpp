/*
 * Shows a finished run's results beside the records and handles the two ways out. UpdatePanel
 * slides both halves in and copies the numbers from GameManager and EnemyCreateMgr into the texts,
 * and InitEvent wires the buttons to Restart and AskBack. Both exits change the game state inside
 * a PanelUtil::Flash callback, the way back to the title only after the player confirms in
 * DialogPanel.
 */
#include "game/UI/EndPanel.h"

#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/StartPanel.h"
#include "game/UI/UIManager.h"

namespace {
void Mark(const vt::ObjectRef<vt::Text>& ref, bool on) {
  if (vt::Text* t = ref.Get()) t->gameObject().SetActive(on);
}
}  // namespace

void EndPanel::UpdatePanel() {
  PanelUtil::SlideX(rectTrans_Left.Get(), c_leftStartX, c_leftEndX, c_slideDuration);
  PanelUtil::SlideX(rectTrans_Right.Get(), c_rightStartX, c_rightEndX, c_slideDuration);
  GameManager* gm = GameManager::Instance();
  EnemyCreateMgr* spawner = EnemyCreateMgr::Instance();
  // The slides have already started, so without the managers the panel still comes in, with its
  // texts left as they were.
  if (!gm || !spawner) return;
  const int kills = gm->CurKills();
  const int score = gm->CurScore();
  // A run of 75.9 s is shown and compared as 75, so it ties a stored best of 75 and gets the mark.
  const int time = static_cast<int>(gm->CurTime());  // whole seconds, toward zero, as stored
  const int phase = spawner->CurPhase();
  const int bestKill = gm->BestKill(), bestScore = gm->BestScore(), bestTime = gm->BestTime();
  const int bestPhase = gm->BestPhase();

  using PanelUtil::Format;
  PanelUtil::SetText(txt_phase, Format(c_phaseFormat, phase + 1));
  PanelUtil::SetText(txt_kill, Format(c_killFormat, kills));
  PanelUtil::SetText(txt_score, Format(c_scoreFormat, score));
  PanelUtil::SetText(txt_time, StartPanel::GetFormatTimeStr(c_timeFormat, time));
  PanelUtil::SetText(txt_phaseBest, Format(c_phaseBestFormat, bestPhase + 1));
  PanelUtil::SetText(txt_killBest, Format(c_killBestFormat, bestKill));
  PanelUtil::SetText(txt_scoreBest, Format(c_scoreBestFormat, bestScore));
  PanelUtil::SetText(txt_timeBest, StartPanel::GetFormatTimeStr(c_timeBestFormat, bestTime));

  // The phase counts from 0 here, so a run that ended in the first phase never marks it.
  Mark(txt_killNew, IsNewRecord(kills, bestKill));
  Mark(txt_scoreNew, IsNewRecord(score, bestScore));
  Mark(txt_timeNew, IsNewRecord(time, bestTime));
  Mark(txt_phaseNew, IsNewRecord(phase, bestPhase));
}

void EndPanel::InitEvent() {
  BasePanel::InitEvent();
  vt::ObjectRef<EndPanel> self(this);
  if (vt::Button* b = btn_restart.Get())
    b->onClick.Add([self] {
      if (EndPanel* p = self.Get()) p->Restart();
    });
  if (vt::Button* b = btn_startMenu.Get())
    b->onClick.Add([self] {
      if (EndPanel* p = self.Get()) p->AskBack();
    });
}

void EndPanel::Restart() {
  vt::ObjectRef<EndPanel> self(this);
  PanelUtil::Flash([self] {
    // The panel is looked up when the flash calls back, so one destroyed in the meantime is passed
    // as null and not as a dangling pointer.
    PanelUtil::AskNoviceGuide([] { GameManager::Instance()->ResetGame(); }, self.Get());
  });
}

void EndPanel::AskBack() {
  DialogPanel* d = UIManager::Instance()->ShowPanel<DialogPanel>();
  if (!d) return;
  // The empty cancel action matters: InitDialog shows two buttons only when it is set. With null
  // there would be a single button, and the close button would run the confirm action.
  d->InitDialog(
      c_backMsg, "",
      [] {
        PanelUtil::Flash([] {
          GameManager::Instance()->PrepareGame();
          UIManager::Instance()->HidePanel<EndPanel>();
        });
      },
      [] {});
}
