/*
 * Connects a scene's physics, animator and render systems, plus an optional tween manager, to the
 * hooks of its frame loop. The loop then calls them through those hooks with scaled and unscaled
 * time.
 */
#include "engine/platform/StandardSystems.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"

namespace vt {

// The hooks keep plain pointers and references, so `tweens` must outlive their use.
void InstallStandardSystems(FrameLoop& loop, TweenManager* tweens) {
  Scene& scene = loop.scene();
  FrameHooks& hooks = loop.Hooks();
  scene.GetSystem<PhysicsWorld2D>().BindHooks(hooks);
  if (tweens) hooks.tweens = [tweens](float scaled, float unscaled) { tweens->Update(scaled, unscaled); };
  else hooks.tweens = nullptr;
  // The systems are looked up once: a scene keeps its systems for its whole life.
  AnimatorSystem& animators = scene.GetSystem<AnimatorSystem>();
  // Captures the system itself, not the local reference, so the hook stays valid after this
  // function returns.
  hooks.animators = [&animators](float scaled, float unscaled) { animators.Tick(scaled, unscaled); };
  RenderSystem& render = scene.GetSystem<RenderSystem>();
  hooks.particles = [&render](float scaled, float unscaled) { render.Simulate(scaled, unscaled); };
}

}  // namespace vt
