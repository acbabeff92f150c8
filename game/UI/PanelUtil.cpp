/*
 * Shared helpers for the panels: filling "{0}" templates, sliding rects in, the flash before a
 * change of game state, the tutorial question before a run, and tips placed at a control. They
 * keep no panel state; the one thing that outlives a call is the text buffer in SetFormatted. Work
 * that finishes later holds object references and checks them again when it runs. A missing
 * manager or dialog does not block the flow: Flash and AskNoviceGuide then run their continuation
 * at once.
 */
#include "game/UI/PanelUtil.h"

#include <cstdio>
#include "game/Foundation/ExtendUtil.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/Scene.h"
#include "game/Character/CharacterData.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/Systems/PostProcessEffectMgr.h"
#include "game/UI/BasePanel.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/TipPanel.h"
#include "game/UI/UIManager.h"
#include "game/UI/ScreenFlash.h"

namespace PanelUtil {

std::string Format(std::string_view _format, std::string_view _arg) {
  std::string out;
  out.reserve(_format.size() + _arg.size());
  for (size_t i = 0; i < _format.size();) {
    // Near the end compare sees fewer than 3 characters and simply fails to match, so no bounds
    // check is needed. Inserted text is not scanned again: an argument containing "{0}" stays as
    // it is.
    if (_format.compare(i, 3, "{0}") == 0) {
      out += _arg;
      i += 3;
    } else {
      out += _format[i++];
    }
  }
  return out;
}

std::string Format(std::string_view _format, int _arg) { return Format(_format, std::to_string(_arg)); }

// Same substitution as Format, but into the caller's string, whose capacity can be reused. The
// format must not view that string, because it is cleared before the format is read. "阶段:{0}" with
// 3 gives "阶段:3".
void FormatInto(std::string& out, std::string_view format, int arg) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", arg);
  const std::string_view a(digits, n > 0 ? static_cast<size_t>(n) : 0);
  out.clear();
  for (size_t i = 0; i < format.size();) {
    if (format.compare(i, 3, "{0}") == 0) {
      out += a;
      i += 3;
    } else {
      out += format[i++];
    }
  }
}

void SetFormatted(vt::Text* txt, std::string_view format, int arg) {
  if (!txt) return;
  // One buffer shared by all calls, so calls must come from a single thread.
  static std::string scratch;
  FormatInto(scratch, format, arg);
  txt->SetText(scratch);
}

void SetFormatted(const vt::ObjectRef<vt::Text>& txt, std::string_view format, int arg) { SetFormatted(txt.Get(), format, arg); }

void SetText(const vt::ObjectRef<vt::Text>& _txt, const std::string& _content) {
  ExtendUtil::SetText(_txt.Get(), _content);
}

namespace {
void Slide(vt::RectTransform* rect, bool horizontal, float from, float to, float duration) {
  if (!rect) return;
  // Stops tweens already running on this rect first; otherwise a slide restarted midway would have
  // two tweens writing the same position.
  vt::Tweens().KillAll(rect, false);
  const vt::Vec2 p = rect->anchoredPosition();
  // The jump to the start must come before the tween is made, since the tween is given only a
  // getter and the end value, not `from`.
  rect->SetAnchoredPosition(horizontal ? vt::Vec2{from, p.y} : vt::Vec2{p.x, from});
  vt::ObjectRef<vt::RectTransform> r(rect);
  vt::Tweens()
      .To([r, horizontal] { return r ? (horizontal ? r->anchoredPosition().x : r->anchoredPosition().y) : 0.0f; },
          [r, horizontal](float v) {
            if (!r) return;
            // Read afresh at each step so that only the sliding axis is written and a change to
            // the other one survives.
            const vt::Vec2 q = r->anchoredPosition();
            r->SetAnchoredPosition(horizontal ? vt::Vec2{v, q.y} : vt::Vec2{q.x, v});
          },
          to, duration)
      .SetEase(vt::Ease::OutCubic)
      .SetUpdate(true)
      .SetTarget(rect);
}
}  // namespace

void SlideX(vt::RectTransform* _rect, float _from, float _to, float _duration) {
  Slide(_rect, true, _from, _to, _duration);
}

void SlideY(vt::RectTransform* _rect, float _from, float _to, float _duration) {
  Slide(_rect, false, _from, _to, _duration);
}

void Flash(std::function<void()> _next) {
  ChromaticAberrationEffectArgs args;
  args.enabel = true;
  args.order = 0;
  args.startValue = c_flashStartValue;
  args.duration = c_flashDuration;
  args.ease = static_cast<int>(vt::Ease::Linear);
  if (vt::Scene* scene = vt::Scene::Current())
    if (ScreenFlash* veil = scene->FindObjectOfType<ScreenFlash>(true)) veil->Play(c_flashDuration);
  // The continuation is handed to the effect manager, or run immediately when there is none, so a
  // caller's restart or exit still happens without the effect.
  if (PostProcessEffectMgr* fx = PostProcessEffectMgr::Instance()) fx->OpenChromaticAberrationEffect(&args, std::move(_next));
  else if (_next) _next();
}

void AskNoviceGuide(std::function<void()> _startAction, BasePanel* _caller) {
  vt::ObjectRef<BasePanel> caller(_caller);
  auto hideCaller = [caller] {
    if (BasePanel* p = caller.Get()) p->HidePanel();
  };
  NoviceGuideMgr* guide = NoviceGuideMgr::Instance();
  UIManager* ui = UIManager::Instance();
  // The question is asked only while the tutorial is unfinished and a dialog can be shown; in
  // every other case the run starts straight away.
  DialogPanel* dialog = guide && !guide->FinishNoviceGuide() && ui ? ui->ShowPanel<DialogPanel>() : nullptr;
  if (!dialog) {
    // Started before the caller is hidden, here and in both answers: hiding the pause menu resumes
    // a game that is still paused, so the start action gets to change the state first.
    if (_startAction) _startAction();
    hideCaller();
    return;
  }
  // Both answers start the run; they differ only in what the tutorial does next.
  auto answer = [_startAction, hideCaller](bool accept) {
    return [_startAction, hideCaller, accept] {
      if (_startAction) _startAction();
      if (NoviceGuideMgr* g = NoviceGuideMgr::Instance()) {
        if (accept) g->StartNoviceGuide();
        else g->SkipNoviceGuide();
      }
      hideCaller();
    };
  };
  dialog->InitDialog(c_noviceGuideMsg, c_noviceGuideOtherMsg, answer(true), answer(false));
}

void ShowTipAt(const std::string& _msg, const vt::Component* _at) {
  UIManager* ui = UIManager::Instance();
  TipPanel* tip = ui ? ui->ShowPanel<TipPanel>() : nullptr;
  if (!tip) return;
  const vt::RectTransform* rt = _at ? _at->gameObject().GetComponent<vt::RectTransform>() : nullptr;
  // Centre of the control's rect in world space; without a control or a rect the tip goes to the
  // origin.
  const vt::Vec2 at = rt ? rt->worldRect().center() : vt::Vec2{};
  tip->InitTip(_msg, {at.x, at.y, 0});
}

}  // namespace PanelUtil
