/*
 * Fades a tinted image from a starting opacity down to nothing. Play sets the opacity, then hands
 * a tween callbacks that read through Alpha and write through SetAlpha, so the image's own colour
 * is the only record of how far the fade has got.
 */
#include "game/UI/ScreenFlash.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIImage.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/ComfortSettings.h"

void ScreenFlash::SetVeil(vt::UIImage* veil) {
  img_veil = veil;
  SetAlpha(0);
}

float ScreenFlash::Alpha() const {
  const vt::UIImage* img = img_veil.Get();
  return img && img->gameObject().activeSelf() ? img->color().a : 0.0f;
}

void ScreenFlash::SetAlpha(float a) {
  vt::UIImage* img = img_veil.Get();
  if (!img) return;
  vt::Color c = c_color;
  c.a = a;
  img->SetColor(c);
  // A fully transparent veil is switched off altogether, and Alpha reports a switched-off veil as
  // 0.
  img->gameObject().SetActive(a > 0);
}

void ScreenFlash::Play(float duration) {
  // Two live fades would both write the alpha, so the old one ends first.
  if (m_fade.IsActive()) m_fade.Kill(false);
  const float start = c_alpha * ComfortSettings::FlashScale();
  if (EventLog::Enabled()) EventLog::Record("screenFlash", {{"alpha", start}, {"duration", duration}});
  SetAlpha(start);
  vt::ObjectRef<ScreenFlash> self(this);
  m_fade = vt::Tweens()
               .To([self] { return self ? self->Alpha() : 0.0f; },
                   [self](float a) { if (ScreenFlash* f = self.Get()) f->SetAlpha(a); }, 0.0f, duration)
               .SetEase(vt::Ease::Linear)
               .SetUpdate(true)
               .OnComplete([self] { if (ScreenFlash* f = self.Get()) f->SetAlpha(0); });
}

void ScreenFlash::OnDestroy() {
  if (m_fade.IsActive()) m_fade.Kill(false);
}
