/*
 * Plays a dissolve on its own object and then destroys that object. Init copies the look and
 * placement of a given renderer and transform, resets the shader values and starts one tween for
 * each requested direction. The first tween to complete calls DestroySelf, and m_isDestroy keeps
 * that from happening twice.
 */
#include "game/Effects/DisappearEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

namespace {
// Looked up once: every dissolve addresses the same three properties.
struct Ids {
  int dissolve = vt::Shader::PropertyToID("_DissolveAmount");
  int vertical = vt::Shader::PropertyToID("_VerticalDissolve");
  int outline = vt::Shader::PropertyToID("_OutlineColor");
};
const Ids& Id() {
  // A function-local static, so the ids are looked up at the first call and not during program
  // start-up.
  static const Ids ids;
  return ids;
}
}  // namespace

void DisappearEffect::Awake() {
  m_render = gameObject().GetComponent<vt::SpriteRenderer>();
  if (m_render) m_render->SetMaterial(vt::Material::Dissolve);
}

void DisappearEffect::OnDestroy() {
  // Raised before the tweens are killed, so a DestroySelf call from here on returns at once.
  m_isDestroy = true;
  if (m_dissolve.IsActive()) m_dissolve.Kill(false);
  if (m_vertical.IsActive()) m_vertical.Kill(false);
}

float DisappearEffect::DissolveAmount() const { return m_render ? m_render->GetFloat(Id().dissolve) : 0.0f; }
float DisappearEffect::VerticalDissolve() const { return m_render ? m_render->GetFloat(Id().vertical) : 0.0f; }

void DisappearEffect::DestroySelf() {
  if (m_isDestroy) return;
  m_isDestroy = true;
  scene().Destroy(&gameObject());
}

// Either source may be null, and its part of the copy is then skipped. With both flags false no
// tween starts, so the object stays until something else destroys it.
void DisappearEffect::Init(vt::SpriteRenderer* render, vt::Transform* trans, bool dissolve, bool vertical) {
  // Covers a call that comes before Awake, when the renderer is not yet looked up.
  if (!m_render) Awake();
  if (render && m_render) {
    m_render->SetSortingLayerName(render->sortingLayerName());
    // One above the source, so the effect draws over it within the same sorting layer.
    m_render->SetSortingOrder(render->sortingOrder() + 1);
    m_render->SetColor(render->color());
    m_render->SetFlipX(render->flipX());
    m_render->SetFlipY(render->flipY());
    m_render->SetOffset(render->offset());
  }
  if (trans) {
    transform().SetPosition(trans->position());
    transform().SetRotation(trans->rotation());
    transform().SetLocalScale(trans->localScale());
  }
  if (!m_render) return;
  // Each tween starts from the value its getter reads, so a repeated Init would otherwise begin
  // partly dissolved.
  m_render->SetFloat(Id().dissolve, 0);
  m_render->SetFloat(Id().vertical, 0);
  m_render->SetColor(Id().outline, m_defalutColor);
  if (m_dissolve.IsActive()) m_dissolve.Kill(false);
  if (m_vertical.IsActive()) m_vertical.Kill(false);

  // The callbacks hold object references and test them on use, so a tween that outlasts the
  // renderer or this component touches nothing.
  vt::ObjectRef<DisappearEffect> self(this);
  auto start = [&](int id) {
    vt::ObjectRef<vt::SpriteRenderer> r(m_render);
    return vt::Tweens()
        .To([r, id] { return r ? r->GetFloat(id) : 0.0f; }, [r, id](float v) { if (r) r->SetFloat(id, v); }, c_tweenEndValue,
            c_tweenDuraiton)
        .SetEase(vt::Ease::Linear)
        .SetUpdate(true)
        .OnComplete([self] { if (DisappearEffect* d = self.Get()) d->DestroySelf(); });
  };
  if (dissolve) m_dissolve = start(Id().dissolve);
  if (vertical) m_vertical = start(Id().vertical);
}
