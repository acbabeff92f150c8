#pragma once
// The results of a run beside the records, with a mark on every value that reached its record,
// and the ways to play again or go back to the title screen.
#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class RectTransform;
class Text;
}  // namespace vt

class EndPanel : public BasePanel {
 public:
  static constexpr float c_leftStartX = -285;
  static constexpr float c_leftEndX = 63.32f;
  static constexpr float c_rightStartX = 331;
  static constexpr float c_rightEndX = 36;
  static constexpr float c_slideDuration = 1;

  static constexpr const char* c_phaseFormat = "<color=#B05923>征服阶段:</color><color=#900021>{0}</color>";
  static constexpr const char* c_killFormat = "<color=#01847F>取得击杀:</color><color=#900021>{0}</color>";
  static constexpr const char* c_scoreFormat = "<color=#002FA7>取得分数:</color><color=#900021>{0}</color>";
  static constexpr const char* c_timeFormat = "<color=#FBD26A>耗费时间:</color><color=#900021>{0}</color>";
  static constexpr const char* c_phaseBestFormat = "<color=#B05923>最高阶段:</color><color=#900021>{0}</color>";
  static constexpr const char* c_killBestFormat = "<color=#01847F>最高击杀:</color><color=#900021>{0}</color>";
  static constexpr const char* c_scoreBestFormat = "<color=#002FA7>最高分数:</color><color=#900021>{0}</color>";
  static constexpr const char* c_timeBestFormat = "<color=#FBD26A>最长时间:</color><color=#900021>{0}</color>";
  static constexpr const char* c_backMsg = "退出到开始界面？";

  // Set with the scene.
  vt::ObjectRef<vt::Button> btn_restart, btn_startMenu;
  vt::ObjectRef<vt::Text> txt_phase, txt_score, txt_kill, txt_time;
  vt::ObjectRef<vt::Text> txt_phaseBest, txt_scoreBest, txt_killBest, txt_timeBest;
  vt::ObjectRef<vt::Text> txt_phaseNew, txt_scoreNew, txt_killNew, txt_timeNew;
  vt::ObjectRef<vt::RectTransform> rectTrans_Left, rectTrans_Right;

  // A value marks a new record when it reached the stored best and is not 0.
  static bool IsNewRecord(int _value, int _best) { return _value != 0 && _value >= _best; }

  void InitEvent() override;
  void UpdatePanel() override;

 private:
  void Restart();
  void AskBack();
};
