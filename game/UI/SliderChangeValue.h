#pragma once
// A label that shows its slider's value, from the moment it is bound and on every change.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace vt {
class Slider;
class Text;
}  // namespace vt

class SliderChangeValue : public vt::Component {
 public:
  // Set with the scene (or through Bind).
  vt::ObjectRef<vt::Slider> m_slider;
  vt::ObjectRef<vt::Text> m_text;

  void Awake() override;
  void OnDestroy() override;
  // Follows `_slider` in `_text` from now on.
  void Bind(vt::Slider* _slider, vt::Text* _text);
  // Writes the slider's present value (for a value set without notification).
  void Refresh();

  // A decimal number as the label shows it: "7" for a whole value, else "2.5".
  static std::string FormatValue(float _value);

 private:
  vt::Subscription m_subscription;
};
