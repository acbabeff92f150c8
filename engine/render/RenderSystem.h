#pragma once
// Draws a scene: every enabled SpriteRenderer and ParticleSystem on an active object, sorted by
// (sorting layer, order in layer, creation order), culled against the camera's view and its
// culling mask, then the post chain (an enabled PostProcessVolume's settings, else `postProcess`),
// then the UI overlays in canvas units.
//
// Frame loop wiring (Simulate runs headless too; Render without a renderer does nothing):
//   particles hook: right after the animators' clip events, Simulate(scaledDt, unscaledDt)
//                   advances the particles (effects read IsAlive() to recycle their sparks);
//   render hook:    the UI hands its lists to DrawOverlay, then Render(drawableW, drawableH).
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/PostProcessSettings.h"
#include "engine/render/RenderStats.h"

namespace vt {

class Camera;
class ParticleSystem;
class PostProcessVolume;
class Renderer;
class SpriteRenderer;

class RenderSystem : public SceneSystem {
 public:
  explicit RenderSystem(Scene& scene);
  ~RenderSystem() override;

  Scene& scene() const { return m_scene; }

  // The renderer that draws this scene (not owned; null: nothing is drawn).
  void SetRenderer(Renderer* renderer) { m_renderer = renderer; }
  Renderer* renderer() const { return m_renderer; }

  // The camera to draw with; null (the default): the scene's active camera tagged "MainCamera",
  // else its first active camera.
  void SetCamera(Camera* camera);
  Camera* ActiveCamera() const;

  // Written by game code, read by Render when no PostProcessVolume is enabled in the scene.
  PostProcessSettings postProcess;
  // What Render applies: the first enabled volume's settings, else postProcess.
  const PostProcessSettings& ActivePostProcess() const;

  // Advances every enabled particle system by the delta of its time mode.
  void Simulate(float scaledDt, float unscaledDt);

  // Queues a UI list (canvas units) for the next Render, drawn in the order queued over the post
  // chain. The list must stay alive until then.
  void DrawOverlay(const DrawList2D& list);

  // Draws the whole frame into a drawable of this size and updates the camera's pixel size to the
  // letter-boxed viewport. Without a ready renderer it only drops the queued overlays.
  void Render(int drawableWidth, int drawableHeight);

  // The sorted, culled list of the scene as seen by `camera` (what Render draws); no GL needed.
  const DrawList2D& BuildSceneList(const Camera& camera);
  const DrawList2D& sceneList() const { return m_sceneList; }

  // Counters of the last Render (or BuildSceneList): draw calls, sprites, particles, CPU time.
  const RenderStats& stats() const { return m_stats; }

  int spriteRendererCount() const { return static_cast<int>(m_sprites.size()); }
  int particleSystemCount() const { return static_cast<int>(m_particles.size()); }

 private:
  friend class SpriteRenderer;
  friend class ParticleSystem;
  friend class PostProcessVolume;
  void Add(SpriteRenderer* r);
  void Remove(SpriteRenderer* r);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(PostProcessVolume* v);
  void Remove(PostProcessVolume* v);
  template <class T>
  static void AddTo(std::vector<T*>& list, T* item);
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T* item);

  struct Item {
    int layer;
    int order;
    uint64_t sequence;
    uint32_t page;  // serial of the texture it draws from (0: none): equal orders batch by it
    const SpriteRenderer* sprite;
    const ParticleSystem* particles;
  };

  Scene& m_scene;
  Renderer* m_renderer = nullptr;
  ObjectRef<Camera> m_camera;
  mutable ObjectRef<Camera> m_foundCamera;
  std::vector<SpriteRenderer*> m_sprites;
  std::vector<ParticleSystem*> m_particles;
  std::vector<PostProcessVolume*> m_volumes;  // in the order enabled
  std::vector<Item> m_items;
  std::vector<const Image*> m_livePages, m_nearPages;  // reused each frame
  std::vector<const DrawList2D*> m_overlays;
  mutable std::vector<Camera*> m_cameraScratch;
  DrawList2D m_sceneList;
  RenderStats m_stats;
};

}  // namespace vt
