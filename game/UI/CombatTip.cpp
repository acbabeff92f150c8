#include "game/UI/CombatTip.h"

#include <charconv>

#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasSpace.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void CombatTip::Awake() {
  m_txt = gameObject().GetComponent<vt::Text>();
  float w = vt::CanvasSpace::kReferenceWidth, h = vt::CanvasSpace::kReferenceHeight;
  if (vt::Camera* cam = vt::Camera::main()) {
    w = static_cast<float>(cam->pixelWidth());
    h = static_cast<float>(cam->pixelHeight());
  }
  m_screenHalf = {w / 2, h / 2, 0};
}

vt::Color CombatTip::OutlineFor(std::string_view _info) {
  // The tips' own colours run from deep red to pale gold: each gets the rim that stands out
  // against both it and the dark battlefield.
  constexpr std::string_view tag = "<color=#";
  unsigned rgb = 0xFFFFFF;
  if (_info.substr(0, tag.size()) == tag && _info.size() >= tag.size() + 6) {
    const std::string_view hex = _info.substr(tag.size(), 6);
    unsigned v = 0;
    if (std::from_chars(hex.data(), hex.data() + hex.size(), v, 16).ptr == hex.data() + hex.size()) rgb = v;
  }
  const vt::Color c = vt::Color::Hex(rgb);
  const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  return luminance < 0.45f ? vt::Color(0.96f, 0.91f, 0.82f, 0.85f) : vt::Color::Hex(0x1b1d2b);
}

vt::Vec2 CombatTip::StackedAbove(vt::Vec2 _start, const std::vector<vt::Vec2>& _shown) {
  // Each pass lifts past every tip in the way; a lifted tip can only meet ones higher up, so
  // the passes end within the number of tips.
  vt::Vec2 p = _start;
  for (size_t pass = 0; pass <= _shown.size(); ++pass) {
    bool moved = false;
    for (vt::Vec2 o : _shown)
      if (std::abs(o.x - p.x) < c_stackReach && std::abs(o.y - p.y) < c_stackStep) {
        p.y = o.y + c_stackStep;
        moved = true;
      }
    if (!moved) break;
  }
  return p;
}

void CombatTip::ResetTip() {
  if (vt::Text* t = m_txt.Get()) vt::Tweens().KillAll(t, false);
  if (auto* rt = gameObject().GetComponent<vt::RectTransform>()) vt::Tweens().KillAll(rt, false);
}

void CombatTip::Init(std::string_view _info, vt::Vec3 _targetPos, std::function<void(CombatTip*)> _releaseAction) {
  // A tip taken while the HUD is hidden has not woken yet.
  if (!m_txt) Awake();
  vt::Text* txt = m_txt.Get();
  if (!txt) {
    if (_releaseAction) _releaseAction(this);
    return;
  }
  vt::RectTransform& rt = txt->rectTransform();
  // Screen pixels to canvas units: 1 when the screen is the reference canvas.
  const float scale = m_screenHalf.y > 0 ? vt::CanvasSpace::kReferenceHeight / (2 * m_screenHalf.y) : 1;
  const float a = vt::Random::Range(0.0f, c_jitter);
  const float b = vt::Random::Range(0.0f, c_jitter);
  static std::vector<vt::Vec2> shown;  // kept between tips: a parry's tip allocates nothing
  shown.clear();
  if (vt::GameObject* parent = gameObject().parent())
    for (vt::GameObject* sibling : parent->children())
      if (sibling != &gameObject() && sibling->activeSelf())
        if (CombatTip* other = sibling->GetComponent<CombatTip>(); other && other->m_txt && other->m_txt->alpha() > 0)
          shown.push_back(other->m_txt->rectTransform().anchoredPosition());
  const vt::Vec2 start = StackedAbove({(_targetPos.x - m_screenHalf.x) * scale + c_offset.x + a,
                                       (_targetPos.y - m_screenHalf.y) * scale + c_offset.y + b},
                                      shown);
  rt.SetAnchoredPosition(start);

  txt->SetText(_info);
  txt->SetAlpha(1);
  txt->SetOutline(true, OutlineFor(_info), c_outlineWidth);
  vt::ObjectRef<vt::Text> t(txt);
  vt::Tweens()
      .To([t] { return t ? t->alpha() : 0.0f; }, [t](float v) { if (t) t->SetAlpha(v); }, 0.0f, c_duration)
      .SetEase(vt::Ease::Linear)
      .SetUpdate(true)
      .SetTarget(txt);

  vt::ObjectRef<vt::RectTransform> r(&rt);
  vt::ObjectRef<CombatTip> self(this);
  vt::Tweens()
      .To([r] { return r ? r->anchoredPosition().y : 0.0f; },
          [r](float y) {
            if (r) r->SetAnchoredPosition({r->anchoredPosition().x, y});
          },
          start.y + c_rise, c_duration)
      .SetEase(vt::Ease::InQuart)
      .SetUpdate(true)
      .SetTarget(&rt)
      .OnComplete([self, release = std::move(_releaseAction)] {
        if (CombatTip* tip = self.Get(); tip && release) release(tip);
      });
}
