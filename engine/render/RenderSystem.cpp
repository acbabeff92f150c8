/*
 * Keeps a registry of the components that enrol themselves and turns it into a frame. Render picks
 * a camera, builds the sorted scene list, tells the renderer which texture pages to hold, then
 * draws the scene, the post chain and the overlays. The registries hold raw pointers, so Remove
 * and the destructor both reset the back pointers, whichever side goes first.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <functional>
#include <chrono>

#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace vt {
namespace {
bool Usable(const Camera* c) { return c && c->isActiveAndEnabled(); }
}  // namespace

// The item stores its own slot, -1 when unregistered, so a second add does nothing and removal
// needs no search.
template <class T>
void RenderSystem::AddTo(std::vector<T*>& list, T* item) {
  if (item->m_registryIndex >= 0) return;
  item->m_registryIndex = static_cast<int>(list.size());
  list.push_back(item);
}

// Fills the gap with the last item: removing B from [A, B, C, D] leaves [A, D, C] with D's index
// now 1. Registry order is therefore not stable.
template <class T>
void RenderSystem::RemoveFrom(std::vector<T*>& list, T* item) {
  const int i = item->m_registryIndex;
  if (i < 0 || i >= static_cast<int>(list.size()) || list[i] != item) return;
  list[i] = list.back();
  list[i]->m_registryIndex = i;
  list.pop_back();
  // Must come last: when the item is itself the final entry, the swap above has just written i
  // back into it.
  item->m_registryIndex = -1;
}

RenderSystem::RenderSystem(Scene& scene) : m_scene(scene) {}

RenderSystem::~RenderSystem() {
  for (SpriteRenderer* s : m_sprites) {
    s->m_system = nullptr;
    s->m_registryIndex = -1;
  }
  for (ParticleSystem* p : m_particles) {
    p->m_system = nullptr;
    p->m_registryIndex = -1;
  }
  // A volume that outlives the system would otherwise call Remove on a destroyed object from its
  // destructor.
  for (PostProcessVolume* v : m_volumes) v->m_system = nullptr;
}

void RenderSystem::Add(SpriteRenderer* r) {
  r->m_system = this;
  AddTo(m_sprites, r);
}

void RenderSystem::Remove(SpriteRenderer* r) {
  RemoveFrom(m_sprites, r);
  r->m_system = nullptr;
}

void RenderSystem::Add(ParticleSystem* p) {
  p->m_system = this;
  AddTo(m_particles, p);
}

void RenderSystem::Remove(ParticleSystem* p) {
  RemoveFrom(m_particles, p);
  p->m_system = nullptr;
}

void RenderSystem::Add(PostProcessVolume* v) {
  v->m_system = this;
  // Volumes carry no index, so a search guards against duplicates, which would survive as stale
  // settings choices.
  if (std::find(m_volumes.begin(), m_volumes.end(), v) == m_volumes.end()) m_volumes.push_back(v);
}

void RenderSystem::Remove(PostProcessVolume* v) {
  // Erasing keeps the remaining order, unlike the swap in RemoveFrom; ActivePostProcess relies on
  // the front being the earliest enabled.
  std::erase(m_volumes, v);
  v->m_system = nullptr;
}

const PostProcessSettings& RenderSystem::ActivePostProcess() const {
  return m_volumes.empty() ? postProcess : m_volumes.front()->settings;
}

void RenderSystem::SetCamera(Camera* camera) { m_camera = camera; }

// A camera set by hand is skipped while disabled or inactive but stays remembered, so it takes
// over again once usable.
Camera* RenderSystem::ActiveCamera() const {
  if (Camera* c = m_camera.Get(); Usable(c)) return c;
  // The cached find holds while it is usable and tagged; an untagged fallback is looked up again
  // each frame in case a main camera appears.
  if (Camera* c = m_foundCamera.Get(); Usable(c) && c->gameObject().CompareTag("MainCamera")) return c;
  m_cameraScratch.clear();
  m_scene.FindObjectsOfType<Camera>(m_cameraScratch);
  Camera* found = nullptr;
  for (Camera* c : m_cameraScratch) {
    if (!c->enabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) {
      found = c;
      break;
    }
    if (!found) found = c;
  }
  m_foundCamera = found;
  return found;
}

void RenderSystem::Simulate(float scaledDt, float unscaledDt) {
  // Simulation calls no user code, so the registry cannot change under the loop.
  for (ParticleSystem* p : m_particles) p->Simulate(p->settings.useUnscaledTime ? unscaledDt : scaledDt);
}

void RenderSystem::DrawOverlay(const DrawList2D& list) { m_overlays.push_back(&list); }

const DrawList2D& RenderSystem::BuildSceneList(const Camera& camera) {
  m_sceneList.Clear();
  m_items.clear();
  const LayerMask mask = camera.cullingMask;
  for (const SpriteRenderer* s : m_sprites)
    if (mask & Layers::Bit(s->gameObject().layer()))
      m_items.push_back({s->sortingLayer(), s->sortingOrder(), s->sequence(), s->DrawnPage() ? s->DrawnPage()->serial : 0u, s, nullptr});
  for (const ParticleSystem* p : m_particles)
    if (!p->particles().empty() && (mask & Layers::Bit(p->gameObject().layer())))
      m_items.push_back({p->sortingLayer(), p->sortingOrder(), p->sequence(), p->settings.sprite && p->settings.sprite->page ? p->settings.sprite->page->serial : 0u, nullptr, p});
  // The sequence settles the remaining ties: std::sort is not stable and removals shuffle the
  // registry, so equal items could otherwise swap places between frames. With equal layer and
  // order, pages 7, 3, 7 at sequences 1, 2, 3 draw as 2, 1, 3.
  std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    // Sprites of one order have no order among themselves: grouped by texture, a crowd of mixed
    // kinds draws in one batch per atlas page instead of one per sprite.
    if (a.page != b.page) return a.page < b.page;
    return a.sequence < b.sequence;
  });

  const Rect view = camera.WorldView();
  int sprites = 0, particles = 0;
  for (const Item& item : m_items) {
    if (item.sprite) sprites += item.sprite->AppendTo(m_sceneList, view);
    else particles += item.particles->AppendTo(m_sceneList, view);
  }
  m_stats.sprites = sprites;
  m_stats.particles = particles;
  return m_sceneList;
}

void RenderSystem::Render(int drawableWidth, int drawableHeight) {
  Renderer* r = m_renderer && m_renderer->ready() ? m_renderer : nullptr;
  if (!r) {  // headless: nothing to draw, and no time spent building lists
    // Queued lists are only promised to live until this call, so their pointers must not be kept
    // for a later frame.
    m_overlays.clear();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  Camera* camera = ActiveCamera();
  // Reset before BuildSceneList, which writes the sprite and particle counts.
  m_stats = {};
  r->BeginFrame(drawableWidth, drawableHeight);
  if (camera) {
    // BeginFrame computes the letterbox from the drawable size, so the viewport is read only after
    // it.
    const PixelRect& v = r->letterbox().viewport();
    camera->SetPixelSize(v.width, v.height);
    BuildSceneList(*camera);
  } else {
    m_sceneList.Clear();
  }
  // Pages of every live sprite, in view or not, stay up; those of sprites within a view's width
  // of it are read ahead, so one evicted or never drawn is ready when its owner walks in.
  m_livePages.clear();
  m_nearPages.clear();
  Rect nearView{};
  if (camera) {
    const Rect v = camera->WorldView();
    // One view of margin on each side: a view at x 5, 10 wide, gives a range from -5 to 25.
    nearView = {v.x - v.width, v.y - v.height, v.width * 3, v.height * 3};
  }
  for (const SpriteRenderer* s : m_sprites) {
    const Image* page = s->DrawnPage();
    if (!page) continue;
    // Sprites sharing a page add it repeatedly; KeepPages skips the repeats.
    m_livePages.push_back(page);
    if (!camera) continue;
    const Rect b = s->WorldBounds();
    if (b.x <= nearView.xMax() && nearView.x <= b.xMax() && b.y <= nearView.yMax() && nearView.y <= b.yMax())
      m_nearPages.push_back(page);
  }
  // Runs before drawing because it marks live pages as used this frame, which stops the draw from
  // evicting them to make room for new ones.
  r->KeepPages(m_livePages, m_nearPages);
  r->BeginScene(camera ? camera->backgroundColor : Color::Black(), ActivePostProcess());
  if (camera) r->Draw(m_sceneList, Renderer::CameraProjection(*camera));
  // Ends the scene before the overlays, so the post effects leave the UI untouched.
  r->EndScene();
  const Affine2D canvas = Renderer::CanvasProjection();
  for (const DrawList2D* list : m_overlays) r->Draw(*list, canvas);
  r->EndFrame();
  // Copied field by field, since assigning the renderer's whole struct would wipe the sprite and
  // particle counts.
  m_stats.drawCalls = r->stats().drawCalls;
  m_stats.textureUploads = r->stats().textureUploads;
  m_stats.gpuMs = r->stats().gpuMs;
  m_overlays.clear();
  m_stats.frameMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace vt
