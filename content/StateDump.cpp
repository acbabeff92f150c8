/*
 * Reads live game state into JSON fragments that a caller assembles into one dump. Each function
 * finds its own source, either a singleton's Instance() or a component looked up in the scene, and
 * keeps nothing between calls, so they can run in any order. A missing source is not an error, but
 * it shows differently by function: Camera adds nothing, HudBars and Input return null,
 * PostEffects and Mixer leave keys out, and smaller gaps become zero, false or empty text. HudTop
 * and HudTopBandBottom both measure the list built by TopElements, so the rectangles and the
 * bottom agree.
 */
#include "content/StateDump.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/Character/CharacterBase.h"
#include "game/Character/MoveComponent.h"
#include "game/Effects/HitEffect.h"
#include "game/Effects/StunEffect.h"
#include "game/Systems/AudioMgr.h"
#include "game/Systems/BGMPlayer.h"
#include "game/Systems/CameraMgr.h"
#include "game/Systems/InputMgr.h"
#include "game/Systems/PostProcessEffectMgr.h"
#include "game/Systems/Shadow.h"
#include "game/UI/CombatTip.h"
#include "game/UI/EnemyHpWorldUI.h"
#include "game/UI/GamePanel.h"
#include "game/UI/WorldFillImage.h"

using nlohmann::json;

namespace {
// A braced list of plain numbers becomes a JSON array, here [r, g, b, a]; nlohmann makes an object
// only when every entry is a pair that starts with a string.
json Rgba(vt::Color c) { return {c.r, c.g, c.b, c.a}; }
json Xy(vt::Vec2 v) { return {v.x, v.y}; }

// A missing image reads as 0, the same as an empty bar.
float Fill(const vt::ObjectRef<vt::UIImage>& img) {
  const vt::UIImage* i = img.Get();
  return i ? i->fillAmount() : 0.0f;
}
}  // namespace

namespace StateDump {

void Camera(json& camera) {
  CameraMgr* mgr = CameraMgr::Instance();
  vt::VirtualCamera* v = mgr ? mgr->ActiveVirtualCamera() : nullptr;
  // Past this check mgr is known to be non-null as well, since v can only have come from it; the
  // Listener() call below relies on that.
  if (!v) return;
  camera["position"] = Xy(v->finalPosition());
  camera["size"] = v->orthographicSize();
  const vt::GameObject* target = v->follow();
  // With nothing to follow, the target's name is empty but the follow point is still written.
  camera["follow"] = {{"target", target ? target->name() : std::string()}, {"point", Xy(v->followPosition())}};
  // The shake is what the impulses add on top of the follow.
  const vt::Vec2 shake = v->finalPosition() - v->followPosition();
  const vt::ImpulseListener* l = mgr->Listener();
  camera["shake"] = {{"offset", Xy(shake)}, {"amplitudeGain", l ? l->amplitudeGain() : 0.0f}};
}

json PostEffects(const vt::Scene& scene) {
  json j = json::object();
  PostProcessEffectMgr* pp = PostProcessEffectMgr::Instance();
  if (pp) j["aberrationFlash"] = pp->IsFlashRunning();
  const vt::PostProcessVolume* vol = scene.FindObjectOfType<vt::PostProcessVolume>();
  if (!vol) return j;
  const vt::PostProcessSettings& s = vol->settings;
  j["aberration"] = s.chromaticAberration;
  j["depthOfField"] = s.depthOfField;
  j["mask"] = Rgba(s.maskColor);
  j["shockWave"] = {{"active", s.ShockWaveActive()}, {"distance", s.shockWaveDistance}, {"center", Xy(s.shockWaveCenter)}};
  return j;
}

json Mixer() {
  json j = json::object();
  // The levels and the music are independent: without a device "levelsDb" is missing, yet "music"
  // can still be filled in below.
  if (vt::AudioDevice* dev = vt::AudioDevice::Current()) {
    const vt::AudioMixer& m = dev->mixer();
    j["levelsDb"] = {{"Master", m.Level(vt::AudioGroup::Master)},
                     {"Music", m.Level(vt::AudioGroup::Music)},
                     {"Effects", m.Level(vt::AudioGroup::Effects)}};
  }
  AudioMgr* am = AudioMgr::Instance();
  BGMPlayer* bgm = am ? am->GetBGMPlayer() : nullptr;
  if (!bgm) return j;
  const vt::AudioSource* src = bgm->gameObject().GetComponent<vt::AudioSource>();
  // The tests run in priority order: paused wins over playing, and playing over scheduled. A
  // missing source stays "stopped", with time and volume 0.
  const char* state = "stopped";
  if (src && src->isPaused()) state = "paused";
  else if (src && src->isPlaying()) state = "playing";
  else if (src && src->isScheduled()) state = "scheduled";
  j["music"] = {{"clip", bgm->CurrentClip()}, {"state", state}, {"time", src ? src->time() : 0.0f},
                {"volume", src ? src->volume() : 0.0f}};
  return j;
}

json HudBars(const vt::Scene& scene) {
  GamePanel* gp = scene.FindObjectOfType<GamePanel>(true);
  // Null means no panel was found; a panel that is found but hidden is told apart by "shown".
  if (!gp) return nullptr;
  return {{"shown", gp->gameObject().activeInHierarchy()},
          {"hp", Fill(gp->img_hpValue)},
          {"hpTrail", Fill(gp->img_hpEffect)},
          {"power", Fill(gp->img_powerValue)},
          {"powerTrail", Fill(gp->img_powerEffect)}};
}

json Tips(const vt::Scene& scene) {
  json tips = json::array();
  std::vector<CombatTip*> all;
  scene.FindObjectsOfType(all);
  for (CombatTip* t : all) {
    if (!t->gameObject().activeInHierarchy()) continue;
    const auto* rt = t->gameObject().GetComponent<vt::RectTransform>();
    const vt::Text* text = t->m_txt.Get();
    tips.push_back({{"text", text ? text->text() : std::string()}, {"at", Xy(rt ? rt->worldRect().center() : vt::Vec2{})}});
  }
  // The counters' +N, where a player reads them.
  if (GamePanel* gp = scene.FindObjectOfType<GamePanel>(true))
    for (const vt::ObjectRef<vt::Text>* ref : {&gp->txt_tipKill, &gp->txt_tipScore, &gp->txt_tipPhase})
      if (const vt::Text* t = ref->Get(); t && t->gameObject().activeInHierarchy() && !t->text().empty()) {
        const auto* rt = t->gameObject().GetComponent<vt::RectTransform>();
        // The "counter" key, holding the object's name such as txt_tipKill, tells these entries
        // from the floating combat tips above, which lack it.
        tips.push_back({{"text", t->text()}, {"at", Xy(rt ? rt->worldRect().center() : vt::Vec2{})},
                        {"counter", t->gameObject().name()}});
      }
  return tips;
}

namespace {
// The top band's elements with their rects; a counter's +N counts from the lowest point of its rise.
std::vector<std::pair<std::string, vt::Rect>> TopElements(const vt::Scene& scene) {
  std::vector<std::pair<std::string, vt::Rect>> out;
  GamePanel* gp = scene.FindObjectOfType<GamePanel>(true);
  if (!gp) return out;
  // Adds one element under its object's name, skipping a null object or one without a
  // RectTransform. Unlike in Tips, there is no active check, so a hidden element still counts
  // towards the band.
  auto add = [&](const vt::GameObject* go, float drop) {
    const auto* rt = go ? go->GetComponent<vt::RectTransform>() : nullptr;
    if (!rt) return;
    vt::Rect r = rt->worldRect();
    // Moves the lower edge down by `drop` and leaves the top where it was: y 900 and height 40
    // with a drop of 50 become y 850 and height 90, with the top still at 940.
    r.y -= drop;
    r.height += drop;
    out.emplace_back(go->name(), r);
  };
  // The left group itself is stretched over the whole screen, so measuring it would take the band
  // to the bottom of the canvas; its "Bars" child has the real extent. The child is found by name,
  // so renaming it in UIPrefabs drops the bars from the band without an error.
  if (vt::GameObject* bars = gp->rectTrans_Left.Get() ? gp->rectTrans_Left->gameObject().FindChild("Bars") : nullptr)
    add(bars, 0);
  for (const vt::ObjectRef<vt::Text>* t : {&gp->txt_score, &gp->txt_kill, &gp->txt_curPhase})
    if (t->Get()) add(&(*t)->gameObject(), 0);
  // Where a tip rests is its anchor's top; it rises from this far below it.
  for (const vt::ObjectRef<vt::Text>* t : {&gp->txt_tipScore, &gp->txt_tipKill, &gp->txt_tipPhase})
    if (t->Get()) add(&(*t)->gameObject(), -GamePanel::c_tipStartY);
  if (gp->btn_menu.Get()) add(&gp->btn_menu->gameObject(), 0);
  return out;
}
}  // namespace

json HudTop(const vt::Scene& scene) {
  json j = json::object();
  // Object names are the keys, so they must stay distinct: a second element with the same name
  // would replace the first, and one named "bottom" would be overwritten below.
  for (const auto& [name, r] : TopElements(scene)) j[name] = {r.xMin(), r.yMin(), r.xMax(), r.yMax()};
  j["bottom"] = HudTopBandBottom(scene);
  return j;
}

float HudTopBandBottom(const vt::Scene& scene) {
  // Starts at the canvas top, so an empty list gives 1080, and each element can only lower it. For
  // example txt_kill, 56 high and centred 196 below the top, reaches down to 1080 - 196 - 28 =
  // 856.
  float bottom = 1080;
  for (const auto& [name, r] : TopElements(scene)) bottom = std::min(bottom, r.yMin());
  return bottom;
}

json AfterImages(const vt::Scene& scene) {
  json out = json::array();
  std::vector<Shadow*> all;
  scene.FindObjectsOfType(all);
  for (Shadow* s : all) {
    if (!s->gameObject().activeInHierarchy()) continue;
    const vt::Vec3 p = s->transform().position();
    // Only x and y are kept; the depth is dropped.
    out.push_back({p.x, p.y});
  }
  return out;
}

json Input(float scriptStick) {
  InputMgr* in = InputMgr::Instance();
  // Without an InputMgr the whole result is null, so the script's stick is left out too.
  if (!in) return nullptr;
  return {{"xInput", in->XInput}, {"attackDown", in->AttackDown}, {"dashDown", in->DashDown},
          {"shieldPress", in->ShieldPress}, {"scriptStick", scriptStick}};
}

void CharacterExtras(const CharacterBase& c, json& o) {
  const vt::GameObject& go = c.gameObject();
  const HitEffect* flash = go.GetComponent<HitEffect>();
  o["hitFlash"] = flash && flash->IsFlashing();
  const StunEffect* stun = go.GetComponentInChildren<StunEffect>(true);
  // False covers both a character without a marker and one whose marker is inactive.
  o["stunMarker"] = stun && stun->gameObject().activeInHierarchy();
  o["knockBack"] = c.KnockBackFlg();
  o["noKnock"] = c.NoKnockFlg;
  o["parried"] = c.ParrySucFlg;
  o["holdParried"] = c.HoldParrySucFlg();
  o["layer"] = vt::Layers::LayerToName(go.layer());
  const MoveComponent* move = c.GetMoveComponent();
  const vt::Rigidbody2D* rig = move ? move->Rig() : nullptr;
  // A mass of 0 stands for a missing MoveComponent or a missing body.
  o["mass"] = rig ? rig->mass() : 0.0f;
  // "hpBar" exists only when a bar is found among the character's objects, so readers must allow
  // for its absence; a hidden bar still has the key, with "shown" false.
  if (const EnemyHpWorldUI* bar = go.GetComponentInChildren<EnemyHpWorldUI>(true)) {
    const WorldFillImage* value = bar->m_sliderValue.Get();
    const WorldFillImage* trail = bar->m_sliderEffect.Get();
    const vt::Vec3 p = bar->transform().position();
    o["hpBar"] = {{"shown", bar->gameObject().activeInHierarchy()},
                  {"fill", value ? value->fillAmount() : 0.0f},
                  {"trail", trail ? trail->fillAmount() : 0.0f},
                  {"at", {p.x, p.y}}};
  }
}

}  // namespace StateDump
