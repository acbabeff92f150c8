#pragma once
// Small steps the screens share: "{0}" text formats, entrance slides on real time, the
// chromatic-aberration flash that opens and leaves a run, the tutorial question asked before a
// run, and the rising tip at a pressed button.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace vt {
class Component;
class RectTransform;
class Text;
}  // namespace vt

class BasePanel;

namespace PanelUtil {

inline constexpr const char* c_noviceGuideMsg = "是否进入新手引导";
inline constexpr const char* c_noviceGuideOtherMsg = "忽略两次后会自动关闭";
inline constexpr float c_flashStartValue = 1;
inline constexpr float c_flashDuration = 0.2f;

// `_format` with every "{0}" replaced by `_arg`.
std::string Format(std::string_view _format, std::string_view _arg);
std::string Format(std::string_view _format, int _arg);

// Sets the text when the reference is alive.
void SetText(const vt::ObjectRef<vt::Text>& _txt, const std::string& _content);
// Format(_format, _arg) into `_out`, reusing its storage.
void FormatInto(std::string& _out, std::string_view _format, int _arg);
// The text `_txt` shows becomes Format(_format, _arg), through a kept buffer: nothing allocated.
void SetFormatted(const vt::ObjectRef<vt::Text>& _txt, std::string_view _format, int _arg);
void SetFormatted(vt::Text* _txt, std::string_view _format, int _arg);

// Stops the element's running slides, places it at `_from` on one axis and slides it to `_to`
// (anchored position, out-cubic, real time, so it also plays while the game is paused).
void SlideX(vt::RectTransform* _rect, float _from, float _to, float _duration);
void SlideY(vt::RectTransform* _rect, float _from, float _to, float _duration);

// The short flash (order 0, full strength, 0.2 s, linear); `_next` runs when it has faded, or at
// once when a stronger flash is playing.
void Flash(std::function<void()> _next);

// Asks whether to run the tutorial before `_startAction`, unless it is already finished. Either
// way the run starts; confirming also starts the tutorial, declining counts a skip. The calling
// panel hides after the start action.
void AskNoviceGuide(std::function<void()> _startAction, BasePanel* _caller);

// Shows `_msg` on the tip panel, rising from the centre of `_at` (a control on the canvas).
void ShowTipAt(const std::string& _msg, const vt::Component* _at);

}  // namespace PanelUtil
