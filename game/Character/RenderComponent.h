#pragma once
// Wraps the character's sprite and animator: plays named animations, sets parameters, and turns
// the clips' events into three events. Every clip is made to report its start and its end.
#include <string>
#include <string_view>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace vt {
class SpriteRenderer;
class Animator;
struct SpriteFrame;
}  // namespace vt

class RenderComponent : public vt::Component, public vt::AnimationEventReceiver {
 public:
  vt::Event<const std::string&> OnAnimationEnterTriggerEvent;
  vt::Event<const std::string&> OnAnimationTriggerEvent;
  vt::Event<const std::string&> OnAnimationExitTriggerEvent;

  void Init(vt::SpriteRenderer* _render, vt::Animator* _anim);
  vt::SpriteRenderer* Render() const { return m_render; }
  vt::Animator* Anim() const { return m_anim; }

  void PlayAnim(const std::string& _animName);
  void SetAnimFloatArgs(const std::string& _name, float _value);
  void SetAnimBoolArgs(const std::string& _name, bool _value);
  void SetAnimIntArgs(const std::string& _name, int _value);
  void SetAnimTriggerArgs(const std::string& _name);
  bool ContainsAnimParam(const std::string& _name) const;
  void SetAnimEventActive(bool _value);

  // The receivers clip events call by these exact names.
  void AnimationEnterTrigger(const std::string& _arg) { OnAnimationEnterTriggerEvent(_arg); }
  void AnimationTrigger(const std::string& _arg) { OnAnimationTriggerEvent(_arg); }
  void AnimationExitTrigger(const std::string& _arg) { OnAnimationExitTriggerEvent(_arg); }
  bool OnAnimationEvent(std::string_view functionName, const std::string& arg) override;

  vt::Color Color() const;
  void SetColor(vt::Color c);
  // Blends the picture toward `c` by `amount` (0 to 1) through the flash channel: unlike the tint,
  // which multiplies, it reads on any hue. 0 gives the plain picture back.
  void SetGlow(vt::Color c, float amount);
  const vt::SpriteFrame* Sprite() const;
  bool RenderActive() const;
  void SetRenderActive(bool v);
  bool AnimActive() const;
  void SetAnimActive(bool v);
  int OrderLayer() const;
  void SetOrderLayer(int order);
  int SortingLayer() const;
  void SetSortingLayer(int id);

 private:
  vt::SpriteRenderer* m_render = nullptr;
  vt::Animator* m_anim = nullptr;
};
