/*
 * Runs the in-game HUD: the knight's bars, the run's counters, floating combat texts, the tutorial
 * cards and the controls. InitEvent subscribes to the knight and the managers, and the displays
 * then follow those events. Input works by frame instead: BeginInputFrame clears the one-frame
 * presses, touches and devices set them through the same Press methods, and EndInputFrame writes
 * the movement axis and the held shield to InputMgr. ReleaseInput undoes all of that when the
 * panel goes inactive. Tween callbacks hold object references, so they do nothing once their
 * target is gone.
 */
#include "game/UI/GamePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/Foundation/MyDebug.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerRelay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/Character/CharacterBase.h"
#include "game/Foundation/ExtendUtil.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/InputMgr.h"
#include "game/UI/CombatTipPool.h"
#include "game/UI/MenuPanel.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/UIManager.h"

namespace {
vt::RectTransform* RectOf(const vt::ObjectRef<vt::UIImage>& img) {
  vt::UIImage* i = img.Get();
  return i ? &i->rectTransform() : nullptr;
}

void Hide(const vt::ObjectRef<vt::Text>& t) {
  if (vt::Text* txt = t.Get()) txt->gameObject().SetActive(false);
}

// Stops a text's fade and drift where they are.
void StopTip(vt::Text* t) {
  // FadeOut registers under the text and the drift under its rectangle, so stopping a tip takes
  // both calls.
  vt::Tweens().KillAll(t, false);
  vt::Tweens().KillAll(&t->rectTransform(), false);
}

// The tween is registered under the text, which lets KillAll on that text stop it. The handle is
// returned so that a caller can chain a completion, as SetGamePhase does. SetUpdate(true) keeps
// the fade running while the game is paused.
vt::TweenHandle FadeOut(vt::Text* txt, float duration) {
  vt::ObjectRef<vt::Text> t(txt);
  return vt::Tweens()
      .To([t] { return t ? t->alpha() : 0.0f; }, [t](float a) { if (t) t->SetAlpha(a); }, 0.0f, duration)
      .SetEase(vt::Ease::Linear)
      .SetUpdate(true)
      .SetTarget(txt);
}

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

GamePanel* GamePanel::Active() {
  // A panel that has not woken has not registered itself, so the scene is searched for it. A
  // failed search stores null, and the next call simply searches again.
  if (GamePanel* p = s_active.Get()) return p;
  vt::Scene* scene = vt::Scene::Current();
  GamePanel* found = scene ? scene->FindObjectOfType<GamePanel>(true) : nullptr;
  s_active = found;
  return found;
}

void GamePanel::Awake() {
  // The first panel to register keeps the place; a later one does not push it out.
  if (!s_active) s_active = this;
}

void GamePanel::OnEnable() {
  PanelUtil::SlideX(rectTrans_Left.Get(), c_leftStartX, 0, c_slideDuration);
  PanelUtil::SlideX(rectTrans_Right.Get(), c_rightStartX, 0, c_slideDuration);
}

// A finger's release may not reach a disabled panel, and a shield held at that moment would
// otherwise stay pressed.
void GamePanel::OnDisable() { ReleaseInput(); }

void GamePanel::OnDestroy() {
  m_subscriptions.clear();
  // A second panel being destroyed must not clear the registration of the one in use.
  if (s_active.Get() == this) s_active.Reset();
}

int GamePanel::StickToAxis(float _horizontal) {
  // NaN would pass through clamp and floor, and converting it to int is undefined, so it is caught
  // first.
  if (std::isnan(_horizontal)) return 0;
  _horizontal = std::clamp(_horizontal, -1.0f, 1.0f);
  // Rounds to the nearest of -1, 0 and 1. 0.6 has floor 0 and fraction 0.6, giving 1; -0.6 has
  // floor -1 and fraction 0.4, giving -1. At exactly 0.5 the floor 0 is even and stays; at -0.5
  // the floor -1 is odd and moves up to 0. So half a push in either direction still means standing
  // still.
  const float f = std::floor(_horizontal);
  const float frac = _horizontal - f;
  const int i = static_cast<int>(f);
  if (frac > 0.5f) return i + 1;
  if (frac < 0.5f) return i;
  return i % 2 == 0 ? i : i + 1;  // exactly half: the even neighbour
}

float GamePanel::BarRatio(float _cur, float _max) {
  // Written as a negation so that a NaN maximum is refused along with zero and negative ones.
  if (!(_max > 0)) return 0;
  const float r = _cur / _max;
  if (!(r > 0)) return 0;  // negative or NaN
  return std::min(r, 1.0f);
}

void GamePanel::InitEvent() {
  BasePanel::InitEvent();
  // Dropping the old subscriptions first lets InitEvent run again without each event being handled
  // twice. The RemoveOwner calls below do the same for the relays and the menu button.
  m_subscriptions.clear();
  m_camera = vt::Camera::main();

  vt::GameObject* knight = scene().FindWithTag("Player");
  CharacterBase* c = knight ? knight->GetComponent<CharacterBase>() : nullptr;
  m_knight = c;
  auto keep = [this](vt::Subscription s) { m_subscriptions.push_back(std::move(s)); };
  if (c) {
    keep(c->OnUpdateHpEvent.Subscribe([this](float cur, float max) { UpdateHp(cur, max); }));
    keep(c->OnUpdatePowerEvent.Subscribe([this](float cur, float max) { UpdatePower(cur, max); }));
    keep(c->OnReviveEvent.Subscribe([this] { SetReviveTips(); }));
  } else {
    MyDebug::LogDebug("GamePanel: no knight tagged \"Player\": the bars stay as they are");
  }
  if (GameManager* gm = GameManager::Instance()) {
    keep(gm->OnUpdateDataEvent.Subscribe([this] { UpdatePanel(); }));
    keep(gm->OnVirtualUIScaleChange.Subscribe([this](float s) { SetVirtualUIScale(s); }));
    keep(gm->OnUpdateVirtualUIPos.Subscribe([this] { SetVirtualUIPos(); }));
    keep(gm->OnParrySuc.Subscribe([this](vt::Vec3 p) { SetParrySucTip(p); }));
    keep(gm->OnHoldParrySuc.Subscribe([this](vt::Vec3 p) { SetHoldParrySucTip(p); }));
    keep(gm->OnPerfectDashSuc.Subscribe([this](vt::Vec3 p) { SetPerfectDashSucTip(p); }));
    keep(gm->OnGameStartOrRestart.Subscribe([this] {
      ResetRecordData();
      ResetVJHandle();
    }));
    keep(gm->OnUseProp.Subscribe([this](vt::Vec3 p, const std::string& text) { SetTips(p, text); }));
  }
  if (EnemyCreateMgr* spawner = EnemyCreateMgr::Instance())
    keep(spawner->OnPhaseChange.Subscribe([this](int phase) { SetGamePhase(phase); }));
  if (NoviceGuideMgr* guide = NoviceGuideMgr::Instance()) {
    keep(guide->OnNoviceGuideChanged.Subscribe([this](E_NoviceGuidePhase p) { ShowNoviceGuide(p); }));
    keep(guide->OnCurNoviceGuideStateChanged.Subscribe(
        [this](E_NoviceGuidePhase p, E_NoviceGuideState s) { SetNoviceStateTips(p, s); }));
  }

  // UpdateBar puts an icon back on this spot before each shake, so the spot has to be read while
  // the icon is at rest.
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
          // The shield is held by a set of pointers, not a flag: with two fingers on the button,
          // lifting one leaves the other's id in the list and the shield up. The search keeps an
          // id from being entered twice.
          if (std::find(m_shieldPointers.begin(), m_shieldPointers.end(), e.pointerId) == m_shieldPointers.end())
            m_shieldPointers.push_back(e.pointerId);
          PressShield();
        },
        this);
    relay->onPointerUp.Add(
        [this](const vt::PointerEventData& e) {
          std::erase(m_shieldPointers, e.pointerId);
          // A device key that still holds the shield outlasts the last finger, so the flag is
          // cleared only when neither source is left.
          if (!m_shieldPointers.empty() || m_deviceShield) return;
          if (InputMgr* in = InputMgr::Instance()) in->ShieldPress = false;
        },
        this);
  }
  if (vt::Button* b = btn_menu.Get()) {
    b->onClick.RemoveOwner(this);
    b->onClick.Add([] { UIManager::Instance()->ShowPanel<MenuPanel>(); }, this);
  }

  m_lastScore = m_lastKill = m_lastPhase = 0;
  Hide(txt_tipScore);
  Hide(txt_tipKill);
  Hide(txt_tipPhase);
}

// ---- Score, kills, phase ---------------------------------------------------------------------

void GamePanel::UpdatePanel() {
  if (GameManager* gm = GameManager::Instance()) {
    UpdateCounter(gm->CurKills(), &GamePanel::m_lastKill, txt_tipKill, txt_kill, c_killFormat,
                  [] { return GameManager::Instance()->CurKills(); });
    UpdateCounter(gm->CurScore(), &GamePanel::m_lastScore, txt_tipScore, txt_score, c_scoreFormat,
                  [] { return GameManager::Instance()->CurScore(); });
    SetVirtualUIScale(gm->VirtualUIScale());
  }
  SetVirtualUIPos();
}

// Serves both counters: `field` points at the member with the last value shown, and `read` fetches
// the counter again when the tip ends, so the big number is current even if it changed during the
// rise.
void GamePanel::UpdateCounter(int current, int GamePanel::*field, const vt::ObjectRef<vt::Text>& tipRef,
                              const vt::ObjectRef<vt::Text>& bigRef, const char* format, int (*read)()) {
  vt::Text* tip = tipRef.Get();
  int& last = this->*field;
  // `last` moves only when a tip completes. With 10 shown, a rise to 12 starts a tip for 2; a rise
  // to 15 before it ends restarts the tip for 5, and the big text then goes from 10 to 15. A fall
  // to anything but 0 matches neither branch and changes nothing.
  if (last < current) {
    if (!tip) {
      // Nothing to animate: show the value at once.
      last = current;
      PanelUtil::SetFormatted(bigRef, format, current);
      return;
    }
    // A gain during the rise restarts it with the difference to what is shown.
    StopTip(tip);
    tip->gameObject().SetActive(true);
    PanelUtil::SetFormatted(tip, c_tipFormat, current - last);
    // An earlier fade may have left the text partly or fully transparent.
    tip->SetAlpha(1);
    FadeOut(tip, c_tipDuration);
    vt::RectTransform& rt = tip->rectTransform();
    rt.SetAnchoredPosition({rt.anchoredPosition().x, c_tipStartY});
    vt::ObjectRef<vt::RectTransform> r(&rt);
    vt::ObjectRef<vt::Text> t(tip);
    vt::ObjectRef<vt::Text> big = bigRef;
    vt::ObjectRef<GamePanel> self(this);
    vt::Tweens()
        .To([r] { return r ? r->anchoredPosition().y : 0.0f; },
            [r](float y) {
              if (r) r->SetAnchoredPosition({r->anchoredPosition().x, y});
            },
            0.0f, c_tipDuration)
        .SetEase(vt::Ease::OutQuart)
        .SetUpdate(true)
        .SetTarget(&rt)
        .OnComplete([self, field, t, big, format, read] {
          GamePanel* p = self.Get();
          if (!p) return;
          const int now = read();
          PanelUtil::SetFormatted(big, format, now);
          p->*field = now;
          if (vt::Text* txt = t.Get()) txt->gameObject().SetActive(false);
        });
  } else if (current == 0) {
    // A new run: 0 at once, and nothing left rising from the last one.
    if (tip) {
      StopTip(tip);
      tip->gameObject().SetActive(false);
    }
    last = 0;
    PanelUtil::SetFormatted(bigRef, format, 0);
  }
}

void GamePanel::SetGamePhase(int _phase) {
  vt::Text* tip = txt_tipPhase.Get();
  // Phases count from 0 but are shown from 1: going from phase 0 to 2, the tip carries 2 and the
  // label then changes to 3.
  if (m_lastPhase < _phase) {
    if (!tip) {
      m_lastPhase = _phase;
      PanelUtil::SetText(txt_curPhase, PanelUtil::Format(c_phaseFormat, _phase + 1));
      return;
    }
    // Stopping the old fade also drops its completion. That matters because the completion writes
    // the phase it captured, which would put an outdated number on the label.
    vt::Tweens().KillAll(tip, false);
    tip->SetAlpha(1);
    tip->SetText(PanelUtil::Format(c_phaseTipFormat, _phase - m_lastPhase));
    tip->gameObject().SetActive(true);
    vt::ObjectRef<GamePanel> self(this);
    vt::ObjectRef<vt::Text> t(tip);
    FadeOut(tip, c_phaseTipDuration).OnComplete([self, t, _phase] {
      GamePanel* p = self.Get();
      if (!p) return;
      p->m_lastPhase = _phase;
      if (vt::Text* txt = t.Get()) txt->gameObject().SetActive(false);
      PanelUtil::SetText(p->txt_curPhase, PanelUtil::Format(c_phaseFormat, _phase + 1));
    });
  } else if (_phase == 0) {
    // The label returns to 1 at once. m_lastPhase is not touched here; ResetRecordData sets it
    // back when a run starts.
    PanelUtil::SetText(txt_curPhase, PanelUtil::Format(c_phaseFormat, 1));
    if (tip) {
      vt::Tweens().KillAll(tip, false);
      tip->gameObject().SetActive(false);
    }
  }
}

// Only the remembered values are reset. The texts follow with the next UpdatePanel or
// SetGamePhase, whose branches for 0 write them.
void GamePanel::ResetRecordData() { m_lastScore = m_lastKill = m_lastPhase = 0; }

// ---- Combat texts ----------------------------------------------------------------------------

void GamePanel::SetTips(vt::Vec3 _pos, std::string_view _content) {
  vt::Camera* cam = m_camera.Get();
  CombatTipPool* pool = m_combatTipPool.Get();
  if (!cam || !pool) return;
  // CombatTip::Init expects a screen point in pixels, so the world position is projected first.
  const vt::Vec3 screen = cam->WorldToScreenPoint(_pos);
  CombatTip* tip = pool->Get();
  if (!tip) return;
  // The tip gives itself back when its drift completes, about a second later, and the pool may be
  // gone by then. A tip without a text component calls this straight from Init, so the release can
  // also happen before SetTips returns.
  vt::ObjectRef<CombatTipPool> poolRef(pool);
  tip->Init(_content, screen, [poolRef](CombatTip* t) {
    if (CombatTipPool* p = poolRef.Get()) p->Release(t);
  });
}

void GamePanel::SetReviveTips() {
  if (CharacterBase* k = m_knight.Get()) {
    const vt::Vec2 p = k->Position();
    // Raising OnUseProp instead of calling SetTips sends the revive text down the same path as
    // other messages: InitEvent has subscribed SetTips to this event.
    if (GameManager* gm = GameManager::Instance()) gm->OnUseProp({p.x, p.y, 0}, c_reviveTip);
  }
  ResetVJHandle();
}

// ---- Tutorial --------------------------------------------------------------------------------

vt::UIImage* GamePanel::GuideControlOf(E_NoviceGuidePhase _phase) const {
  switch (_phase) {
    case E_NoviceGuidePhase::Move: return img_vj.Get();
    case E_NoviceGuidePhase::Attack:
    case E_NoviceGuidePhase::HoldParry: return img_atk.Get();
    case E_NoviceGuidePhase::Shield:
    case E_NoviceGuidePhase::Parry: return img_def.Get();
    case E_NoviceGuidePhase::Dash:
    case E_NoviceGuidePhase::PerfectDash: return img_dash.Get();
    // Phases without a control of their own, such as Temp, light no ring.
    default: return nullptr;
  }
}

// Shows or hides the tutorial group and moves the ring to the current phase's control. The result
// tells ShowNoviceGuide and SetNoviceStateTips whether a phase is running; on false they leave the
// cards and tips alone.
bool GamePanel::GuideGroupFollowsPhase() {
  vt::RectTransform* group = rectTrans_NoviceGuide.Get();
  if (!group) return false;
  NoviceGuideMgr* guide = NoviceGuideMgr::Instance();
  const E_NoviceGuidePhase cur = guide ? guide->CurGuidePhase() : E_NoviceGuidePhase::None;
  const bool guiding = NoviceGuideMgr::Guiding(cur);
  group->gameObject().SetActive(guiding);
  // The real control lit while its phase runs, so the card's picture points at the thumb's target.
  vt::UIImage* lit = guiding ? GuideControlOf(cur) : nullptr;
  for (vt::UIImage* c : {img_vj.Get(), img_atk.Get(), img_def.Get(), img_dash.Get()}) {
    if (!c) continue;
    // With no phase running `lit` is null and equals none of the controls, so every ring goes out.
    for (vt::GameObject* child : c->gameObject().children())
      if (child->name() == "GuideRing") child->SetActive(c == lit);
  }
  return guiding;
}

void GamePanel::ShowNoviceGuide(E_NoviceGuidePhase _noviceGuidePhase) {
  if (!GuideGroupFollowsPhase()) return;
  const auto& children = rectTrans_NoviceGuide->gameObject().children();
  // Only children whose names end in "Guide" are cards; anything else in the group, such as a
  // text, keeps its state.
  for (vt::GameObject* child : children)
    if (EndsWith(child->name(), "Guide")) child->SetActive(false);
  // The phase's enum value is used as the child's position, so the phase with value 2 opens the
  // third child. Reordering the children or the enum alone would open the wrong card; the range
  // and name checks only prevent opening something that is not a card.
  const int index = static_cast<int>(_noviceGuidePhase);
  if (index >= 0 && index < static_cast<int>(children.size()) && EndsWith(children[index]->name(), "Guide"))
    children[index]->SetActive(true);
}

void GamePanel::SetNoviceStateTips(E_NoviceGuidePhase _phase, E_NoviceGuideState _state) {
  if (!GuideGroupFollowsPhase()) return;
  vt::Text* tips = txt_noviceGuideTips.Get();
  if (!tips) return;
  tips->gameObject().SetActive(true);
  switch (_state) {
    case E_NoviceGuideState::None:
    case E_NoviceGuideState::Start:
      // Only Move and Temp have a text at this point. For the others the empty string wipes the
      // finish or fail message left from the step before.
      ExtendUtil::SetText(tips, _phase == E_NoviceGuidePhase::Move   ? NoviceGuideMgr::c_startNoviceGuideStr
                                : _phase == E_NoviceGuidePhase::Temp ? NoviceGuideMgr::c_endNoviceGuideStr
                                                                     : "");
      break;
    case E_NoviceGuideState::Finish: ExtendUtil::SetText(tips, NoviceGuideMgr::c_finishNoviceGuideStr); break;
    case E_NoviceGuideState::Fail: ExtendUtil::SetText(tips, NoviceGuideMgr::c_failNoviceGuideStr); break;
  }
}

// ---- Controls ------------------------------------------------------------------------------

bool GamePanel::ControlsLive() const {
  if (!gameObject().activeInHierarchy()) return false;
  // A panel that is on screen may still be barred from input through its canvas group;
  // EndInputFrame then ignores the device's buttons.
  return vt::CanvasGroup::Resolve(gameObject()).interactable;
}

void GamePanel::PressAttack() {
  // Records that this panel has written to InputMgr, which tells ReleaseInput there is something
  // to undo.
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
    // Attack and dash are presses that last one frame. This has to run before the frame's touches
    // are delivered, or it would erase a press before the game reads it. ShieldPress is a held
    // state and is left to EndInputFrame.
    in->AttackDown = false;
    in->DashDown = false;
  }
}

void GamePanel::EndInputFrame(const vt::DesktopControls& devices) {
  if (!gameObject().activeInHierarchy()) {
    // This repeats every frame while the panel is inactive, but after the first call m_inputLive
    // is false and InputMgr is not written again.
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
  // The device axis counts only while the on-screen stick reads exactly 0. A stick at 0.3 with a
  // key held for -1 gives StickToAxis(0.3), which is 0, so the stick wins even when it is barely
  // pushed.
  in->XInput = stick == 0 && devices.moveAxis != 0 ? std::clamp(devices.moveAxis, -1, 1) : StickToAxis(stick);

  // The devices press the same controls as the fingers, while the controls take input.
  // A reset (a restart) lets go of every control: a key or finger held from before it must be
  // released and pressed again, as on a phone whose screen was rebuilt.
  if (!m_resetsKnown) {
    // The first frame only adopts the current count, so resets from before this panel ran do not
    // register as new.
    m_resetsKnown = true;
    m_seenResets = in->Resets;
  } else if (in->Resets != m_seenResets) {
    m_seenResets = in->Resets;
    m_shieldPointers.clear();
    m_deviceShield = false;
    // A key still down at the reset is marked stale and ignored until line-up with a fresh press,
    // which the next check allows once the key is seen up.
    m_staleDeviceShield = devices.shieldHeld;
  }
  if (!devices.shieldHeld) m_staleDeviceShield = false;

  const bool live = ControlsLive();
  if (live && devices.attackDown) PressAttack();
  if (live && devices.dashDown) PressDash();
  const bool deviceShield = live && devices.shieldHeld && !m_staleDeviceShield;
  // PressShield runs only on the change from up to held, so the haptic pulse comes once per hold
  // and not every frame.
  if (deviceShield && !m_deviceShield) PressShield();
  m_deviceShield = deviceShield;
  // The held state is rebuilt each frame from both sources, so letting go of the key keeps the
  // shield up while a finger is still on the button, and the other way round.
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
  // Without a value image the old ratio counts as full, so any ratio below 1 is treated as a loss.
  const float old = value ? value->fillAmount() : 1.0f;
  if (value) value->SetFillAmount(ratio);
  // On a gain or no change the trail is stopped and set directly. If a loss from 0.8 to 0.5 is
  // still trailing when healing brings 0.6, the old tween would otherwise carry the trail down to
  // 0.5, below the value fill.
  if (!(ratio < old)) {
    if (effect) {
      vt::Tweens().KillAll(effect, false);
      effect->SetFillAmount(ratio);
    }
    return;
  }
  if (effect) {
    // A second loss replaces the running trail, so two tweens never pull the same fill towards
    // different amounts; the new one goes on from where the trail stands.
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
