/*
 * Gives panels their common fades, click sounds and haptics. Both fades animate the opacity of one
 * canvas group and use it as the tween target, so starting either one can cancel the other through
 * KillAll. Init prepares the group and attaches the feedback listeners; ShowPanel and HidePanel
 * then switch activity, input and opacity together.
 */
#include "game/UI/BasePanel.h"

#include <utility>
#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"  // Toggle.h alone leaves its group type incomplete
#include "game/Foundation/ExtendUtil.h"
#include "game/Systems/AudioMgr.h"

void BasePanel::InitComponent() { m_canvasGroup = ExtendUtil::GetOrAdd<vt::CanvasGroup>(gameObject()); }

vt::CanvasGroup* BasePanel::CanvasGroupOf() {
  // Lets the panel be shown or hidden even if Init has not been called.
  if (!m_canvasGroup) InitComponent();
  return m_canvasGroup.Get();
}

void BasePanel::SetInteractable(bool _interactable) { CanvasGroupOf()->SetInteractable(_interactable); }

void BasePanel::PlayUISound(const std::string& _audioName) {
  if (AudioMgr* audio = AudioMgr::Instance())
    if (AudioComponent* player = audio->MusicPlayer()) player->PlaySound(_audioName, 1);
}

void BasePanel::InitEvent() {
  // The listeners hold a reference that can go empty, so a control that outlives the panel does
  // not call into a dead object.
  vt::ObjectRef<BasePanel> self(this);
  std::vector<vt::Button*> buttons;
  gameObject().GetComponentsInChildren(buttons, true);
  for (vt::Button* b : buttons)
    b->onClick.Add(
        [self] {
          if (BasePanel* p = self.Get()) p->PlayUISound("ui_btn_notclick");
          vt::Haptics::PlayPreset(vt::HapticPreset::Selection);
        },
        this);
  std::vector<vt::Slider*> sliders;
  gameObject().GetComponentsInChildren(sliders, true);
  // Sliders give sound but no haptic, as their value can change many times during one drag.
  for (vt::Slider* s : sliders)
    s->onValueChanged.Add(
        [self](float) {
          if (BasePanel* p = self.Get()) p->PlayUISound("ui_slider_change");
        },
        this);
  std::vector<vt::Toggle*> toggles;
  gameObject().GetComponentsInChildren(toggles, true);
  for (vt::Toggle* t : toggles)
    t->onValueChanged.Add(
        [self](bool) {
          if (BasePanel* p = self.Get()) p->PlayUISound("ui_toggle_click");
          vt::Haptics::PlayPreset(vt::HapticPreset::Selection);
        },
        this);
}

namespace {
// The group's opacity as a tween value; reads and writes nothing once the group is gone.
auto AlphaGetter(vt::ObjectRef<vt::CanvasGroup> g) {
  return [g] { return g ? g->alpha() : 0.0f; };
}
auto AlphaSetter(vt::ObjectRef<vt::CanvasGroup> g) {
  return [g](float a) {
    if (g) g->SetAlpha(a);
  };
}
}  // namespace

void BasePanel::ShowPanel(std::function<void()> _callback) {
  // Content is refreshed while the panel may still be inactive, so it does not appear with old
  // values.
  UpdatePanel();
  SetActive(true);
  vt::CanvasGroup* group = CanvasGroupOf();
  group->SetInteractable(true);
  group->SetAlpha(0);
  // A hide still fading is dropped here, so it never deactivates the panel we are showing.
  vt::Tweens().KillAll(group, false);
  vt::ObjectRef<vt::CanvasGroup> g(group);
  vt::Tweens()
      .To(AlphaGetter(g), AlphaSetter(g), 1.0f, FadeDuration())
      .SetUpdate(true)
      .SetTarget(group)
      .OnComplete([cb = std::move(_callback)]() mutable {
        // The exchange empties the stored callback before calling it, so it cannot run a second
        // time even if it re-enters the panel code.
        if (cb) std::exchange(cb, nullptr)();
      });
}

void BasePanel::HidePanel(std::function<void()> _callback) {
  vt::CanvasGroup* group = CanvasGroupOf();
  group->SetInteractable(false);
  // A show still fading is dropped with its callback.
  vt::Tweens().KillAll(group, false);
  vt::ObjectRef<vt::CanvasGroup> g(group);
  vt::ObjectRef<BasePanel> self(this);
  // The fade starts from the current opacity but takes the full duration: a show interrupted at
  // 0.4 goes from 0.4 to 0 in FadeDuration seconds.
  vt::Tweens()
      .To(AlphaGetter(g), AlphaSetter(g), 0.0f, FadeDuration())
      .SetUpdate(true)
      .SetTarget(group)
      .OnComplete([self, g, cb = std::move(_callback)]() mutable {
        // The object is deactivated before the callback runs, so a callback that shows the panel
        // again is not undone here.
        if (BasePanel* p = self.Get()) p->SetActive(false);
        // Leaves the hidden group opaque, so a later plain SetActive(true) shows it; input stays
        // off until it is enabled again.
        if (g) g->SetAlpha(1);
        if (cb) std::exchange(cb, nullptr)();
      });
}
