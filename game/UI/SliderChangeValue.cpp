/*
 * Keeps a text in step with a slider through one change subscription, plus Refresh for values set
 * silently. Both routes format through FormatValue, so they show a number alike.
 */
#include "game/UI/SliderChangeValue.h"

#include <charconv>
#include <cmath>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

void SliderChangeValue::Awake() {
  if (m_slider) Bind(m_slider.Get(), m_text.Get());
}

void SliderChangeValue::OnDestroy() { m_subscription.Reset(); }

void SliderChangeValue::Bind(vt::Slider* _slider, vt::Text* _text) {
  m_slider = _slider;
  m_text = _text;
  // Dropping the old subscription first keeps a rebound label from following two sliders.
  m_subscription.Reset();
  if (!_slider) return;
  vt::ObjectRef<vt::Text> text(_text);
  m_subscription = _slider->onValueChanged.Subscribe([text](float v) {
    if (vt::Text* t = text.Get()) t->SetText(FormatValue(v));
  });
  Refresh();
}

void SliderChangeValue::Refresh() {
  vt::Slider* s = m_slider.Get();
  vt::Text* t = m_text.Get();
  if (s && t) t->SetText(FormatValue(s->value()));
}

std::string SliderChangeValue::FormatValue(float _value) {
  if (!std::isfinite(_value)) return "0";
  if (_value == std::trunc(_value) && std::fabs(_value) < 1e9f) return std::to_string(static_cast<long long>(_value));
  // Shortest text that reads back as the same value, always with a '.' whatever the locale.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, _value);
  // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
  return std::string(buf, res.ptr);
}
