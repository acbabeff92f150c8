#include "game/UI/GamePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerRelay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/Character/CharacterBase.h"
#include "game/Foundation/ExtendUtil.h"
#include "game/GameFlow/GameManager.h"
#include "game/GameFlow/InputMgr.h"
#include "game/UI/CombatTipPool.h"

namespace {
vt::RectTransform* RectOf(const vt::ObjectRef<vt::UIImage>& img) {
  vt::UIImage* i = img.Get();
  return i ? &i->rectTransform() : nullptr;
}
}  // namespace

GamePanel* GamePanel::Active() {
  if (GamePanel* p = s_active.Get()) return p;
  vt::Scene* scene = vt::Scene::Current();
  GamePanel* found = scene ? scene->FindObjectOfType<GamePanel>(true) : nullptr;
  s_active = found;
  return found;
}

void GamePanel::Awake() {
  if (!s_active) s_active = this;
}

void GamePanel::OnDisable() { ReleaseInput(); }

void GamePanel::OnDestroy() {
  m_subscriptions.clear();
  if (s_active.Get() == this) s_active.Reset();
}

int GamePanel::StickToAxis(float _horizontal) {
  if (std::isnan(_horizontal)) return 0;
  _horizontal = std::clamp(_horizontal, -1.0f, 1.0f);
  const float f = std::floor(_horizontal);
  const float frac = _horizontal - f;
  const int i = static_cast<int>(f);
  if (frac > 0.5f) return i + 1;
  if (frac < 0.5f) return i;
  return i % 2 == 0 ? i : i + 1;  // exactly half: the even neighbour
}

float GamePanel::BarRatio(float _cur, float _max) {
  if (!(_max > 0)) return 0;
  const float r = _cur / _max;
  if (!(r > 0)) return 0;  // negative or NaN
  return std::min(r, 1.0f);
}

void GamePanel::InitEvent() {
  BasePanel::InitEvent();
  m_subscriptions.clear();

  vt::GameObject* knight = scene().FindWithTag("Player");
  if (CharacterBase* c = knight ? knight->GetComponent<CharacterBase>() : nullptr) {
    m_subscriptions.push_back(c->OnUpdateHpEvent.Subscribe([this](float cur, float max) { UpdateHp(cur, max); }));
    m_subscriptions.push_back(c->OnUpdatePowerEvent.Subscribe([this](float cur, float max) { UpdatePower(cur, max); }));
  } else {
    vt::Log::Debug("GamePanel: no knight tagged \"Player\": the bars stay as they are");
  }
  if (GameManager* gm = GameManager::Instance()) {
    m_subscriptions.push_back(gm->OnVirtualUIScaleChange.Subscribe([this](float s) { SetVirtualUIScale(s); }));
    m_subscriptions.push_back(gm->OnUpdateVirtualUIPos.Subscribe([this] { SetVirtualUIPos(); }));
    m_subscriptions.push_back(gm->OnGameStartOrRestart.Subscribe([this] { ResetVJHandle(); }));
  }

  if (vt::RectTransform* r = RectOf(img_heart)) m_heartHome = r->anchoredPosition();
  if (vt::RectTransform* r = RectOf(img_power)) m_powerHome = r->anchoredPosition();

  // The three buttons act on the press, not the click: a relay on each image.
  auto relayOf = [this](const vt::ObjectRef<vt::UIImage>& img) -> vt::PointerRelay* {
    vt::UIImage* i = img.Get();
    if (!i) return nullptr;
    auto* relay = ExtendUtil::GetOrAdd<vt::PointerRelay>(*i);
    relay->onPointerDown.RemoveOwner(this);
    relay->onPointerUp.RemoveOwner(this);
    return relay;
  };
  if (vt::PointerRelay* relay = relayOf(img_atk))
    relay->onPointerDown.Add([this](const vt::PointerEventData&) { PressAttack(); }, this);
  if (vt::PointerRelay* relay = relayOf(img_dash))
    relay->onPointerDown.Add([this](const vt::PointerEventData&) { PressDash(); }, this);
  if (vt::PointerRelay* relay = relayOf(img_def)) {
    relay->onPointerDown.Add(
        [this](const vt::PointerEventData& e) {
          if (std::find(m_shieldPointers.begin(), m_shieldPointers.end(), e.pointerId) == m_shieldPointers.end())
            m_shieldPointers.push_back(e.pointerId);
          PressShield();
        },
        this);
    relay->onPointerUp.Add(
        [this](const vt::PointerEventData& e) {
          std::erase(m_shieldPointers, e.pointerId);
          if (!m_shieldPointers.empty() || m_deviceShield) return;
          if (InputMgr* in = InputMgr::Instance()) in->ShieldPress = false;
        },
        this);
  }
  // btn_menu: the pause menu is wired when it exists; until then the button only gives feedback.
}

void GamePanel::UpdatePanel() {
  if (GameManager* gm = GameManager::Instance()) SetVirtualUIScale(gm->VirtualUIScale());
  SetVirtualUIPos();
}

// ---- Controls ------------------------------------------------------------------------------

bool GamePanel::ControlsLive() const {
  if (!gameObject().activeInHierarchy()) return false;
  return vt::CanvasGroup::Resolve(gameObject()).interactable;
}

void GamePanel::PressAttack() {
  m_inputLive = true;
  vt::Haptics::PlayPreset(vt::HapticPreset::LightImpact);
  if (InputMgr* in = InputMgr::Instance()) in->AttackDown = true;
}

void GamePanel::PressDash() {
  m_inputLive = true;
  if (InputMgr* in = InputMgr::Instance()) in->DashDown = true;
  vt::Haptics::PlayPreset(vt::HapticPreset::LightImpact);
}

void GamePanel::PressShield() {
  m_inputLive = true;
  if (InputMgr* in = InputMgr::Instance()) in->ShieldPress = true;
  vt::Haptics::PlayPreset(vt::HapticPreset::LightImpact);
}

void GamePanel::BeginInputFrame() {
  if (!gameObject().activeInHierarchy()) return;
  if (InputMgr* in = InputMgr::Instance()) {
    in->AttackDown = false;
    in->DashDown = false;
  }
}

void GamePanel::EndInputFrame(const vt::DesktopControls& devices) {
  if (!gameObject().activeInHierarchy()) {
    ReleaseInput();
    return;
  }
  m_inputLive = true;
  if (vt::CanvasGroup* g = cs_input.Get()) {
    g->gameObject().SetActive(true);
    g->SetInteractable(true);
  }
  InputMgr* in = InputMgr::Instance();
  if (!in) return;

  const float stick = variableJoystick ? variableJoystick->Horizontal() : 0.0f;
  in->XInput = stick == 0 && devices.moveAxis != 0 ? std::clamp(devices.moveAxis, -1, 1) : StickToAxis(stick);

  // The devices press the same controls as the fingers, while the controls take input.
  const bool live = ControlsLive();
  if (live && devices.attackDown) PressAttack();
  if (live && devices.dashDown) PressDash();
  const bool deviceShield = live && devices.shieldHeld;
  if (deviceShield && !m_deviceShield) PressShield();
  m_deviceShield = deviceShield;
  in->ShieldPress = m_deviceShield || !m_shieldPointers.empty();
}

void GamePanel::ReleaseInput() {
  m_shieldPointers.clear();
  m_deviceShield = false;
  if (!m_inputLive) return;
  m_inputLive = false;
  // During teardown the input manager may already be gone: never make a new one here.
  if (!InputMgr::HasInstance()) return;
  InputMgr* in = InputMgr::Instance();
  in->XInput = 0;
  in->AttackDown = false;
  in->DashDown = false;
  in->ShieldPress = false;
}

void GamePanel::ResetVJHandle() {
  if (vt::Joystick* j = variableJoystick.Get()) j->Recenter();
}

void GamePanel::SetVirtualUIScale(float _scale) {
  for (const auto* img : {&img_vj, &img_atk, &img_def, &img_dash})
    if (vt::RectTransform* r = RectOf(*img)) r->SetLocalScale({_scale, _scale});
}

void GamePanel::SetVirtualUIPos() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (vt::RectTransform* r = RectOf(img_vj)) r->SetAnchoredPosition(gm->VirtualVJAnchorPos());
  if (vt::RectTransform* r = RectOf(img_atk)) r->SetAnchoredPosition(gm->VirtualAtkAnchorPos());
  if (vt::RectTransform* r = RectOf(img_def)) r->SetAnchoredPosition(gm->VirtualDefAnchorPos());
  if (vt::RectTransform* r = RectOf(img_dash)) r->SetAnchoredPosition(gm->VirtualDashAnchorPos());
}

// ---- Bars ----------------------------------------------------------------------------------

void GamePanel::UpdateHp(float _curHp, float _maxHp) {
  UpdateBar(img_hpValue.Get(), img_hpEffect.Get(), img_heart.Get(), m_heartHome, BarRatio(_curHp, _maxHp));
}

void GamePanel::UpdatePower(float _curPower, float _maxPower) {
  UpdateBar(img_powerValue.Get(), img_powerEffect.Get(), img_power.Get(), m_powerHome, BarRatio(_curPower, _maxPower));
}

void GamePanel::UpdateBar(vt::UIImage* value, vt::UIImage* effect, vt::UIImage* icon, vt::Vec2 iconHome, float ratio) {
  const float old = value ? value->fillAmount() : 1.0f;
  if (value) value->SetFillAmount(ratio);
  if (!(ratio < old)) {
    if (effect) {
      vt::Tweens().KillAll(effect, false);
      effect->SetFillAmount(ratio);
    }
    return;
  }
  if (effect) {
    vt::Tweens().KillAll(effect, false);
    vt::ObjectRef<vt::UIImage> e(effect);
    vt::Tweens()
        .To([e] { return e ? e->fillAmount() : 0.0f; }, [e](float v) { if (e) e->SetFillAmount(v); }, ratio,
            c_effectDuration)
        .SetEase(vt::Ease::Linear)
        .SetUpdate(true)
        .SetTarget(effect);
  }
  if (icon) {
    vt::RectTransform& rt = icon->rectTransform();
    vt::Tweens().KillAll(&rt, false);
    // A shake cut short leaves its offset: start every shake from the icon's place.
    rt.SetAnchoredPosition(iconHome);
    vt::ObjectRef<vt::RectTransform> r(&rt);
    // Scaled time: the shake freezes while the game is paused.
    vt::Tweens()
        .ShakePosition([r] { return r ? r->anchoredPosition() : vt::Vec2{}; },
                       [r](vt::Vec2 p) { if (r) r->SetAnchoredPosition(p); }, c_shakeTime, c_shakeForce, c_shakeVibrato,
                       c_shakeRandom, true)
        .SetTarget(&rt);
  }
}
