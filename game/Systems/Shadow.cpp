/*
 * Turns a pooled object into a fading copy of another sprite. Init copies the source's frame,
 * offset, sorting and colour, then starts a fade and, for a scale other than 1, a shrink of the
 * same length. When the fade completes, the shadow goes back to its pool through PoolMgr.
 * KillTweens clears both animations before the object is used again.
 */
#include "game/Systems/Shadow.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Systems/PoolMgr.h"

vt::SpriteRenderer* Shadow::Render() {
  if (!m_render) m_render = gameObject().GetComponent<vt::SpriteRenderer>();
  return m_render.Get();
}

void Shadow::SetRecycle() {
  if (PoolMgr* mgr = PoolMgr::Instance()) mgr->ReleaseShadow(this);
}

void Shadow::KillTweens() {
  if (m_fade.IsActive()) m_fade.Kill(false);
  if (m_shrink.IsActive()) m_shrink.Kill(false);
  // Besides the two handles, this catches tweens that were registered with the sprite or the
  // transform as their target.
  vt::Tweens().KillAll(Render());
  vt::Tweens().KillAll(&transform());
}

void Shadow::Init(const ShadowArgs& args, const vt::SpriteRenderer* source, vt::Vec3 pos, int facing, float rotation,
                  vt::Vec3 scale) {
  vt::SpriteRenderer* r = Render();
  if (!r || !source) return;
  // Compared with a small tolerance to absorb float rounding. The result selects both the shrink
  // and the clock: a scaled echo fades on real time, so it still moves while game time is stopped.
  const bool scaled = std::fabs(scale.x - 1) > 1e-5f || std::fabs(scale.y - 1) > 1e-5f || std::fabs(scale.z - 1) > 1e-5f;
  transform().SetPosition(pos);
  transform().SetLocalRotation(rotation);
  // Any facing other than 1 mirrors the picture through a negative x scale.
  transform().SetLocalScale({facing == 1 ? scale.x : -scale.x, scale.y, scale.z});
  r->SetSprite(source->DrawnFrame());
  r->SetOffset(source->offset());  // the picture sits where the character's does, at any scale
  r->SetFollowAnimator(false);
  r->SetSortingLayer(source->sortingLayer());
  // A source at order 5 puts the echo at 4 (behind) or 6 (in front).
  r->SetSortingOrder(source->sortingOrder() + (args.shadowEffect_Down ? -1 : 1));
  vt::Color c = source->color();
  c.a = args.shadowEffect_DashShadowStartAlpha;
  r->SetColor(c);

  vt::Ease ease = vt::Ease::Linear;
  vt::EaseFromCode(args.shadowEffect_DashShadowAlphaEase, ease);
  // The tweens hold object references instead of raw pointers, so a step that runs after the
  // shadow is gone does nothing.
  vt::ObjectRef<Shadow> self(this);
  vt::ObjectRef<vt::SpriteRenderer> rr(r);
  // Only alpha differs between start and end, so the tint stays constant during the fade.
  vt::Color end = c;
  end.a = args.shadowEffect_DashShadowEndAlpha;
  m_fade = vt::Tweens()
               .To([rr] { return rr ? rr->color() : vt::Color{}; }, [rr](vt::Color v) { if (rr) rr->SetColor(v); }, end,
                   args.shadowEffect_DashShadowColorDuration)
               .SetEase(ease)
               .SetUpdate(scaled)
               .SetTarget(r)
               .OnComplete([self] { if (Shadow* s = self.Get()) s->SetRecycle(); });
  if (scaled) {
    // One factor, taken from x, drives all three axes and the sign is put back on x. A scale of
    // 1.5 facing the other way runs x from -1.5 to -1 while y and z run from 1.5 to 1.
    const float from = std::fabs(scale.x);
    const float sign = facing == 1 ? 1.0f : -1.0f;
    m_shrinkFactor = from;
    m_shrink = vt::Tweens()
                   .To([self] { return self ? self->m_shrinkFactor : 1.0f; },
                       [self, sign](float f) {
                         if (Shadow* s = self.Get()) {
                           s->m_shrinkFactor = f;
                           s->transform().SetLocalScale({sign * f, f, f});
                         }
                       },
                       1.0f, args.shadowEffect_DashShadowColorDuration)
                   .SetEase(ease)
                   .SetUpdate(true)
                   .SetTarget(&transform());
  }
}
