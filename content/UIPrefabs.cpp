#include "content/UIPrefabs.h"

#include <map>
#include <string>

#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"
#include "game/Foundation/TypeName.h"
#include "game/UI/CombatTip.h"
#include "game/UI/CombatTipPool.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/EndPanel.h"
#include "game/UI/BossHpBar.h"
#include "game/UI/GamePanel.h"
#include "game/UI/GameTipsPanel.h"
#include "game/UI/MaskPanel.h"
#include "game/UI/MenuPanel.h"
#include "game/UI/OtherPanel.h"
#include "game/UI/ScreenFlash.h"
#include "game/UI/SettingPanel.h"
#include "game/UI/SliderChangeValue.h"
#include "game/UI/StartPanel.h"
#include "game/UI/TapTapLoginPanel.h"
#include "game/UI/TipPanel.h"
#include "game/UI/UIManager.h"
#include "game/UI/VirtualSettingPanel.h"
#include "game/GameFlow/GameManager.h"

namespace UIPrefabs {
namespace {

using vt::Color;
using vt::GameObject;
using vt::Vec2;

const Color kGold = Color::Hex(0xFBD26A);
const Color kGrey = Color::Hex(0x828282);
const Color kInk = Color::Hex(0x1b1d2b);
const Color kParchment = Color::Hex(0xf4e9d2);
const Color kPanel = Color::Hex(0x2a2140);
// A pale rim that keeps the deep record colours (red, blue, teal) readable on dark ground.
const Color kRim = Color(0.96f, 0.91f, 0.82f, 0.8f);

// Design size and pivot (pixels from the top-left) of the atlas frames the layout relies on:
// the art is drawn one pixel a canvas unit, and the bar parts share one origin through their
// pivots.
struct FrameLayout {
  float w, h, px, py;
};
const std::map<std::string, FrameLayout>& FrameLayouts() {
  static const std::map<std::string, FrameLayout> layouts = {
      {"ui/hp_back", {424, 38, 2, 19}},        {"ui/hp_fill", {378, 22, -36, 11}},
      {"ui/hp_frame", {430, 46, 6, 23}},       {"ui/power_back", {344, 28, 2, 14}},
      {"ui/power_fill", {308, 16, -28, 8}},    {"ui/power_frame", {349, 36, 6, 18}},
      {"ui/joystick_base", {260, 260, 130, 130}}, {"ui/joystick_knob", {112, 116, 56, 58}},
      {"ui/btn_attack", {184, 187, 92, 92}},   {"ui/btn_shield", {156, 159, 78, 78}},
      {"ui/btn_dash", {144, 147, 72, 72}},     {"ui/btn_pause", {96, 97, 48, 48}},
  };
  return layouts;
}
Vec2 SizeOf(const char* frame) {
  const FrameLayout& s = FrameLayouts().at(frame);
  return {s.w, s.h};
}

const vt::SpriteFrame* Frame(const char* name) { return vt::SpriteLibrary::Find(name); }

// A part of an atlas frame (pixels from its top-left) as a frame of its own, so the bars' icons
// can move apart from their frames. Null without the art. Kept for the process's life.
const vt::SpriteFrame* SubFrame(const char* name, float x, float y, float w, float h) {
  const vt::SpriteFrame* src = Frame(name);
  if (!src || src->sizePx.x <= 0 || src->sizePx.y <= 0) return nullptr;
  static std::map<std::string, vt::SpriteFrame> cuts;
  const std::string key = std::string(name) + "#" + std::to_string(x) + "," + std::to_string(w);
  vt::SpriteFrame& f = cuts[key];
  f.name = key;
  f.page = src->page;
  const float su = src->uv.width / src->sizePx.x, sv = src->uv.height / src->sizePx.y;
  f.uv = {src->uv.x + x * su, src->uv.y + y * sv, w * su, h * sv};
  f.sizePx = {w, h};
  f.pivotPx = {w / 2, h / 2};
  f.ppu = src->ppu;
  return &f;
}

// ---- Building blocks ---------------------------------------------------------------------------

GameObject* Element(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                    Vec2 pivot = {0.5f, 0.5f}) {
  GameObject* go = scene.CreateGameObject(name, parent);
  auto* rt = go->AddComponent<vt::RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  return go;
}

GameObject* Stretch(vt::Scene& scene, const std::string& name, GameObject* parent) {
  GameObject* go = scene.CreateGameObject(name, parent);
  go->AddComponent<vt::RectTransform>()->StretchToParent();
  return go;
}

// An image of `frame`; without the art, a plain `fallback` colour (clear for decoration that
// would otherwise hide what it frames).
vt::UIImage* Image(GameObject* go, const vt::SpriteFrame* frame, Color fallback, bool catchesTouches = false) {
  auto* img = go->AddComponent<vt::UIImage>();
  img->SetSprite(frame);
  if (frame) {
    bool sliced = false;
    for (float b : frame->border) sliced = sliced || b > 0;
    if (sliced) img->SetType(vt::ImageType::Sliced);
  } else {
    img->SetColor(fallback);
  }
  img->SetRaycastTarget(catchesTouches);
  return img;
}
vt::UIImage* Image(GameObject* go, const char* frame, Color fallback, bool catchesTouches = false) {
  return Image(go, Frame(frame), fallback, catchesTouches);
}
vt::UIImage* Solid(GameObject* go, Color color, bool catchesTouches) {
  return Image(go, static_cast<const vt::SpriteFrame*>(nullptr), color, catchesTouches);
}

vt::Text* Label(GameObject* go, const std::string& text, float size, Color color = Color::White(),
                vt::TextAnchor align = vt::TextAnchor::MiddleCenter) {
  auto* t = go->AddComponent<vt::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(align);
  return t;
}

// Shows the pressed art while a finger holds its button.
class PressedArt : public vt::Component {
 public:
  PressedArt(vt::Button* button, vt::UIImage* image, const vt::SpriteFrame* normal, const vt::SpriteFrame* pressed)
      : m_button(button), m_image(image), m_normal(normal), m_pressed(pressed) {}
  void LateUpdate() override {
    vt::Button* b = m_button.Get();
    vt::UIImage* i = m_image.Get();
    if (b && i && m_pressed) i->SetSprite(b->isPressed() ? m_pressed : m_normal);
  }

 private:
  vt::ObjectRef<vt::Button> m_button;
  vt::ObjectRef<vt::UIImage> m_image;
  const vt::SpriteFrame* m_normal;
  const vt::SpriteFrame* m_pressed;
};

struct LabelledButton {
  vt::Button* button;
  vt::Text* label;
};

LabelledButton MakeButton(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                          const std::string& text, float fontSize = 36) {
  GameObject* go = Element(scene, name, parent, anchor, pos, size);
  vt::UIImage* img = Image(go, "ui/button", Color::Hex(0x8e1b2c), true);
  auto* b = go->AddComponent<vt::Button>();
  b->SetTargetGraphic(img);
  b->pressedScale = 0.96f;
  go->AddComponent<PressedArt>(b, img, Frame("ui/button"), Frame("ui/button_pressed"));
  GameObject* labelGo = Stretch(scene, "Text", go);
  vt::Text* label = Label(labelGo, text, fontSize);
  label->SetShadow(true);
  return {b, label};
}

// A full-screen panel root carrying panel component T, registered in drawing order.
template <class T>
T* PanelRoot(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  GameObject* go = Stretch(scene, TypeName<T>(), canvas);
  T* p = go->AddComponent<T>();
  if (ui) ui->m_panelList.emplace_back(p);
  return p;
}

// A dark veil over everything below: it also keeps touches from reaching the panels under it.
void Veil(vt::Scene& scene, GameObject* parent, float alpha) {
  Solid(Stretch(scene, "Veil", parent), Color(0, 0, 0, alpha), true);
}

// ---- Screen building blocks --------------------------------------------------------------------

// A text that stays legible over the moving world: dark outline, soft shadow.
vt::Text* WorldLabel(GameObject* go, const std::string& text, float size, Color color = Color::White(),
                     vt::TextAnchor align = vt::TextAnchor::MiddleCenter) {
  vt::Text* t = Label(go, text, size, color, align);
  t->SetOutline(true, kInk, 3);
  t->SetShadow(true, Color(0, 0, 0, 0.55f), {3, -4});
  return t;
}

// An icon of its native size (or `fallbackSize` without the art), centred at `pos`.
vt::UIImage* Icon(vt::Scene& scene, GameObject* parent, const char* frame, Vec2 anchor, Vec2 pos, Vec2 fallbackSize) {
  const vt::SpriteFrame* f = Frame(frame);
  GameObject* go = Element(scene, "Icon", parent, anchor, pos, f ? f->sizePx : fallbackSize);
  return Image(go, f, Color::Clear());
}

// A labelled red button with an icon before its text.
LabelledButton MakeIconButton(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos,
                              Vec2 size, const std::string& text, const char* icon, float fontSize = 40) {
  LabelledButton b = MakeButton(scene, name, parent, anchor, pos, size, text, fontSize);
  if (!icon) return b;
  const float iconX = 26 + 32;  // icon centre from the left edge
  Icon(scene, &b.button->gameObject(), icon, {0, 0.5f}, {iconX, 0}, {64, 64});
  auto* rt = b.label->gameObject().GetComponent<vt::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetAnchoredPosition({iconX / 2 + 8, 0});
  rt->SetSizeDelta({-(iconX + 16), 0});
  return b;
}

// A round button carrying an icon, with an optional caption under it.
vt::Button* MakeRoundButton(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos,
                            const char* icon, const std::string& caption = "", bool dark = false, float diameter = 112) {
  GameObject* go = Element(scene, name, parent, anchor, pos, {diameter, diameter});
  vt::UIImage* img = Image(go, dark ? "ui/btn_round_dark" : "ui/btn_round", dark ? kPanel : Color::Hex(0x8e1b2c), true);
  auto* b = go->AddComponent<vt::Button>();
  b->SetTargetGraphic(img);
  b->pressedScale = 0.92f;
  const vt::SpriteFrame* f = Frame(icon);
  const float k = diameter / 112;
  GameObject* iconGo = Element(scene, "Icon", go, {0.5f, 0.5f}, {0, 0}, f ? f->sizePx * k : Vec2{64 * k, 64 * k});
  Image(iconGo, f, Color::Clear());
  if (!caption.empty())
    WorldLabel(Element(scene, "txt_caption", go, {0.5f, 0}, {0, -26}, {220, 44}), caption, 30, kParchment);
  return b;
}

// A framed box of the game's panel art; `alpha` below 1 lets the world show through.
GameObject* Box(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                float alpha = 1.0f, Vec2 pivot = {0.5f, 0.5f}) {
  GameObject* box = Element(scene, name, parent, anchor, pos, size, pivot);
  vt::UIImage* img = Image(box, "ui/panel", Color::Hex(0x2c2450, alpha), true);
  if (img->sprite()) img->SetColor(Color(1, 1, 1, alpha));
  return box;
}

// A box heading: gold title over the gold rule.
void Heading(vt::Scene& scene, GameObject* box, const std::string& title, float y, float size = 56, float width = 520) {
  vt::Text* t = Label(Element(scene, "txt_title", box, {0.5f, 1}, {0, y}, {width + 200, size + 24}), title, size, kGold);
  t->SetOutline(true, kInk, 3);
  if (const vt::SpriteFrame* f = Frame("ui/ornament")) {
    GameObject* rule = Element(scene, "Rule", box, {0.5f, 1}, {0, y - size / 2 - 26}, {width, f->sizePx.y});
    Image(rule, f, Color::Clear());
  }
}

// A record line: a dark row with the rich text inside, left aligned.
vt::Text* RecordRow(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 pos, float width, float size = 38) {
  GameObject* row = Element(scene, name + "Row", parent, {0.5f, 1}, pos, {width, 72});
  Image(row, "ui/row", Color(0.08f, 0.06f, 0.12f, 0.55f));
  vt::Text* t = Label(Element(scene, name, row, {0.5f, 0.5f}, {0, 0}, {width - 56, 64}), "", size, kParchment,
                      vt::TextAnchor::MiddleLeft);
  t->SetOutline(true, kRim, 2);
  t->SetWrap(false);
  return t;
}

// A slider over whole steps `min`..`max` with a value label on its right (returned in `valueOut`).
vt::Slider* MakeSlider(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 pos, float width, float min,
                       float max, vt::Text** valueOut) {
  GameObject* go = Element(scene, name, parent, {0.5f, 1}, pos, {width, 30});
  Image(go, "ui/slider_track", Color(0.1f, 0.08f, 0.14f, 0.95f), true);
  auto* slider = go->AddComponent<vt::Slider>();
  GameObject* fillArea = Stretch(scene, "Fill Area", go);
  GameObject* fill = Stretch(scene, "Fill", fillArea);
  Image(fill, "ui/slider_fill", kGold);
  GameObject* handleArea = Stretch(scene, "Handle Slide Area", go);
  GameObject* handle = Element(scene, "Handle", handleArea, {0, 0.5f}, {0, 0}, {60, 60});
  vt::UIImage* knob = Image(handle, "ui/slider_handle", Color::Hex(0xfbd26a), true);
  slider->SetTargetGraphic(knob);
  slider->SetFillRect(fill->GetComponent<vt::RectTransform>());
  slider->SetHandleRect(handle->GetComponent<vt::RectTransform>());
  slider->SetRange(min, max);
  slider->SetWholeNumbers(true);
  vt::Text* value = Label(Element(scene, "txt_value", go, {1, 0.5f}, {70, 0}, {90, 50}), "", 38, kGold);
  value->SetOutline(true, kInk, 2);
  *valueOut = value;
  return slider;
}

// A slider over whole steps 0..10 with its value label on the right.
vt::Slider* MakeVolumeSlider(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 pos, float width) {
  vt::Text* value = nullptr;
  vt::Slider* slider = MakeSlider(scene, name, parent, pos, width, 0, SettingPanel::c_sliderSteps, &value);
  slider->gameObject().AddComponent<SliderChangeValue>()->Bind(slider, value);
  return slider;
}

// ---- The HUD ---------------------------------------------------------------------------------

constexpr float kBossBarWidth = 760;  // canvas units: 580..1340 of the 1920 width
constexpr float kBossBarPitch = 96;

struct Bar {
  vt::UIImage *value, *effect, *icon;
};

// A bar from its atlas parts, all placed by their pivots on one origin. The frame's round icon
// is cut off as an image of its own so that it can shake.
Bar MakeBar(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 origin, const char* back, const char* fill,
            const char* frame, Color fillColor, Color effectColor) {
  GameObject* bar = Element(scene, name, parent, {0, 1}, origin, {0, 0});
  auto part = [&](const std::string& partName, const char* frameName) {
    const FrameLayout& s = FrameLayouts().at(frameName);
    return Element(scene, partName, bar, {0.5f, 0.5f}, {0, 0}, {s.w, s.h}, {s.px / s.w, 1 - s.py / s.h});
  };
  auto filled = [](vt::UIImage* img) {
    img->SetType(vt::ImageType::Filled);
    img->SetFillMethod(vt::FillMethod::Horizontal);
    img->SetFillOrigin(vt::OriginHorizontal::Left);
    img->SetFillAmount(1);
  };
  Image(part("Back", back), back, Color(0.16f, 0.15f, 0.2f, 0.9f));
  Bar b{};
  // The effect fill is the value's art, lighter: it shows what was just lost.
  b.effect = Image(part("Effect", fill), fill, effectColor);
  if (b.effect->sprite()) b.effect->SetColor(Color(1, 0.92f, 0.8f, 0.55f));
  filled(b.effect);
  b.value = Image(part("Value", fill), fill, fillColor);
  filled(b.value);

  // Frame split at its icon: the round icon is about as wide as the frame is tall.
  const FrameLayout& f = FrameLayouts().at(frame);
  const float iconW = f.h - 2;
  GameObject* body = Element(scene, "Frame", bar, {0.5f, 0.5f}, {iconW - f.px, 0}, {f.w - iconW, f.h}, {0, 1 - f.py / f.h});
  Image(body, SubFrame(frame, iconW, 0, f.w - iconW, f.h), Color::Clear());
  GameObject* icon = Element(scene, "Icon", bar, {0.5f, 0.5f}, {iconW / 2 - f.px, f.py - f.h / 2}, {iconW, f.h});
  b.icon = Image(icon, SubFrame(frame, 0, 0, iconW, f.h), fillColor);
  return b;
}

vt::UIImage* Control(vt::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, const char* frame,
                     Color fallback) {
  GameObject* go = Element(scene, name, parent, anchor, {0, 0}, SizeOf(frame));
  return Image(go, frame, fallback, true);
}

// The stick's knob, at rest in the middle of its base.
GameObject* StickKnob(vt::Scene& scene, vt::UIImage* base) {
  GameObject* knob = Element(scene, "Handle", &base->gameObject(), {0.5f, 0.5f}, {0, 0}, SizeOf("ui/joystick_knob"));
  Image(knob, "ui/joystick_knob", Color(0.85f, 0.86f, 0.9f, 0.9f));
  return knob;
}

// The art and the fallback colours of the three buttons, shared by the HUD and the editor.
struct ControlArt {
  const char* name;
  const char* frame;
  Color fallback;
};
const ControlArt kButtonArt[] = {{"img_atk", "ui/btn_attack", Color::Hex(0xa3202f, 0.85f)},
                                 {"img_def", "ui/btn_shield", Color::Hex(0x24479a, 0.85f)},
                                 {"img_dash", "ui/btn_dash", Color::Hex(0x1d8a70, 0.85f)}};

// Press feedback of the hold-to-act buttons: they shrink a little while held.
void PressFeedback(vt::UIImage* img) {
  auto* relay = img->gameObject().AddComponent<vt::PointerRelay>();
  vt::ObjectRef<vt::RectTransform> rt(&img->rectTransform());
  relay->onPointerDown.Add([rt](const vt::PointerEventData&) { if (rt) rt->SetFeedbackScale(0.92f); });
  relay->onPointerUp.Add([rt](const vt::PointerEventData&) { if (rt) rt->SetFeedbackScale(1); });
}

GameObject* CombatTipTemplate(vt::Scene& scene) {
  GameObject* go = Element(scene, "CombatTip", nullptr, {0.5f, 0.5f}, {0, 0}, {480, 64});
  vt::Text* t = Label(go, "", 50);
  t->SetOutline(true, kRim, 3);  // each tip picks its rim from its colour when it starts
  t->SetWrap(false);
  go->AddComponent<CombatTip>();
  return go;
}

void BuildGamePanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  GamePanel* p = PanelRoot<GamePanel>(scene, canvas, ui);
  GameObject* root = &p->gameObject();

  // Left group: the bars, top-left. Both groups cover the screen so that they rest at x = 0 and
  // slide in from the sides.
  GameObject* left = Stretch(scene, "rectTrans_Left", root);
  p->rectTrans_Left = left->GetComponent<vt::RectTransform>();
  GameObject* bars = Element(scene, "Bars", left, {0, 1}, {40, -30}, {480, 110}, {0, 1});
  const Bar hp = MakeBar(scene, "HpBar", bars, {12, -28}, "ui/hp_back", "ui/hp_fill", "ui/hp_frame",
                         Color::Hex(0xd8394b), Color(1, 0.93f, 0.82f, 0.95f));
  p->img_hpValue = hp.value;
  p->img_hpEffect = hp.effect;
  p->img_heart = hp.icon;
  const Bar power = MakeBar(scene, "PowerBar", bars, {12, -82}, "ui/power_back", "ui/power_fill", "ui/power_frame",
                            Color::Hex(0x3f8fd8), Color(0.9f, 0.97f, 1, 0.95f));
  p->img_powerValue = power.value;
  p->img_powerEffect = power.effect;
  p->img_power = power.icon;

  // Right group: the run's score and kills, top-right beside the pause button; each increment
  // tip rises beside the end of its number, clear of the digits and of the pause button.
  GameObject* right = Stretch(scene, "rectTrans_Right", root);
  p->rectTrans_Right = right->GetComponent<vt::RectTransform>();
  auto counter = [&](const std::string& name, const std::string& tipName, float y, vt::ObjectRef<vt::Text>& big,
                     vt::ObjectRef<vt::Text>& tip) {
    vt::Text* t = WorldLabel(Element(scene, name, right, {1, 1}, {-250, y}, {440, 56}, {1, 0.5f}), "", 40,
                             Color::White(), vt::TextAnchor::MiddleRight);
    t->SetOutline(true, kRim, 2);  // deep blue, teal and red over the night sky
    t->SetWrap(false);
    big = t;
    // The tip's rise (from 50 below its rest to the rest) runs from half a line under the
    // number's middle to half a line over it, always to the right of the last digit.
    GameObject* tipAnchor = Element(scene, "TipAnchor", &t->gameObject(), {1, 0.5f}, {14, 25}, {100, 0}, {0, 0.5f});
    vt::Text* inc = WorldLabel(Element(scene, tipName, tipAnchor, {0, 0.5f}, {0, 0}, {100, 40}, {0, 0.5f}), "", 32,
                               Color::White(), vt::TextAnchor::MiddleLeft);
    inc->SetOutline(true, kRim, 2);
    inc->SetWrap(false);
    tip = inc;
  };
  counter("txt_score", "txt_tipScore", -100, p->txt_score, p->txt_tipScore);
  counter("txt_kill", "txt_tipKill", -196, p->txt_kill, p->txt_tipKill);

  // The phase, top centre, with its tip under it.
  vt::Text* phase = WorldLabel(Element(scene, "txt_curPhase", root, {0.5f, 1}, {0, -62}, {400, 70}), "阶段:1", 50, kGold);
  phase->SetOutline(true, Color::Hex(0x1a1426), 4);
  p->txt_curPhase = phase;
  vt::Text* phaseTip = WorldLabel(Element(scene, "txt_tipPhase", root, {0.5f, 1}, {0, -124}, {500, 56}), "", 38);
  phaseTip->SetWrap(false);
  p->txt_tipPhase = phaseTip;

  GameObject* menu = Element(scene, "btn_menu", right, {1, 1}, {-80, -82}, SizeOf("ui/btn_pause"));
  vt::UIImage* menuImg = Image(menu, "ui/btn_pause", Color::Hex(0x2c2450), true);
  auto* menuBtn = menu->AddComponent<vt::Button>();
  menuBtn->SetTargetGraphic(menuImg);
  menuBtn->pressedScale = 0.92f;
  p->btn_menu = menuBtn;

  // The bosses' bars, top centre under the phase and its tip: clear of the knight's bars (left),
  // the counters and the pause button (right) and the fighting lane below.
  GameObject* bossBars = Element(scene, "BossHpBar", root, {0.5f, 1}, {0, -150}, {kBossBarWidth, 2 * kBossBarPitch}, {0.5f, 1});
  auto* bossBar = bossBars->AddComponent<BossHpBar>();
  for (int i = 0; i < BossHpBar::c_maxBars; ++i) {
    BossHpBar::Slot& slot = bossBar->slots[static_cast<size_t>(i)];
    GameObject* one = Element(scene, "Boss" + std::to_string(i), bossBars, {0.5f, 1}, {0, -i * kBossBarPitch},
                              {kBossBarWidth, kBossBarPitch}, {0.5f, 1});
    slot.root = one;
    vt::Text* name = WorldLabel(Element(scene, "txt_bossName", one, {0.5f, 1}, {0, -22}, {600, 48}), "", 38, kGold);
    name->SetOutline(true, Color::Hex(0x1a1426), 4);
    name->SetWrap(false);
    slot.name = name;
    GameObject* frame = Element(scene, "Frame", one, {0.5f, 1}, {0, -66}, {kBossBarWidth, 34});
    Solid(frame, kInk, false);
    GameObject* back = Element(scene, "Back", frame, {0.5f, 0.5f}, {0, 0}, {kBossBarWidth - 8, 26});
    Solid(back, Color(0.16f, 0.1f, 0.14f, 0.92f), false);
    auto fill = [&](const char* n, Color c) {
      vt::UIImage* img = Solid(Stretch(scene, n, back), c, false);
      img->SetType(vt::ImageType::Filled);
      img->SetFillMethod(vt::FillMethod::Horizontal);
      img->SetFillOrigin(vt::OriginHorizontal::Left);
      img->SetFillAmount(1);
      return img;
    };
    slot.effect = fill("img_bossHpEffect", Color(1, 0.93f, 0.82f, 0.9f));
    slot.value = fill("img_bossHpValue", Color::Hex(0xc8402e));
    one->SetActive(false);
  }

  // The tutorial: one card per phase (in phase order, each named "...Guide") and the text. Each
  // card shows the knight doing the thing, the on-screen control to use lit by a ring, and a
  // line to read; the state's line sits under it. Both stay in the sky strip between the phase
  // label and the fighters' heads (health bars and raised swords included), and let every touch
  // through.
  GameObject* guide = Element(scene, "rectTrans_NoviceGuide", root, {0.5f, 1}, {0, -204}, {960, 230});
  p->rectTrans_NoviceGuide = guide->GetComponent<vt::RectTransform>();
  struct GuideCard {
    const char* name;
    const char* pose;     // a frame of the knight's own atlas
    const char* control;  // the control to press, or the bar the phase is about
    bool timing;          // the moment matters: a burst by the control
    const char* text;
  };
  const GuideCard guideCards[] = {
      {"MoveGuide", "knight/run/3", "ui/joystick_base", false, "移动: 按住摇杆左右奔跑"},
      {"HpGuide", "knight/hurt/1", "ui/hp_fill", false, "生命: 左上红条归零即失败"},
      {"AttackGuide", "knight/attack_melee_0/4", "ui/btn_attack", false, "攻击: 点攻击键挥剑砍中敌人"},
      {"PowerGuide", "knight/shield_idle/0", "ui/power_fill", false, "能量: 招架闪避来积攒, 满了回血"},
      {"HoldParryGuide", "knight/attack_melee_1/4", "ui/btn_attack", true, "弹刀: 敌人挥剑时同时挥剑相抵"},
      {"ShieldGuide", "knight/shield_idle/0", "ui/btn_shield", false, "举盾: 按住盾牌键挡下攻击"},
      {"ParryGuide", "knight/shield_bash/2", "ui/btn_shield", true, "招架: 敌人出手瞬间按下盾牌键"},
      {"DashGuide", "knight/dash/2", "ui/btn_dash", false, "冲刺: 点冲刺键快速位移"},
      {"PerfectDashGuide", "knight/dash/3", "ui/btn_dash", true, "完美闪避: 攻击临身时冲刺穿过"},
      {"TempGuide", "knight/idle/0", "ui/guide_check", false, "全部学会了! 接下来自由战斗"},
  };
  // A picture fitted into a `box`-sized square at `pos`, aspect kept.
  auto fitted = [&scene](GameObject* parent, const char* name, const char* frame, Vec2 pos, float box) {
    const vt::SpriteFrame* f = Frame(frame);
    const Vec2 px = f ? f->sizePx : Vec2{box, box};
    const float k = box / std::max(px.x, px.y);
    GameObject* go = Element(scene, name, parent, {0.5f, 0.5f}, pos, {px.x * k, px.y * k});
    return Image(go, f, Color::Clear());
  };
  for (const GuideCard& card : guideCards) {
    GameObject* go = Element(scene, card.name, guide, {0.5f, 1}, {0, -75}, {940, 150});
    Image(go, "ui/guide_card", Color::Hex(0x2c2450, 0.9f));
    // The knight's pose on a patch of light.
    fitted(go, "Glow", "ui/guide_ring", {-390, 0}, 136)->SetColor(Color(1, 1, 1, 0.45f));
    fitted(go, "Pose", card.pose, {-390, 4}, 136);
    // The control, ringed; a bar is shown whole, framed and lit.
    const bool bar = std::string(card.control).find("_fill") != std::string::npos;
    const Vec2 at{bar ? -160.0f : -236.0f, 0};
    if (bar) {
      // The bar drawn as in the corner, larger, on an oval of light.
      const std::string stem = std::string(card.control).substr(0, std::string(card.control).size() - 5);
      GameObject* halo = Element(scene, "Ring", go, {0.5f, 0.5f}, at, {300, 96});
      Image(halo, "ui/guide_ring", Color::Clear());
      GameObject* b = Element(scene, "Control", go, {0.5f, 0.5f}, at, {250, 26});
      Image(b, (stem + "_back").c_str(), Color::Clear());
      fitted(b, "Fill", card.control, {8, 0}, 224);
      fitted(b, "Frame", (stem + "_frame").c_str(), {0, 0}, 256);
    } else {
      fitted(go, "Ring", "ui/guide_ring", at, 136);
      fitted(go, "Control", card.control, at, 96);
      // The stick pushed to one side: the base's own arrows show the two ways.
      if (std::string(card.control) == "ui/joystick_base") fitted(go, "Knob", "ui/joystick_knob", {at.x + 24, 0}, 44);
      if (card.timing) fitted(go, "Moment", "ui/guide_flash", {at.x + 50, 46}, 60);
    }
    const float textLeft = bar ? -10.0f : -146.0f;
    GameObject* line = Element(scene, "Text", go, {0.5f, 0.5f}, {(textLeft + 450) / 2, 0}, {450 - textLeft, 130});
    vt::Text* t = WorldLabel(line, card.text, 36, kParchment, vt::TextAnchor::MiddleLeft);
    t->SetWrap(true);
    go->SetActive(false);
  }
  vt::Text* guideTips =
      WorldLabel(Element(scene, "txt_noviceGuideTips", guide, {0.5f, 1}, {0, -180}, {1200, 44}), "", 34, kGold);
  p->txt_noviceGuideTips = guideTips;
  guide->SetActive(false);

  // The on-screen controls; GamePanel places them from the stored layout.
  GameObject* input = Stretch(scene, "cs_input", root);
  p->cs_input = input->AddComponent<vt::CanvasGroup>();
  vt::UIImage* vj = Control(scene, "img_vj", input, {0, 0}, "ui/joystick_base", Color(0.7f, 0.7f, 0.75f, 0.6f));
  vj->rectTransform().SetAnchoredPosition({370, 190});
  auto* stick = vj->gameObject().AddComponent<vt::Joystick>();
  stick->handleRange = 90;
  stick->deadZone = 0;
  stick->mode = vt::JoystickMode::Fixed;
  stick->axes = vt::JoystickAxes::Both;
  GameObject* knob = StickKnob(scene, vj);
  stick->SetHandle(knob->GetComponent<vt::RectTransform>());
  p->variableJoystick = stick;
  p->img_vj = vj;
  vt::ObjectRef<vt::UIImage>* buttons[] = {&p->img_atk, &p->img_def, &p->img_dash};
  for (int i = 0; i < 3; ++i)
    *buttons[i] = Control(scene, kButtonArt[i].name, input, {1, 0}, kButtonArt[i].frame, kButtonArt[i].fallback);
  p->img_atk->rectTransform().SetAnchoredPosition({-171, 202});
  p->img_def->rectTransform().SetAnchoredPosition({-383, 195});
  p->img_dash->rectTransform().SetAnchoredPosition({-171, 415});
  for (vt::UIImage* b : {p->img_atk.Get(), p->img_def.Get(), p->img_dash.Get()}) PressFeedback(b);
  // The ring the tutorial lights around the control its phase teaches; it never takes a touch.
  for (vt::UIImage* c : {p->img_vj.Get(), p->img_atk.Get(), p->img_def.Get(), p->img_dash.Get()}) {
    const Vec2 size = c->rectTransform().sizeDelta() * 1.3f;
    GameObject* ring = Element(scene, "GuideRing", &c->gameObject(), {0.5f, 0.5f}, {0, 0}, size);
    Image(ring, "ui/guide_halo", Color::Clear());
    ring->SetActive(false);
  }

  // Floating combat texts, centred on the screen.
  GameObject* tips = Stretch(scene, "m_combatTipPool", root);
  auto* pool = tips->AddComponent<CombatTipPool>();
  pool->InitPool(CombatTipTemplate);
  p->m_combatTipPool = pool;
}

// ---- The title screen and login --------------------------------------------------------------

void BuildStartPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  StartPanel* p = PanelRoot<StartPanel>(scene, canvas, ui);
  GameObject* root = &p->gameObject();
  // The world shows through: the knight walks behind an open middle.

  // Title and subtitle, top centre.
  WorldLabel(Element(scene, "txt_gameName", root, {0.5f, 1}, {0, -150}, {1000, 170}), "Vantorel", 150, kGold)
      ->SetOutline(true, Color::Hex(0x1a1426), 5);
  if (const vt::SpriteFrame* f = Frame("ui/ornament"))
    Image(Element(scene, "Rule", root, {0.5f, 1}, {0, -250}, {620, f->sizePx.y}), f, Color::Clear());
  WorldLabel(Element(scene, "txt_subtitle", root, {0.5f, 1}, {0, -300}, {1000, 60}), "以盾为誓 · 以剑守光", 40, kParchment);

  // Left: the records in a framed column.
  GameObject* left = Element(scene, "rectTrans_Left", root, {0, 0.5f}, {0, 0}, {623.12f, 1080}, {0, 0.5f});
  p->rectTrans_Left = left->GetComponent<vt::RectTransform>();
  GameObject* records = Box(scene, "Records", left, {0, 0.5f}, {70, -20}, {500, 470}, 0.88f, {0, 0.5f});
  Heading(scene, records, "个人记录", -62, 46, 380);
  p->txt_phase = RecordRow(scene, "txt_phase", records, {0, -160}, 420);
  p->txt_score = RecordRow(scene, "txt_score", records, {0, -240}, 420);
  p->txt_kill = RecordRow(scene, "txt_kill", records, {0, -320}, 420);
  p->txt_time = RecordRow(scene, "txt_time", records, {0, -400}, 420);

  // Right: the ways into the game.
  GameObject* right = Element(scene, "rectTrans_Right", root, {1, 0.5f}, {StartPanel::c_rightEndX, 0}, {623.12f, 1080},
                              {0, 0.5f});
  p->rectTrans_Right = right->GetComponent<vt::RectTransform>();
  const float cx = 623.12f / 2 - 10;
  p->btn_startGame = MakeIconButton(scene, "btn_startGame", right, {0, 0.5f}, {cx, 170}, {460, 128}, "开始游戏",
                                    "ui/icon_play", 52)
                         .button;
  p->btn_gameSetting =
      MakeIconButton(scene, "btn_gameSetting", right, {0, 0.5f}, {cx, 40}, {400, 100}, "游戏设置", "ui/icon_settings").button;
  p->btn_tips = MakeIconButton(scene, "btn_tips", right, {0, 0.5f}, {cx, -70}, {400, 100}, "游戏帮助", "ui/icon_help").button;
  p->btn_thankNames =
      MakeIconButton(scene, "btn_thankNames", right, {0, 0.5f}, {cx, -180}, {400, 100}, "制作名单", "ui/icon_credits").button;
  // Hidden by the panel; it takes the last place in the column if it is ever shown.
  p->btn_quit = MakeIconButton(scene, "btn_quit", right, {0, 0.5f}, {cx, -290}, {400, 100}, "退出游戏", "ui/icon_close").button;
  p->btn_review = MakeRoundButton(scene, "btn_review", right, {0, 0.5f}, {cx - 90, -320}, "ui/icon_review", "评价", true, 100);
  p->btn_up = MakeRoundButton(scene, "btn_up", right, {0, 0.5f}, {cx + 90, -320}, "ui/icon_support", "支持作者", true, 100);

  WorldLabel(Element(scene, "txt_studio", root, {0.5f, 0}, {0, 36}, {900, 44}), "© 2026 Vantorel 工作室", 28,
             Color::Hex(0xb9b0c8));
}

void BuildTapTapLoginPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  TapTapLoginPanel* p = PanelRoot<TapTapLoginPanel>(scene, canvas, ui);
  GameObject* root = &p->gameObject();
  Veil(scene, root, 0.45f);
  WorldLabel(Element(scene, "txt_gameName", root, {0.5f, 1}, {0, -150}, {1000, 170}), "Vantorel", 150, kGold)
      ->SetOutline(true, Color::Hex(0x1a1426), 5);
  GameObject* box = Box(scene, "Content", root, {0.5f, 0.5f}, {0, -90}, {820, 480});
  Heading(scene, box, "账号登录", -70, 50, 420);
  Label(Element(scene, "txt_info", box, {0.5f, 0.5f}, {0, 30}, {680, 110}), "登录 TapTap 账号后即可开始游戏\n记录与设置保存在本机", 34,
        kParchment)
      ->SetLineSpacing(1.3f);
  p->btn_login = MakeButton(scene, "btn_login", box, {0.5f, 0}, {0, 100}, {440, 112}, "TapTap 登录", 44).button;
}

// ---- Pause menu, settings, credits -----------------------------------------------------------

void BuildMenuPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  MenuPanel* p = PanelRoot<MenuPanel>(scene, canvas, ui);
  GameObject* root = &p->gameObject();
  Veil(scene, root, 0.5f);
  WorldLabel(Element(scene, "txt_paused", root, {0, 0.5f}, {520, 40}, {800, 140}), "游戏暂停", 110, kGold)
      ->SetOutline(true, Color::Hex(0x1a1426), 5);
  WorldLabel(Element(scene, "txt_hint", root, {0, 0.5f}, {520, -60}, {800, 50}), "时间已停止，整理好呼吸再出发", 34, kParchment);

  GameObject* group = Box(scene, "rectTrans_MoveGroup", root, {1, 0.5f}, {MenuPanel::c_moveEndX, 0}, {560, 820});
  p->rectTrans_MoveGroup = group->GetComponent<vt::RectTransform>();
  Heading(scene, group, "菜单", -70, 56, 400);
  const Vec2 size{420, 100};
  p->btn_close = MakeIconButton(scene, "btn_close", group, {0.5f, 1}, {0, -200}, size, "继续游戏", "ui/icon_play").button;
  p->btn_restartGame =
      MakeIconButton(scene, "btn_restartGame", group, {0.5f, 1}, {0, -320}, size, "重新开始", "ui/icon_restart").button;
  p->btn_gameSetting =
      MakeIconButton(scene, "btn_gameSetting", group, {0.5f, 1}, {0, -440}, size, "游戏设置", "ui/icon_settings").button;
  p->btn_tips = MakeIconButton(scene, "btn_tips", group, {0.5f, 1}, {0, -560}, size, "游戏帮助", "ui/icon_help").button;
  p->btn_back = MakeIconButton(scene, "btn_back", group, {0.5f, 1}, {0, -680}, size, "返回标题", "ui/icon_home").button;
}

void BuildSettingPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  SettingPanel* p = PanelRoot<SettingPanel>(scene, canvas, ui);
  GameObject* root = &p->gameObject();
  Veil(scene, root, 0.55f);
  GameObject* box = Box(scene, "Content", root, {0.5f, 0.5f}, {0, 0}, {1240, 1000});
  Heading(scene, box, "游戏设置", -72, 56, 460);
  p->btn_close = MakeRoundButton(scene, "btn_close", box, {1, 1}, {-74, -74}, "ui/icon_close", "", false, 96);

  auto rowLabel = [&](const std::string& name, float y, const std::string& text) {
    Label(Element(scene, name, box, {0, 1}, {300, y}, {300, 60}), text, 40, kParchment, vt::TextAnchor::MiddleRight)
        ->SetShadow(true, Color(0, 0, 0, 0.6f), {2, -2});
  };
  // Labels end 450 units in; the controls start 40 units after them.
  const float sliderX = 150, sliderW = 560;
  rowLabel("txt_globalMusic", -185, "总音量");
  p->sld_globalMusic = MakeVolumeSlider(scene, "sld_globalMusic", box, {sliderX, -185}, sliderW);
  rowLabel("txt_bgMusic", -270, "背景音乐");
  p->sld_bgMusic = MakeVolumeSlider(scene, "sld_bgMusic", box, {sliderX, -270}, sliderW);
  rowLabel("txt_soundMusic", -355, "音效");
  p->sld_soundMusic = MakeVolumeSlider(scene, "sld_soundMusic", box, {sliderX, -355}, sliderW);
  rowLabel("txt_cameraShake", -440, "镜头震动");
  p->sld_cameraShake = MakeVolumeSlider(scene, "sld_cameraShake", box, {sliderX, -440}, sliderW);

  auto toggleRow = [&](const std::string& buttonName, const std::string& labelName, float y, const std::string& text,
                       vt::ObjectRef<vt::Text>& out) {
    rowLabel(labelName, y, text);
    LabelledButton b = MakeButton(scene, buttonName, box, {0.5f, 1}, {-10, y}, {240, 88}, SettingPanel::c_onStr, 40);
    out = b.label;
    return b.button;
  };
  p->btn_enemyHpUI = toggleRow("btn_enemyHpUI", "txt_enemyHp", -540, "敌人血条", p->txt_enemyHpUI);
  p->btn_vibrationUI = toggleRow("btn_vibrationUI", "txt_vibration", -635, "震动反馈", p->txt_vibrationUI);
  p->btn_reducedFlash = toggleRow("btn_reducedFlash", "txt_reducedFlashLabel", -730, "减弱闪光", p->txt_reducedFlash);

  const Vec2 size{330, 100};
  p->btn_resetMusic =
      MakeIconButton(scene, "btn_resetMusic", box, {0.5f, 0}, {-370, 110}, size, "重置音量", "ui/icon_sound", 38).button;
  p->btn_uiSetting =
      MakeIconButton(scene, "btn_uiSetting", box, {0.5f, 0}, {0, 110}, size, "按键布局", "ui/icon_controls", 38).button;
  p->btn_quit = MakeIconButton(scene, "btn_quit", box, {0.5f, 0}, {370, 110}, size, "返回", "ui/icon_home", 38).button;
}

void BuildOtherPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  OtherPanel* p = PanelRoot<OtherPanel>(scene, canvas, ui);
  GameObject* root = &p->gameObject();
  Veil(scene, root, 0.6f);
  GameObject* info = Box(scene, "rectTrans_Info", root, {0.5f, 1}, {0, OtherPanel::c_infoEndY}, {1120, 560});
  p->rectTrans_Info = info->GetComponent<vt::RectTransform>();
  Heading(scene, info, "制作名单", -70, 56, 460);
  struct Credit {
    const char* role;
    const char* who;
  } credits[] = {{"出品", "Vantorel 工作室"},        {"游戏设计", "Vantorel 设计组"}, {"程序", "Vantorel 开发组"},
                 {"美术与动画", "Vantorel 美术组"},   {"音乐与音效", "Vantorel 音频组"}, {"中文字体", "文泉驿微米黑"}};
  float y = -180;
  for (const Credit& c : credits) {
    Label(Element(scene, "txt_role", info, {0.5f, 1}, {-200, y}, {360, 56}), c.role, 36, kGold, vt::TextAnchor::MiddleRight);
    Label(Element(scene, "txt_name", info, {0.5f, 1}, {230, y}, {440, 56}), c.who, 36, kParchment,
          vt::TextAnchor::MiddleLeft);
    y -= 62;
  }

  GameObject* other = Element(scene, "rectTrans_Other", root, {0.5f, 0}, {0, OtherPanel::c_otherEndY}, {1000, 230},
                              {0.5f, 0});
  p->rectTrans_Other = other->GetComponent<vt::RectTransform>();
  WorldLabel(Element(scene, "txt_thanks", other, {0.5f, 1}, {0, -30}, {1000, 56}), "感谢每一位守住微光的骑士！", 40, kParchment);
  p->btn_close = MakeIconButton(scene, "btn_close", other, {0.5f, 0}, {0, 60}, {360, 100}, "返回", "ui/icon_home").button;
}

// ---- The layout editor of the on-screen controls -----------------------------------------------

// A gold rim of `thickness` just inside the element's edges.
void Rim(vt::Scene& scene, GameObject* go, Color color, float thickness) {
  struct Edge {
    const char* name;
    Vec2 min, max, pivot, size;
  } edges[] = {{"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, thickness}},
               {"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, thickness}},
               {"Left", {0, 0}, {0, 1}, {0, 0.5f}, {thickness, 0}},
               {"Right", {1, 0}, {1, 1}, {1, 0.5f}, {thickness, 0}}};
  for (const Edge& e : edges) {
    GameObject* strip = scene.CreateGameObject(e.name, go);
    auto* rt = strip->AddComponent<vt::RectTransform>();
    rt->SetAnchors(e.min, e.max);
    rt->SetPivot(e.pivot);
    rt->SetSizeDelta(e.size);
    Solid(strip, color, false);
  }
}

void BuildVirtualSettingPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  VirtualSettingPanel* p = PanelRoot<VirtualSettingPanel>(scene, canvas, ui);
  GameObject* root = &p->gameObject();
  p->m_canvas = canvas->GetComponent<vt::Canvas>();
  // A backdrop of its own: the page it opened over must not read through (even a light veil
  // lets white text show), only the controls count.
  Solid(Stretch(scene, "Backdrop", root), Color::Hex(0x141120), true);
  // The HUD's fixed parts, faint and where the HUD has them, so the controls can be set clear of
  // the bars and the pause button.
  GameObject* ghost = Stretch(scene, "HudGhost", root);
  ghost->AddComponent<vt::CanvasGroup>()->SetAlpha(0.35f);
  GameObject* bars = Element(scene, "Bars", ghost, {0, 1}, {40, -30}, {480, 110}, {0, 1});
  MakeBar(scene, "HpBar", bars, {12, -28}, "ui/hp_back", "ui/hp_fill", "ui/hp_frame", Color::Hex(0xd8394b),
          Color(1, 0.93f, 0.82f, 0.95f));
  MakeBar(scene, "PowerBar", bars, {12, -82}, "ui/power_back", "ui/power_fill", "ui/power_frame", Color::Hex(0x3f8fd8),
          Color(0.9f, 0.97f, 1, 0.95f));
  Image(Element(scene, "Pause", ghost, {1, 1}, {-80, -82}, SizeOf("ui/btn_pause")), "ui/btn_pause", Color::Hex(0x2c2450));

  // The tools, top centre between the bars and the pause button, clear of where thumbs rest.
  GameObject* box = Box(scene, "Toolbar", root, {0.5f, 1}, {40, -200}, {920, 330});
  Heading(scene, box, "按键布局", -58, 48, 400);
  Label(Element(scene, "txt_scaleLabel", box, {0, 1}, {190, -168}, {220, 60}), "按键大小", 38, kParchment,
        vt::TextAnchor::MiddleRight)
      ->SetShadow(true, Color(0, 0, 0, 0.6f), {2, -2});
  vt::Text* value = nullptr;
  p->sld_scale = MakeSlider(scene, "sld_scale", box, {90, -168}, 420,
                            GameManager::c_minVirtualUIScale * VirtualSettingPanel::c_reflectScale,
                            GameManager::c_maxVirtualUIScale * VirtualSettingPanel::c_reflectScale, &value);
  p->txt_scale = value;
  const Vec2 size{268, 92};
  p->btn_resetOne =
      MakeIconButton(scene, "btn_resetOne", box, {0.5f, 0}, {-290, 78}, size, "复位选中", "ui/icon_restart", 34).button;
  p->btn_reset = MakeIconButton(scene, "btn_reset", box, {0.5f, 0}, {0, 78}, size, "全部复位", "ui/icon_controls", 34).button;
  p->btn_save = MakeIconButton(scene, "btn_save", box, {0.5f, 0}, {290, 78}, size, "保存", "ui/icon_play", 34).button;
  p->btn_close = MakeRoundButton(scene, "btn_close", box, {1, 1}, {-70, -70}, "ui/icon_close", "", false, 88);
  WorldLabel(Element(scene, "txt_hint", root, {0.5f, 1}, {40, -410}, {1200, 50}), "拖动按键到顺手的位置, 点选后可单独复位",
             34, kParchment);

  // The area the previews move in: the whole screen, as the HUD's controls are pinned to its
  // corners; its rim shows the edge they stop at. The previews come after the tools so that one
  // dragged under them can always be picked up again.
  GameObject* area = Stretch(scene, "m_container", root);
  p->m_container = area->GetComponent<vt::RectTransform>();
  Rim(scene, area, Color(0.98f, 0.82f, 0.42f, 0.55f), 6);
  vt::UIImage* vj = Control(scene, "img_vj", area, {0, 0}, "ui/joystick_base", Color(0.7f, 0.7f, 0.75f, 0.6f));
  StickKnob(scene, vj);
  p->img_vj = vj;
  vt::ObjectRef<vt::UIImage>* buttons[] = {&p->img_atk, &p->img_def, &p->img_dash};
  for (int i = 0; i < 3; ++i)
    *buttons[i] = Control(scene, kButtonArt[i].name, area, {1, 0}, kButtonArt[i].frame, kButtonArt[i].fallback);
  // The ring around the preview touched last, which 复位选中 puts back.
  GameObject* mark = Element(scene, "rectTrans_pickMark", area, {0, 0}, {0, 0}, {100, 100});
  Rim(scene, mark, kGold, 5);
  mark->SetActive(false);
  p->rectTrans_pickMark = mark->GetComponent<vt::RectTransform>();
}

// ---- The end of a run ------------------------------------------------------------------------

void BuildEndPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  EndPanel* p = PanelRoot<EndPanel>(scene, canvas, ui);
  GameObject* root = &p->gameObject();
  Veil(scene, root, 0.6f);
  WorldLabel(Element(scene, "txt_title", root, {0.5f, 1}, {0, -120}, {1000, 130}), "微光熄灭", 100, kGold)
      ->SetOutline(true, Color::Hex(0x1a1426), 5);
  if (const vt::SpriteFrame* f = Frame("ui/ornament"))
    Image(Element(scene, "Rule", root, {0.5f, 1}, {0, -205}, {620, f->sizePx.y}), f, Color::Clear());

  const Vec2 boxSize{620, 520};
  // Both groups sit on the centre line; their boxes are set apart inside them.
  GameObject* left = Element(scene, "rectTrans_Left", root, {0.5f, 0.5f}, {EndPanel::c_leftEndX, 0}, {0, 0});
  p->rectTrans_Left = left->GetComponent<vt::RectTransform>();
  GameObject* run = Box(scene, "ThisRun", left, {0.5f, 0.5f}, {-430, 10}, boxSize, 0.95f);
  Heading(scene, run, "本局战绩", -62, 46, 380);
  auto runRow = [&](const std::string& name, float y, vt::ObjectRef<vt::Text>& text, vt::ObjectRef<vt::Text>& mark,
                    const std::string& markName) {
    text = RecordRow(scene, name, run, {0, y}, 540);
    vt::Text* m = Label(Element(scene, markName, run, {0.5f, 1}, {205, y}, {130, 50}), "新纪录!", 30, kGold);
    m->SetOutline(true, Color::Hex(0x7a1228), 3);
    mark = m;
  };
  runRow("txt_phase", -160, p->txt_phase, p->txt_phaseNew, "txt_phaseNew");
  runRow("txt_kill", -245, p->txt_kill, p->txt_killNew, "txt_killNew");
  runRow("txt_score", -330, p->txt_score, p->txt_scoreNew, "txt_scoreNew");
  runRow("txt_time", -415, p->txt_time, p->txt_timeNew, "txt_timeNew");

  GameObject* right = Element(scene, "rectTrans_Right", root, {0.5f, 0.5f}, {EndPanel::c_rightEndX, 0}, {0, 0});
  p->rectTrans_Right = right->GetComponent<vt::RectTransform>();
  GameObject* best = Box(scene, "Best", right, {0.5f, 0.5f}, {300, 10}, boxSize, 0.95f);
  Heading(scene, best, "历史最佳", -62, 46, 380);
  p->txt_phaseBest = RecordRow(scene, "txt_phaseBest", best, {0, -160}, 540);
  p->txt_killBest = RecordRow(scene, "txt_killBest", best, {0, -245}, 540);
  p->txt_scoreBest = RecordRow(scene, "txt_scoreBest", best, {0, -330}, 540);
  p->txt_timeBest = RecordRow(scene, "txt_timeBest", best, {0, -415}, 540);

  p->btn_restart =
      MakeIconButton(scene, "btn_restart", root, {0.5f, 0}, {-230, 120}, {400, 110}, "再来一局", "ui/icon_restart", 44).button;
  p->btn_startMenu =
      MakeIconButton(scene, "btn_startMenu", root, {0.5f, 0}, {230, 120}, {400, 110}, "返回标题", "ui/icon_home", 44).button;
}

// ---- Help page, dialogs, mask and tips -------------------------------------------------------

void BuildGameTipsPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  GameTipsPanel* p = PanelRoot<GameTipsPanel>(scene, canvas, ui);
  Veil(scene, &p->gameObject(), 0.55f);
  const Vec2 size{1400, 820};
  GameObject* content = Element(scene, "_content", &p->gameObject(), {0, 0.5f}, {GameTipsPanel::c_contentEndX, 0}, size);
  Image(content, "ui/panel", Color::Hex(0x2c2450, 0.95f), true);
  p->_content = content->GetComponent<vt::RectTransform>();
  vt::Text* title = Label(Element(scene, "txt_title", content, {0.5f, 1}, {0, -80}, {1000, 80}), "游戏帮助", 56, kGold);
  title->SetOutline(true, kInk, 3);

  // One slide an action: a picture of it on the stage, built from the knight's and the enemies'
  // own frames, the control that does it, its name and how.
  struct Pose {
    const char* frame;
    float x;            // feet on the stage's ground line, from its left edge
    bool faceLeft;      // the art faces right
    float y = 0;        // above the ground line
    float scale = 1;
  };
  struct Slide {
    const char* name;
    const char* title;
    const char* text;
    const char* control;  // the on-screen control's own picture
    std::vector<Pose> poses;
  };
  const Slide slides[] = {
      {"slide_move", "移动", "推动左下的摇杆, 骑士左右跑动。\n键盘: A / D 或 方向键", "ui/joystick_base",
       {{"fx/dust_puff/3", 200, true, 0, 0.8f}, {"knight/run/3", 300, false}}},
      {"slide_attack", "攻击", "点攻击键挥剑; 连续点击打出四段连击, 最后一击能把敌人击飞。\n键盘: J", "ui/btn_attack",
       {{"knight/attack_melee_1/4", 230, false}, {"skeleton/hurt/2", 390, true}, {"fx/hit_spark/2", 330, false, 90, 0.9f}}},
      {"slide_shield", "举盾", "按住盾牌键举盾, 正面的攻击被挡下, 只受很少的伤害。\n键盘: K / 空格", "ui/btn_shield",
       {{"knight/shield_idle/0", 240, false}, {"skeleton/attack_melee_0/12", 380, true}, {"fx/block_spark/2", 295, false, 95, 0.9f}}},
      {"slide_parry", "招架", "在敌人出手的一瞬间举盾即为招架: 敌人被震开, 破绽大开。\n看准敌人蓄力的动作!", "ui/btn_shield",
       {{"knight/shield_up/3", 240, false}, {"skeleton/stun/3", 400, true}, {"fx/parry_flash/3", 300, false, 100, 1.1f}}},
      {"slide_dash", "冲刺", "点冲刺键冲刺躲避; 贴着敌人的攻击冲过去即为完美闪避。\n键盘: L / Shift", "ui/btn_dash",
       {{"fx/dust_puff/2", 180, true, 0, 0.8f}, {"wolf/run/4", 450, true}, {"knight/dash/2", 290, false}}},
  };
  for (const Slide& sl : slides) {
    GameObject* slide = Element(scene, sl.name, content, {0.5f, 0.5f}, {0, 10}, {1260, 420});
    GameObject* stage = Element(scene, "img_stage", slide, {0, 0.5f}, {330, 0}, {600, 340});
    Image(stage, "ui/help_stage", Color::Hex(0x1d1730));
    for (const Pose& pose : sl.poses) {
      const vt::SpriteFrame* f = Frame(pose.frame);
      if (!f) continue;
      // Frames are drawn at 64 pixels a world unit on the field; the stage shows them at that size.
      const Vec2 poseSize = f->WorldSize() * 64.0f * pose.scale;
      const Vec2 pivot{f->pivotPx.x / f->sizePx.x, 1 - f->pivotPx.y / f->sizePx.y};
      GameObject* go = Element(scene, "img_pose", stage, {0, 0}, {pose.x, 78 + pose.y}, poseSize, pivot);
      Image(go, f, Color(0, 0, 0, 0));
      if (pose.faceLeft) go->GetComponent<vt::RectTransform>()->SetLocalScale({-1, 1});
    }
    GameObject* control = Element(scene, "img_control", stage, {1, 1}, {-62, -62}, {92, 92});
    Image(control, sl.control, kGold);
    vt::Text* name = Label(Element(scene, "txt_action", slide, {1, 0.5f}, {-300, 120}, {560, 80}), sl.title, 56, kGold);
    name->SetOutline(true, kInk, 3);
    vt::Text* how = Label(Element(scene, "txt_how", slide, {1, 0.5f}, {-300, -40}, {560, 220}), sl.text, 34, kParchment,
                          vt::TextAnchor::UpperLeft);
    how->SetLineSpacing(1.3f);
    p->slides.push_back(slide);
  }
  p->btn_prevSlide = MakeRoundButton(scene, "btn_prevSlide", content, {0, 0.5f}, {-10, 10}, "ui/icon_play", "", true, 96);
  p->btn_prevSlide->gameObject().GetComponent<vt::RectTransform>()->SetLocalScale({-1, 1});
  p->btn_nextSlide = MakeRoundButton(scene, "btn_nextSlide", content, {1, 0.5f}, {10, 10}, "ui/icon_play", "", true, 96);
  vt::Text* pageText = Label(Element(scene, "txt_page", content, {0.5f, 0}, {0, 200}, {300, 50}), "1 / 5", 34, kGold);
  pageText->SetOutline(true, kInk, 2);
  p->txt_page = pageText;
  p->btn_resetNoviceGuide =
      MakeButton(scene, "btn_resetNoviceGuide", content, {0.5f, 0}, {0, 100}, {380, 96}, "重置新手引导").button;
  p->btn_close = MakeRoundButton(scene, "btn_close", content, {1, 1}, {-70, -70}, "ui/icon_close", "", false, 88);
}

void BuildDialogPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  DialogPanel* p = PanelRoot<DialogPanel>(scene, canvas, ui);
  Veil(scene, &p->gameObject(), 0.55f);
  GameObject* frame = Element(scene, "Frame", &p->gameObject(), {0.5f, 0.5f}, {0, 0}, {940, 580});
  Image(frame, "ui/dialog_frame", Color::Hex(0x2e2836, 0.97f), true);

  vt::Text* title = Label(Element(scene, "txt_menuTitle", frame, {0.5f, 1}, {0, -72}, {700, 76}), "", 48, kGold);
  title->SetOutline(true, kInk, 3);
  p->txt_menuTitle = title;
  vt::Text* main = Label(Element(scene, "txt_mainMsg", frame, {0.5f, 0.5f}, {0, 70}, {800, 110}), "", 42);
  main->SetBestFit(true, 28);
  p->txt_mainMsg = main;
  vt::Text* other = Label(Element(scene, "txt_otherMsg", frame, {0.5f, 0.5f}, {0, -28}, {800, 70}), "", 32, kGrey);
  other->SetBestFit(true, 28);
  p->txt_otherMsg = other;

  auto adMark = [&](const char* name, GameObject* button) {
    GameObject* mark = Element(scene, name, button, {1, 1}, {-8, -4}, {80, 42});
    vt::UIImage* img = Solid(mark, kGold, false);
    Label(Stretch(scene, "Text", mark), "广告", 28, kInk);
    return img;
  };
  const Vec2 buttonSize{300, 100};
  LabelledButton sureDouble = MakeButton(scene, "btn_sure_double", frame, {0.5f, 0}, {-180, 110}, buttonSize, "");
  LabelledButton cancelDouble = MakeButton(scene, "btn_cancel_double", frame, {0.5f, 0}, {180, 110}, buttonSize, "");
  LabelledButton sureOne = MakeButton(scene, "btn_sure_one", frame, {0.5f, 0}, {0, 110}, buttonSize, "");
  p->btn_sure_double = sureDouble.button;
  p->txt_sure_double = sureDouble.label;
  p->img_ad_double = adMark("img_ad_double", &sureDouble.button->gameObject());
  p->btn_cancel_double = cancelDouble.button;
  p->txt_cancel_double = cancelDouble.label;
  p->btn_sure_one = sureOne.button;
  p->txt_sure_one = sureOne.label;
  p->img_ad_one = adMark("img_ad_one", &sureOne.button->gameObject());
  p->btn_close = MakeRoundButton(scene, "btn_close", frame, {1, 1}, {-62, -62}, "ui/icon_close", "", false, 84);
}

void BuildMaskPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  MaskPanel* p = PanelRoot<MaskPanel>(scene, canvas, ui);
  // Every touch stops here while the video is fetched; a dim veil and a word say why.
  Solid(&p->gameObject(), Color(0, 0, 0, 0.45f), true);
  vt::Text* wait = Label(Element(scene, "txt_wait", &p->gameObject(), {0.5f, 0.5f}, {0, 0}, {600, 80}), "请稍候…", 44, kGold);
  wait->SetOutline(true, kInk, 3);
}

void BuildTipPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  TipPanel* p = PanelRoot<TipPanel>(scene, canvas, ui);
  vt::Text* msg = Label(Element(scene, "txt_msg", &p->gameObject(), {0.5f, 0.5f}, {0, 0}, {720, 70}), "", 40, kGold);
  msg->SetOutline(true, kInk, 3);
  msg->SetWrap(false);
  p->txt_msg = msg;
}

}  // namespace

vt::GameObject* BuildCanvas(vt::Scene& scene, UIManager* ui) {
  GameObject* canvas = scene.CreateGameObject("Canvas");
  canvas->AddComponent<vt::Canvas>();
  // Drawing order: the HUD at the bottom, the screens over it (settings and help open over the
  // pause menu, the layout editor over the settings), then dialogs, the input mask and the tips
  // that may rise over a dialog.
  BuildGamePanel(scene, canvas, ui);
  BuildStartPanel(scene, canvas, ui);
  BuildTapTapLoginPanel(scene, canvas, ui);
  BuildMenuPanel(scene, canvas, ui);
  BuildSettingPanel(scene, canvas, ui);
  BuildOtherPanel(scene, canvas, ui);
  BuildGameTipsPanel(scene, canvas, ui);
  BuildVirtualSettingPanel(scene, canvas, ui);
  BuildEndPanel(scene, canvas, ui);
  BuildDialogPanel(scene, canvas, ui);
  BuildMaskPanel(scene, canvas, ui);
  BuildTipPanel(scene, canvas, ui);
  // The start flash's veil over every panel, on a canvas of its own; touches pass through.
  GameObject* flashCanvas = scene.CreateGameObject("FlashCanvas");
  flashCanvas->AddComponent<vt::Canvas>()->SetSortingOrder(900);
  auto* flash = flashCanvas->AddComponent<ScreenFlash>();
  flash->SetVeil(Solid(Stretch(scene, "img_startFlash", flashCanvas), ScreenFlash::c_color, false));
  return canvas;
}

}  // namespace UIPrefabs
