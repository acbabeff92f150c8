/*
 * Covers the camera's view with a plain coloured sprite and fades its alpha to zero. Awake
 * prepares the renderer and waits for the camera's init event; Init then hooks the player's mask
 * and revive events and hides the object. ShowMask picks the colour, starts the fade and activates
 * the object. The end of the fade and a revive both go through SetActive(false), which also gives
 * the Light layer back to the camera.
 */
#include "game/Effects/MaskEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Image.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Character/CharacterBase.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/CameraMgr.h"
#include "game/Systems/ComfortSettings.h"

namespace {
constexpr float kFramePx = 4;       // the white frame's size; one world unit is kFramePx pixels
constexpr float kViewMargin = 1.4f;  // wider than the view: a shake never shows its edge

// Function-local statics build the picture once, on first use. The frame points at the image, so
// the image has to be static too and not a temporary.
const vt::SpriteFrame* WhiteFrame() {
  static vt::Image image = [] {
    vt::Image img;
    img.name = "mask/white";
    img.Resize(static_cast<int>(kFramePx), static_cast<int>(kFramePx));
    for (auto& b : img.rgba) b = 255;
    return img;
  }();
  static vt::SpriteFrame frame = [] {
    vt::SpriteFrame f;
    f.name = "mask/white";
    f.page = &image;
    f.uv = {0, 0, 1, 1};
    f.sizePx = {kFramePx, kFramePx};
    f.pivotPx = {kFramePx / 2, kFramePx / 2};
    // 4 pixels at 4 pixels per unit make the sprite one world unit wide, so the scale set in
    // FollowCamera is directly its size in world units.
    f.ppu = kFramePx;
    return f;
  }();
  return &frame;
}
}  // namespace

void MaskEffect::Apply() {
  if (m_render) m_render->SetColor(m_color);
}

void MaskEffect::FollowCamera() {
  vt::Camera* cam = vt::Camera::main();
  if (!cam) return;
  const vt::Rect v = cam->WorldView();
  const vt::Vec2 c = v.center();
  transform().SetPosition({c.x, c.y, 0});
  // A view 16 units wide gives a scale of 22.4, which leaves 3.2 units spare on either side.
  transform().SetLocalScale({v.width * kViewMargin, v.height * kViewMargin, 1});
}

void MaskEffect::Awake() {
  m_render = gameObject().GetComponent<vt::SpriteRenderer>();
  if (!m_render) m_render = gameObject().AddComponent<vt::SpriteRenderer>(WhiteFrame());
  m_render->SetSortingLayerName(c_sortingLayer);
  m_render->SetSortingOrder(c_sortingOrder);
  Apply();
  if (CameraMgr* cm = CameraMgr::Instance()) m_cameraInitSub = cm->OnCameraInit.Subscribe([this] { Init(); });
}

void MaskEffect::Init() {
  m_lightLayer = vt::Layers::NameToLayer("Light");
  vt::GameObject* player = scene().FindWithTag("Player");
  if (!player) return;
  auto* c = player->GetComponent<CharacterBase>();
  if (!c) return;
  m_maskSub = c->OnMaskEffectEvent.Subscribe([this](float d, bool dead) { ShowMask(d, dead); });
  SetActive(false);
  m_reviveSub = c->OnReviveEvent.Subscribe([this] { SetActive(false); });
}

bool MaskEffect::Showing() const { return gameObject().activeSelf(); }

void MaskEffect::SetActive(bool active) {
  gameObject().SetActive(active);
  // m_lightLayer is -1 until Init has looked it up; the check keeps a negative layer out of the
  // bit mask.
  if (vt::Camera* cam = vt::Camera::main(); cam && m_lightLayer >= 0) {
    if (active) cam->cullingMask &= ~vt::Layers::Bit(m_lightLayer);
    else cam->cullingMask |= vt::Layers::Bit(m_lightLayer);
  }
  // A fade left running would go on changing the alpha of a hidden mask.
  if (!active && m_fade.IsActive()) m_fade.Kill(false);
  if (active) FollowCamera();
  Apply();
}

void MaskEffect::LateUpdate() { FollowCamera(); }

void MaskEffect::ShowMask(float duration, bool isDead) {
  m_color = isDead ? s_deadColor : s_defaultColor;
  // Reduced flashes: a tint over the scenery, never a wall of red or grey.
  if (ComfortSettings::IsReducedFlashes()) m_color.a = ComfortSettings::c_reducedMaskAlpha;
  // The previous fade has to go first, or two tweens would write the same alpha.
  if (m_fade.IsActive()) m_fade.Kill(false);
  if (EventLog::Enabled())
    EventLog::Record("mask", {{"dead", isDead}, {"color", isDead ? "red" : "grey"}, {"alpha", m_color.a}, {"duration", duration}});
  vt::ObjectRef<MaskEffect> self(this);
  // Only the alpha is animated, from the value chosen above. With InQuart just 1/16 of the fade is
  // done at half time, so a mask that starts at 1 is still near 0.94 there and loses most of its
  // opacity at the end.
  m_fade = vt::Tweens()
               .To([self] { return self ? self->m_color.a : 0.0f; },
                   [self](float a) {
                     if (MaskEffect* m = self.Get()) {
                       m->m_color.a = a;
                       m->Apply();
                     }
                   },
                   0.0f, duration)
               .SetEase(vt::Ease::InQuart)
               .SetUpdate(true)
               .OnComplete([self] { if (MaskEffect* m = self.Get()) m->SetActive(false); });
  // Activating also moves the mask onto the camera and applies the new colour, so it is in place
  // before the next LateUpdate.
  SetActive(true);
}

void MaskEffect::OnDestroy() {
  m_maskSub.Reset();
  m_reviveSub.Reset();
  m_cameraInitSub.Reset();
  if (m_fade.IsActive()) m_fade.Kill(false);
}
