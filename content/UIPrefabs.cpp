#include "content/UIPrefabs.h"

#include <map>
#include <string>

#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"
#include "game/Foundation/TypeName.h"
#include "game/UI/CombatTip.h"
#include "game/UI/CombatTipPool.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/GamePanel.h"
#include "game/UI/GameTipsPanel.h"
#include "game/UI/MaskPanel.h"
#include "game/UI/StartPanel.h"
#include "game/UI/TapTapLoginPanel.h"
#include "game/UI/TipPanel.h"
#include "game/UI/UIManager.h"

namespace UIPrefabs {
namespace {

using vt::Color;
using vt::GameObject;
using vt::Vec2;

const Color kGold = Color::Hex(0xFBD26A);
const Color kGrey = Color::Hex(0x828282);
const Color kInk = Color::Hex(0x1b1d2b);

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

// A centred framed box with a title, for the screens whose content comes later.
void TitledBox(vt::Scene& scene, GameObject* root, Vec2 size, const std::string& title) {
  GameObject* box = Element(scene, "Content", root, {0.5f, 0.5f}, {0, 0}, size);
  Image(box, "ui/panel", Color::Hex(0x2c2450, 0.95f), true);
  vt::Text* t = Label(Element(scene, "txt_title", box, {0.5f, 1}, {0, -90}, {size.x - 120, 90}), title, 60, kGold);
  t->SetOutline(true, kInk, 3);
}

// ---- The HUD ---------------------------------------------------------------------------------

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

// Press feedback of the hold-to-act buttons: they shrink a little while held.
void PressFeedback(vt::UIImage* img) {
  auto* relay = img->gameObject().AddComponent<vt::PointerRelay>();
  vt::ObjectRef<vt::RectTransform> rt(&img->rectTransform());
  relay->onPointerDown.Add([rt](const vt::PointerEventData&) { if (rt) rt->SetFeedbackScale(0.92f); });
  relay->onPointerUp.Add([rt](const vt::PointerEventData&) { if (rt) rt->SetFeedbackScale(1); });
}

GameObject* CombatTipTemplate(vt::Scene& scene) {
  GameObject* go = Element(scene, "CombatTip", nullptr, {0.5f, 0.5f}, {0, 0}, {480, 64});
  vt::Text* t = Label(go, "", 44);
  t->SetOutline(true, kInk, 3);
  t->SetWrap(false);
  go->AddComponent<CombatTip>();
  return go;
}

void BuildGamePanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  GamePanel* p = PanelRoot<GamePanel>(scene, canvas, ui);
  GameObject* root = &p->gameObject();

  // Left group: the bars, top-left.
  GameObject* left = Element(scene, "rectTrans_Left", root, {0, 1}, {40, -30}, {480, 110}, {0, 1});
  p->rectTrans_Left = left->GetComponent<vt::RectTransform>();
  const Bar hp = MakeBar(scene, "HpBar", left, {12, -28}, "ui/hp_back", "ui/hp_fill", "ui/hp_frame",
                         Color::Hex(0xd8394b), Color(1, 0.93f, 0.82f, 0.95f));
  p->img_hpValue = hp.value;
  p->img_hpEffect = hp.effect;
  p->img_heart = hp.icon;
  const Bar power = MakeBar(scene, "PowerBar", left, {12, -82}, "ui/power_back", "ui/power_fill", "ui/power_frame",
                            Color::Hex(0x3f8fd8), Color(0.9f, 0.97f, 1, 0.95f));
  p->img_powerValue = power.value;
  p->img_powerEffect = power.effect;
  p->img_power = power.icon;
  // Right group: the run's records, top-right.
  GameObject* right = Element(scene, "rectTrans_Right", root, {1, 1}, {-150, -30}, {480, 110}, {1, 1});
  p->rectTrans_Right = right->GetComponent<vt::RectTransform>();

  GameObject* menu = Element(scene, "btn_menu", root, {1, 1}, {-80, -82}, SizeOf("ui/btn_pause"));
  vt::UIImage* menuImg = Image(menu, "ui/btn_pause", Color::Hex(0x2c2450), true);
  auto* menuBtn = menu->AddComponent<vt::Button>();
  menuBtn->SetTargetGraphic(menuImg);
  menuBtn->pressedScale = 0.92f;
  p->btn_menu = menuBtn;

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
  GameObject* knob = Element(scene, "Handle", &vj->gameObject(), {0.5f, 0.5f}, {0, 0}, SizeOf("ui/joystick_knob"));
  Image(knob, "ui/joystick_knob", Color(0.85f, 0.86f, 0.9f, 0.9f));
  stick->SetHandle(knob->GetComponent<vt::RectTransform>());
  p->variableJoystick = stick;
  p->img_vj = vj;
  p->img_atk = Control(scene, "img_atk", input, {1, 0}, "ui/btn_attack", Color::Hex(0xa3202f, 0.85f));
  p->img_def = Control(scene, "img_def", input, {1, 0}, "ui/btn_shield", Color::Hex(0x24479a, 0.85f));
  p->img_dash = Control(scene, "img_dash", input, {1, 0}, "ui/btn_dash", Color::Hex(0x1d8a70, 0.85f));
  p->img_atk->rectTransform().SetAnchoredPosition({-171, 202});
  p->img_def->rectTransform().SetAnchoredPosition({-383, 195});
  p->img_dash->rectTransform().SetAnchoredPosition({-171, 415});
  for (vt::UIImage* b : {p->img_atk.Get(), p->img_def.Get(), p->img_dash.Get()}) PressFeedback(b);

  // Floating combat texts, centred on the screen.
  GameObject* tips = Stretch(scene, "m_combatTipPool", root);
  auto* pool = tips->AddComponent<CombatTipPool>();
  pool->InitPool(CombatTipTemplate);
  p->m_combatTipPool = pool;
}

// ---- Screens, dialogs and tips ---------------------------------------------------------------

void BuildStartPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  StartPanel* p = PanelRoot<StartPanel>(scene, canvas, ui);
  TitledBox(scene, &p->gameObject(), {900, 520}, "Vantorel");
}

void BuildTapTapLoginPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  TapTapLoginPanel* p = PanelRoot<TapTapLoginPanel>(scene, canvas, ui);
  Veil(scene, &p->gameObject(), 0.5f);
  TitledBox(scene, &p->gameObject(), {820, 460}, "TapTap 登录");
}

void BuildGameTipsPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  GameTipsPanel* p = PanelRoot<GameTipsPanel>(scene, canvas, ui);
  Veil(scene, &p->gameObject(), 0.55f);
  const Vec2 size{1400, 820};
  GameObject* content = Element(scene, "_content", &p->gameObject(), {0, 0.5f}, {GameTipsPanel::c_contentEndX, 0}, size);
  Image(content, "ui/panel", Color::Hex(0x2c2450, 0.95f), true);
  p->_content = content->GetComponent<vt::RectTransform>();
  vt::Text* title = Label(Element(scene, "txt_title", content, {0.5f, 1}, {0, -80}, {1000, 80}), "游戏帮助", 56, kGold);
  title->SetOutline(true, kInk, 3);
  Label(Element(scene, "txt_help", content, {0.5f, 0.5f}, {0, 30}, {1160, 460}),
        "左下摇杆: 左右移动\n"
        "攻击键: 挥剑攻击\n"
        "盾牌键: 按住举盾, 在敌人出手的瞬间举盾可以招架\n"
        "冲刺键: 冲刺躲避, 贴着攻击躲开即为完美闪避\n"
        "键盘: A/D 移动  J 攻击  K/空格 举盾  L/Shift 冲刺  Esc 暂停",
        34, Color::White(), vt::TextAnchor::MiddleLeft)
      ->SetLineSpacing(1.4f);
  p->btn_resetNoviceGuide =
      MakeButton(scene, "btn_resetNoviceGuide", content, {0.5f, 0}, {0, 100}, {380, 96}, "重置新手引导").button;
  p->btn_close = MakeButton(scene, "btn_close", content, {1, 1}, {-70, -70}, {84, 84}, "×", 48).button;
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
  main->SetBestFit(true, 24);
  p->txt_mainMsg = main;
  vt::Text* other = Label(Element(scene, "txt_otherMsg", frame, {0.5f, 0.5f}, {0, -28}, {800, 70}), "", 32, kGrey);
  other->SetBestFit(true, 20);
  p->txt_otherMsg = other;

  auto adMark = [&](const char* name, GameObject* button) {
    GameObject* mark = Element(scene, name, button, {1, 1}, {-6, -6}, {64, 36});
    vt::UIImage* img = Solid(mark, kGold, false);
    Label(Stretch(scene, "Text", mark), "广告", 22, kInk);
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
  p->btn_close = MakeButton(scene, "btn_close", frame, {1, 1}, {-62, -62}, {80, 80}, "×", 48).button;
}

void BuildMaskPanel(vt::Scene& scene, GameObject* canvas, UIManager* ui) {
  MaskPanel* p = PanelRoot<MaskPanel>(scene, canvas, ui);
  Solid(&p->gameObject(), Color::Clear(), true);  // invisible, but every touch stops here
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
  // Drawing order: the HUD at the bottom, the screens over it, then dialogs, the input mask and
  // the tips that may rise over a dialog.
  BuildGamePanel(scene, canvas, ui);
  BuildStartPanel(scene, canvas, ui);
  BuildTapTapLoginPanel(scene, canvas, ui);
  BuildGameTipsPanel(scene, canvas, ui);
  BuildDialogPanel(scene, canvas, ui);
  BuildMaskPanel(scene, canvas, ui);
  BuildTipPanel(scene, canvas, ui);
  return canvas;
}

}  // namespace UIPrefabs
