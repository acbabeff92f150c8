#pragma once
// The title screen: the best records, and the ways into a run, the settings, the help page, the
// credits, the store review and a voluntary advert that supports the author.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class RectTransform;
class Text;
}  // namespace vt

class StartPanel : public BasePanel {
 public:
  static constexpr float c_leftStartX = -623.12f;
  static constexpr float c_leftEndX = 0;
  static constexpr float c_rightStartX = 470;
  static constexpr float c_rightEndX = -623.12f;
  static constexpr float c_slideDuration = 1.2f;

  static constexpr const char* c_phaseFormat = "<color=#B05923>最高阶段:</color><color=#900021>{0}</color>";
  static constexpr const char* c_scoreFormat = "<color=#002FA7>最高分数:</color><color=#900021>{0}</color>";
  static constexpr const char* c_killFormat = "<color=#01847F>最高击杀:</color><color=#900021>{0}</color>";
  static constexpr const char* c_timeFormat = "<color=#FBD26A>最长时间:</color><color=#900021>{0}</color>";
  static constexpr const char* c_quitMsg = "退出游戏?";
  // The review press answered when no store page shows (the desktop), or when none opens.
  static constexpr const char* c_reviewThanksTip = "感谢评价! 桌面版没有商店页";
  static constexpr const char* c_reviewUnavailableTip = "评价页暂时打不开";
  static constexpr const char* c_supportMsg = "支持作者!";
  static constexpr const char* c_supportOtherMsg = "<color=#828282>观看恰饭视频</color>";
  static constexpr const char* c_supportSureStr = "<color=#FBD26A>让他恰！</color>";
  static constexpr const char* c_supportCancelStr = "<color=#828282>残忍拒绝</color>";
  static constexpr const char* c_adFailPrefix = "加载失败";
  static constexpr const char* c_adFailSuffix = ",请检查网络连接";

  // Set with the scene.
  vt::ObjectRef<vt::Button> btn_startGame, btn_gameSetting, btn_tips, btn_thankNames, btn_quit, btn_review, btn_up;
  vt::ObjectRef<vt::Text> txt_phase, txt_score, txt_kill, txt_time;
  vt::ObjectRef<vt::RectTransform> rectTrans_Left, rectTrans_Right;

  // Whole seconds as "01h02m05s", "01m15s" or "09s" (hours of the day only), put in place of
  // "{0}" in `_oldStr`.
  static std::string GetFormatTimeStr(std::string_view _oldStr, int _second);

  void InitEvent() override;
  void UpdatePanel() override;

 private:
  void StartGame();
  void AskQuit();
  void AskSupport();
};
