#include "game/UI/DialogPanel.h"

#include "game/Foundation/ExtendUtil.h"

#include <utility>

#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/UI/UIManager.h"

namespace {
template <class T>
void Show(const vt::ObjectRef<T>& ref, bool on) {
  if (T* c = ref.Get()) c->gameObject().SetActive(on);
}
void SetText(const vt::ObjectRef<vt::Text>& ref, const std::string& text) {
  ExtendUtil::SetText(ref.Get(), text);
}
std::string Or(const std::string& s, const char* fallback) { return s.empty() ? fallback : s; }
}  // namespace

void DialogPanel::ShowPanel(std::function<void()> _callback) {
  BasePanel::ShowPanel(std::move(_callback));
  PlayUISound("alert");
  vt::Haptics::PlayPreset(vt::HapticPreset::Success);
}

void DialogPanel::InitDialog(const std::string& _mainMsg, const std::string& _otherMsg,
                             std::function<void()> _sureCallback, std::function<void()> _cancelCallback,
                             const std::string& _title, const std::string& _sureStr, const std::string& _cancelStr,
                             bool _isShowAd) {
  SetText(txt_menuTitle, Or(_title, c_defaultTitle));
  SetText(txt_mainMsg, _mainMsg);
  Show(txt_otherMsg, !_otherMsg.empty());
  if (!_otherMsg.empty()) SetText(txt_otherMsg, _otherMsg);

  // Handlers of an earlier dialog (and the framework's click feedback) go; each button keeps a
  // plain click sound, first in line.
  vt::ObjectRef<DialogPanel> self(this);
  for (const auto* ref : {&btn_sure_double, &btn_cancel_double, &btn_sure_one, &btn_close})
    if (vt::Button* b = ref->Get()) {
      b->onClick.Clear();
      b->onClick.Add([self] {
        if (DialogPanel* p = self.Get()) p->PlayUISound("ui_btn_notclick");
      });
    }
  // Closing comes before the caller's action, so an action that opens another dialog cancels
  // this fade-out and fills the same panel.
  auto answer = [](std::function<void()> action) {
    return [action = std::move(action)] {
      if (UIManager* ui = UIManager::Instance()) ui->HidePanel<DialogPanel>();
      if (action) action();
    };
  };
  auto wire = [](const vt::ObjectRef<vt::Button>& ref, std::function<void()> handler) {
    ExtendUtil::SetEvent(ref.Get(), std::move(handler));
  };

  // A cancel action without a confirm one still asks a real question: two buttons, confirm
  // only closing.
  const bool twoButtons = static_cast<bool>(_cancelCallback);
  if (twoButtons) {
    Show(btn_sure_double, true);
    Show(btn_cancel_double, true);
    Show(btn_sure_one, false);
    wire(btn_sure_double, answer(_sureCallback));
    wire(btn_cancel_double, answer(_cancelCallback));
    wire(btn_close, answer(_cancelCallback));
    SetText(txt_sure_double, Or(_sureStr, c_defaultSure));
    SetText(txt_cancel_double, Or(_cancelStr, c_defaultCancel));
    Show(img_ad_double, _isShowAd);
    Show(img_ad_one, false);
  } else {
    Show(btn_sure_one, true);
    Show(btn_sure_double, false);
    Show(btn_cancel_double, false);
    wire(btn_sure_one, answer(_sureCallback));
    wire(btn_close, answer(_sureCallback));
    SetText(txt_sure_one, Or(_sureStr, c_defaultSure));
    Show(img_ad_one, _isShowAd);
    Show(img_ad_double, false);
  }
  Show(btn_close, !_isShowAd);
}
