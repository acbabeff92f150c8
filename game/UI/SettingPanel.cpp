/*
 * Mirrors the stored volumes, shake strength and switches in sliders and labels, and writes each
 * change straight back. UpdatePanel carries values from the managers to the controls, while the
 * handlers hooked up in InitEvent carry them the other way. Nothing is kept in the panel itself,
 * so after a switch is flipped or the music is reset the display is read again from the managers.
 */
#include "game/UI/SettingPanel.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/Foundation/MyDebug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Systems/AudioMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/SliderChangeValue.h"
#include "game/UI/UIManager.h"
#include "game/UI/VirtualSettingPanel.h"

namespace {
const char* OnOff(bool on) { return on ? SettingPanel::c_onStr : SettingPanel::c_offStr; }
}  // namespace

void SettingPanel::UpdatePanel() {
  if (AudioMgr* audio = AudioMgr::Instance()) {
    // Without notification: opening the panel must not write (or round) the stored volumes.
    auto show = [](const vt::ObjectRef<vt::Slider>& ref, float volume) {
      // Stored fractions become slider steps: a volume of 0.7 puts the handle at 7.
      if (vt::Slider* s = ref.Get()) s->SetValueWithoutNotify(volume * c_sliderSteps);
    };
    show(sld_globalMusic, audio->GlobalVolmue());
    show(sld_bgMusic, audio->BGVolmue());
    show(sld_soundMusic, audio->SoundVolmue());
    if (GameManager* gm = GameManager::Instance()) show(sld_cameraShake, gm->CameraShakeStrength());
    std::vector<SliderChangeValue*> labels;
    gameObject().GetComponentsInChildren(labels, true);
    // The silent set above raises no change event, so the number labels would keep their old text
    // unless each is told to read its slider again.
    for (SliderChangeValue* l : labels) l->Refresh();
  }
  RefreshSwitchTexts();
}

// Reads all three switches back from the manager, so the labels show what it holds rather than
// what a click meant to set.
void SettingPanel::RefreshSwitchTexts() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  PanelUtil::SetText(txt_enemyHpUI, OnOff(gm->IsOnEnemyHpUI()));
  PanelUtil::SetText(txt_vibrationUI, OnOff(gm->IsOnVibration()));
  PanelUtil::SetText(txt_reducedFlash, OnOff(gm->IsReducedFlashes()));
}

void SettingPanel::InitEvent() {
  BasePanel::InitEvent();
  // Takes the setter as a member pointer, so one handler body serves all three volumes. The audio
  // manager is looked up on each change, not held by the handler.
  auto volume = [](const vt::ObjectRef<vt::Slider>& ref, void (AudioMgr::*set)(float)) {
    if (vt::Slider* s = ref.Get())
      s->onValueChanged.Add([set](float v) {
        // The inverse of the scaling in UpdatePanel: step 3 stores 0.3.
        if (AudioMgr* audio = AudioMgr::Instance()) (audio->*set)(v / c_sliderSteps);
      });
  };
  volume(sld_globalMusic, &AudioMgr::SetGlobalVolmue);
  volume(sld_bgMusic, &AudioMgr::SetBGVolmue);
  volume(sld_soundMusic, &AudioMgr::SetSoundVolmue);
  if (vt::Slider* s = sld_cameraShake.Get())
    s->onValueChanged.Add([](float v) {
      if (GameManager* gm = GameManager::Instance()) gm->SetCameraShakeStrength(v / c_sliderSteps);
    });

  auto wire = [](const vt::ObjectRef<vt::Button>& ref, std::function<void()> action) {
    if (vt::Button* b = ref.Get()) b->onClick.Add(std::move(action));
  };
  // Handlers hold this reference instead of a bare pointer, and check it before touching the
  // panel.
  vt::ObjectRef<SettingPanel> self(this);
  wire(btn_resetMusic, [self] {
    SettingPanel* p = self.Get();
    if (!p) return;
    AudioMgr::Instance()->ResetMusic();
    // The sliders still stand at the old volumes, so they are loaded again once the reset is done.
    p->UpdatePanel();
    PanelUtil::ShowTipAt(c_resetDoneTip, p->btn_resetMusic.Get());
  });
  wire(btn_enemyHpUI, [self] {
    GameManager* gm = GameManager::Instance();
    gm->SetIsOnEnemyHpUI(!gm->IsOnEnemyHpUI());
    if (SettingPanel* p = self.Get()) p->RefreshSwitchTexts();
  });
  wire(btn_vibrationUI, [self] {
    GameManager* gm = GameManager::Instance();
    gm->SetIsOnVibration(!gm->IsOnVibration());
    if (SettingPanel* p = self.Get()) p->RefreshSwitchTexts();
  });
  wire(btn_reducedFlash, [self] {
    GameManager* gm = GameManager::Instance();
    gm->SetIsReducedFlashes(!gm->IsReducedFlashes());
    if (SettingPanel* p = self.Get()) p->RefreshSwitchTexts();
  });
  // The layout editor opens over this page, which is still there when the editor closes.
  wire(btn_uiSetting, [] { UIManager::Instance()->ShowPanel<VirtualSettingPanel>(); });
  wire(btn_quit, [] { UIManager::Instance()->HidePanel<SettingPanel>(); });
  wire(btn_close, [] { UIManager::Instance()->HidePanel<SettingPanel>(); });
}
