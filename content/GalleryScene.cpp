/*
 * Fills an empty scene with a wall of looping sprites and a row of effect demos, then leaves one
 * component to animate the demos. BuildGalleryScene makes the camera, post-process volume, canvas
 * and UI first, lays the animations out in a grid and puts the effects one row below the last one.
 * It hands what needs driving to GalleryDirector as plain pointers, and the director's Update sets
 * the flash, dissolve and screen effects from unscaled time, so they go on whatever the time scale
 * is.
 */
#include "content/GalleryScene.h"

#include <algorithm>
#include <cmath>

#include "content/Prefabs.h"
#include "content/UIPrefabs.h"
#include "game/Effects/DisappearEffect.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/UIManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Cycles the effects that have no sprite of their own: one at a time, one second each.
class GalleryDirector : public vt::Component {
 public:
  // These four point into the same scene and own nothing. Update tests each one before use, so a
  // demo that was not made is simply left out.
  vt::PostProcessVolume* volume = nullptr;
  vt::SpriteRenderer* flash = nullptr;
  vt::SpriteRenderer* dissolve = nullptr;
  vt::Text* caption = nullptr;
  bool dialogShown = false;
  // The creatures' own dissolves, started again every two seconds from a hidden copy of the body.
  struct Dissolving {
    // The hidden sprite handed to DisappearEffect with its transform. It must live as long as the
    // director, because StartDissolves dereferences it without a test.
    vt::SpriteRenderer* body;
    std::string frame;
    bool vertical;
  };
  std::vector<Dissolving> dissolving;
  float nextDissolve = 0;

  // Makes one fresh effect object per entry, with its own renderer on the same frame. The two
  // flags given to Init are opposites: the chick's entry passes true, false and the dragon's
  // false, true.
  void StartDissolves() {
    for (const Dissolving& d : dissolving) {
      vt::GameObject* go = scene().CreateGameObject("DisappearEffect");
      go->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find(d.frame));
      go->AddComponent<DisappearEffect>()->Init(d.body, &d.body->transform(), !d.vertical, d.vertical);
    }
  }

  void Update() override {
    const float t = vt::Time::unscaledTime();
    // After one round of the screen effects, the dialog of the game over the gallery.
    if (!dialogShown && t > 4.2f) {
      // Set before the panel is asked for, so the dialog is tried once even if ShowPanel yields
      // nothing.
      dialogShown = true;
      if (auto* d = UIManager::Instance()->ShowPanel<DialogPanel>())
        d->InitDialog("微光即将熄灭", "<color=#828282>仅有一次复活机会</color>", [] {}, [] {}, "终焉",
                      "<color=#FBD26A>立即复活</color>", "<color=#828282>接受失败</color>", true);
    }
    if (t >= nextDissolve) {
      // Counted from now and not from the last due time, so a long stall is followed by one round,
      // not by several in a row.
      nextDissolve = t + 2.0f;
      StartDissolves();
    }
    // Swings from 0 to 1 and back about every 2.1 seconds (2 pi / 3), starting at 0.
    const float wave = 0.5f - 0.5f * std::cos(t * 3.0f);
    if (flash) flash->SetFloat("_HitEffectAmount", wave);
    if (dissolve) {
      // Climbs from 0 to 1.2 in 2.4 seconds, then starts over: at t = 3 the 1.5 wraps to 0.3.
      dissolve->SetFloat("_DissolveAmount", std::fmod(t * 0.5f, 1.2f));
      dissolve->SetColor("_OutlineColor", vt::Color::Hex(0xffb347));
    }
    if (!volume) return;
    auto& s = volume->settings;
    // Four phases of one second. At t = 5.25 the phase is 1 and local is 0.25, so chromatic
    // aberration stands at 0.75 and the other three effects get their idle values. All of them are
    // written every frame, so nothing lingers from the phase before.
    const int phase = static_cast<int>(t) % 4;
    const float local = t - std::floor(t);
    s.chromaticAberration = phase == 1 ? 1 - local : 0;
    s.depthOfField = phase == 2;
    s.maskColor = phase == 3 ? vt::Color{1, 0, 0, 0.45f * (1 - local)} : vt::Color{0, 0, 0, 0};
    s.shockWaveCenter = {0.5f, 0.45f};
    s.shockWaveDistance = phase == 0 ? 0.1f + local * 0.9f : vt::PostProcessSettings::kShockWaveOff;
    static const char* names[] = {"冲击波 shock wave", "色差 chromatic aberration", "景深 depth of field", "遮罩 screen mask"};
    if (caption) caption->SetText(std::string("画廊 Gallery — ") + names[phase]);
  }
};

// Gives a controller with one clip and one state, "play", which is the name the caller must pass
// to Animator::Play. Frames without a sprite are dropped together with their durations.
std::shared_ptr<vt::AnimatorController> LoopOf(const vt::AtlasAnimation& a) {
  std::vector<vt::AnimationFrame> frames;
  for (const auto& f : a.frames)
    if (f.frame) frames.push_back({f.frame->name, f.duration});
  auto clip = std::make_shared<vt::AnimationClip>(a.name, std::move(frames), true);
  auto c = std::make_shared<vt::AnimatorController>(a.name);
  c->AddClip(clip);
  c->SetState("play", clip);
  return c;
}

// canvasPos is the middle of the text's top edge, measured from the canvas's bottom-left corner:
// the anchors sit in that corner and the pivot at the top centre, so the text hangs down from the
// point.
vt::Text* Label(vt::Scene& scene, vt::GameObject* canvas, const std::string& text, vt::Vec2 canvasPos, float size,
                float width = 420) {
  vt::GameObject* go = scene.CreateGameObject("Label", canvas);
  auto* rt = go->AddComponent<vt::RectTransform>();
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0.5f, 1});
  rt->SetAnchoredPosition(canvasPos);
  rt->SetSizeDelta({width, size * 1.6f});
  auto* t = go->AddComponent<vt::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetAlignment(vt::TextAnchor::UpperCenter);
  t->SetOutline(true, vt::Color::Hex(0x140f22), 2);
  return t;
}

}  // namespace

// Returns false with the first atlas error, before anything has been added to the scene.
bool BuildGalleryScene(vt::Scene& scene, std::string& error) {
  std::vector<std::string> errors;
  // Skipped when atlases are loaded already, as GameRuntime does unless it is told not to load
  // art.
  if (vt::SpriteLibrary::AnimationNames().empty()) vt::SpriteLibrary::LoadAll(errors);
  if (!errors.empty()) {
    error = errors.front();
    return false;
  }
  vt::GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<vt::Camera>();
  cam->SetOrthographicSize(15.0f);
  cam->backgroundColor = vt::Color::Hex(0x231a36);
  vt::GameObject* volGo = scene.CreateGameObject("Global Volume");
  volGo->SetTag("GlobalVolumeSetting");
  auto* volume = volGo->AddComponent<vt::PostProcessVolume>();
  vt::GameObject* canvas = scene.CreateGameObject("Canvas");
  canvas->AddComponent<vt::Canvas>();
  // The game's panels, for the dialog.
  UIManager* ui = scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
  UIPrefabs::BuildCanvas(scene, ui);
  ui->Init();

  const float viewH = 30, viewW = viewH * 16 / 9;
  // World to canvas for a camera at the origin: world (0, 0) becomes (960, 540) and the top edge,
  // y 15, becomes 1080. It holds only while viewH is twice the camera's orthographic size.
  auto toCanvas = [&](vt::Vec2 w) { return vt::Vec2{(w.x / viewW + 0.5f) * 1920, (w.y / viewH + 0.5f) * 1080}; };

  std::vector<std::string> names = vt::SpriteLibrary::AnimationNames();
  std::sort(names.begin(), names.end());
  // Enough columns that the effects row below the atlases stays on screen.
  const int columns = 16;
  const float cellW = viewW / columns, cellH = 3.1f;
  const float top = viewH / 2 - 2.3f;
  int i = 0;
  for (const std::string& name : names) {
    const vt::AtlasAnimation* a = vt::SpriteLibrary::FindAnimation(name);
    if (!a || a->frames.empty()) continue;
    const int col = i % columns, row = i / columns;
    // Counted only for animations that are drawn, so skipped ones leave no hole. Afterwards i is
    // rounded up to whole rows: 33 animations take three rows and the effects go into the fourth.
    ++i;
    // Cells are about 3.33 wide, so column 0 centres on x -25; row 0 has its feet at 12.7 - 3.1 +
    // 0.55 = 10.15.
    const vt::Vec2 feet{-viewW / 2 + cellW * (col + 0.5f), top - cellH * static_cast<float>(row + 1) + 0.55f};
    vt::GameObject* go = scene.CreateGameObject(name);
    go->transform().SetPosition({feet, 0});
    const bool isFx = name.rfind("fx/", 0) == 0;
    if (isFx) go->transform().SetPosition({feet.x, feet.y + 1.1f, 0});
    auto* r = go->AddComponent<vt::SpriteRenderer>(a->frames[0].frame);
    r->SetSortingLayerName("Character");
    go->AddComponent<vt::Animator>(LoopOf(*a))->Play("play");
    Label(scene, canvas, name, toCanvas({feet.x, feet.y - 0.1f}), 16, 260);
  }

  // Sprite effects: a hit flash and a dissolve on the knight, a looping particle fountain.
  const float effectsY = top - cellH * static_cast<float>((i + columns - 1) / columns + 1) + 0.55f;
  GalleryDirector* director = scene.CreateGameObject("Director")->AddComponent<GalleryDirector>();
  director->volume = volume;
  const vt::SpriteFrame* knight = vt::SpriteLibrary::Find("knight/idle/0");
  struct Demo { const char* label; float x; } demos[] = {{"受击闪光 hit flash", -6}, {"溶解 dissolve", 0}, {"粒子 particles", 6}};
  for (const Demo& d : demos) {
    vt::GameObject* go = scene.CreateGameObject(d.label);
    go->transform().SetPosition({d.x, effectsY, 0});
    Label(scene, canvas, d.label, toCanvas({d.x, effectsY - 0.1f}), 22);
    // The sign of x picks the demo, so moving one across 0 also changes what it shows.
    if (d.x < 0) director->flash = go->AddComponent<vt::SpriteRenderer>(knight);
    else if (d.x == 0) {
      director->dissolve = go->AddComponent<vt::SpriteRenderer>(knight);
      director->dissolve->SetMaterial(vt::Material::Dissolve);
    } else {
      vt::ParticleSettings p;
      p.emissionRate = 40;
      p.lifetime = {0.6f, 1.1f};
      p.startSpeed = {3, 6};
      p.angle = 90;
      p.spread = 25;
      p.gravity = {0, -6};
      p.startSize = {0.1f, 0.22f};
      p.startColor = vt::Color::Hex(0xffd27a);
      p.sprite = vt::SpriteLibrary::Find("fx/spark_particle");
      p.useUnscaledTime = true;
      go->AddComponent<vt::ParticleSystem>(p)->Play();
    }
  }
  if (director->flash) director->flash->SetColor("_HitEffectColor", vt::Color::White());
  // A dead creature's dissolve (the chick's across, the dragon's downward), twice life size.
  struct Creature { const char* label; const char* frame; float x, lift; bool vertical; } creatures[] = {
      {"小鸡溶解 chick dissolve", "chick/stun/0", -13, 0, false}, {"小龙纵向溶解 dragon dissolve", "dragon/stun/0", 13, 1.2f, true}};
  for (const Creature& c : creatures) {
    vt::GameObject* go = scene.CreateGameObject(c.label);
    go->transform().SetPosition({c.x, effectsY + c.lift, 0});  // the dragon's origin is its middle
    go->transform().SetLocalScale({2, 2, 1});
    auto* body = go->AddComponent<vt::SpriteRenderer>(vt::SpriteLibrary::Find(c.frame));
    body->SetSortingLayerName("Character");
    body->SetEnabled(false);  // only its dissolve is drawn
    director->dissolving.push_back({body, c.frame, c.vertical});
    Label(scene, canvas, c.label, toCanvas({c.x, effectsY - 0.1f}), 22);
  }

  // Only a first text: the director replaces it with the phase's name on each Update.
  director->caption = Label(scene, canvas, "画廊 Gallery", {960, 1075}, 32, 1800);
  Label(scene, canvas, "关卡 1 开始！ <color=#900021>击杀 +100</color>", {960, 1022}, 30, 1800);
  return true;
}
