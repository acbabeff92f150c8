#pragma once
// A one-line message that rises and fades where a button was pressed. It shows and hides without
// a fade of its own; a new InitTip restarts the message at the new place.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Text;
}

class TipPanel : public BasePanel {
 public:
  static constexpr float c_duration = 1.5f;
  static constexpr float c_rise = 80;

  // Set with the scene.
  vt::ObjectRef<vt::Text> txt_msg;

  float FadeDuration() const override { return 0; }
  // `_pos`: a point in canvas units (the pressed control's position); the message rises from it
  // and hides the panel when it has risen.
  void InitTip(const std::string& _msg, vt::Vec3 _pos);
};
