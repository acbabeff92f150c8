/*
 * Gives a character one access point to its sprite renderer and animator, and relays clip events
 * to subscribers. Init must run first: it stores both pointers and adds the start and end events
 * to the controller's clips. When a clip event fires, OnAnimationEvent matches its name and raises
 * the event of the same kind with the argument unchanged. Either pointer may be null, in which
 * case setters do nothing and getters return a neutral value.
 */
#include "game/Character/RenderComponent.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Foundation/EventLog.h"

void RenderComponent::Init(vt::SpriteRenderer* render, vt::Animator* anim) {
  m_render = render;
  m_anim = anim;
  if (!m_anim || !m_anim->controller()) return;
  // Clips are shared by every character of a kind: the second one finds the events already there.
  for (const auto& clip : m_anim->controller()->Clips()) {
    if (!clip) continue;
    // The check goes by name only, so a clip that already carries an event of this name, at
    // whatever time, keeps it and gets no second one. The exit event sits at the clip's full
    // length: a 0.5 s clip reports its end at 0.5.
    if (!clip->HasEvent("AnimationEnterTrigger")) clip->AddEvent({0.0f, "AnimationEnterTrigger", "true"});
    if (!clip->HasEvent("AnimationExitTrigger")) clip->AddEvent({clip->length(), "AnimationExitTrigger", "true"});
  }
}

// Returns true only for the three names handled here; other names give false and raise nothing,
// though they are still logged.
bool RenderComponent::OnAnimationEvent(std::string_view fn, const std::string& arg) {
  // Logged before the dispatch, because a listener may start another animation and the record
  // would then name the wrong clip.
  if (EventLog::Enabled()) {
    const auto& clip = m_anim ? m_anim->CurrentClip() : nullptr;
    EventLog::Record("animEvent", {{"who", gameObject().name()}, {"clip", clip ? clip->name() : std::string()},
                                   {"event", std::string(fn)}, {"arg", arg}});
  }
  if (fn == "AnimationEnterTrigger") AnimationEnterTrigger(arg);
  else if (fn == "AnimationTrigger") AnimationTrigger(arg);
  else if (fn == "AnimationExitTrigger") AnimationExitTrigger(arg);
  else return false;
  return true;
}

void RenderComponent::PlayAnim(const std::string& name) {
  if (m_anim) m_anim->Play(name);
}
void RenderComponent::SetAnimFloatArgs(const std::string& n, float v) {
  if (m_anim) m_anim->SetFloat(n, v);
}
void RenderComponent::SetAnimBoolArgs(const std::string& n, bool v) {
  if (m_anim) m_anim->SetBool(n, v);
}
void RenderComponent::SetAnimIntArgs(const std::string& n, int v) {
  if (m_anim) m_anim->SetInt(n, v);
}
void RenderComponent::SetAnimTriggerArgs(const std::string& n) {
  if (m_anim) m_anim->SetTrigger(n);
}
// False without an animator too, so callers can use it alone as the test before setting a
// parameter.
bool RenderComponent::ContainsAnimParam(const std::string& n) const { return m_anim && m_anim->HasParameter(n); }
void RenderComponent::SetAnimEventActive(bool v) {
  if (m_anim) m_anim->SetFireEvents(v);
}

vt::Color RenderComponent::Color() const { return m_render ? m_render->color() : vt::Color{}; }
void RenderComponent::SetColor(vt::Color c) {
  if (m_render) m_render->SetColor(c);
}
// Colour and amount are separate shader properties and both are written on each call. The amount
// is passed on unclamped, so the caller keeps it within 0 to 1.
void RenderComponent::SetGlow(vt::Color c, float amount) {
  if (!m_render) return;
  m_render->SetColor("_HitEffectColor", c);
  m_render->SetFloat("_HitEffectAmount", amount);
}
const vt::SpriteFrame* RenderComponent::Sprite() const { return m_render ? m_render->DrawnFrame() : nullptr; }
bool RenderComponent::RenderActive() const { return m_render && m_render->enabled(); }
void RenderComponent::SetRenderActive(bool v) {
  if (m_render) m_render->SetEnabled(v);
}
bool RenderComponent::AnimActive() const { return m_anim && m_anim->enabled(); }
void RenderComponent::SetAnimActive(bool v) {
  if (m_anim) m_anim->SetEnabled(v);
}
int RenderComponent::OrderLayer() const { return m_render ? m_render->sortingOrder() : 0; }
void RenderComponent::SetOrderLayer(int o) {
  if (m_render) m_render->SetSortingOrder(o);
}
int RenderComponent::SortingLayer() const { return m_render ? m_render->sortingLayer() : 0; }
void RenderComponent::SetSortingLayer(int id) {
  if (m_render) m_render->SetSortingLayer(id);
}
