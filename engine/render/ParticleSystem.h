#pragma once
// A pooled particle emitter. Particles live in world space once emitted: they start at the
// object, fly along a cone turned and mirrored with the object (negative x scale faces left), and
// their size and speed scale with the object's scale. Storage for settings.maxParticles is
// reserved on the first Play or Emit; after that no frame allocates.
// The render system advances every enabled system (RenderSystem::Simulate) and draws it at its
// sorting layer and order.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Image.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/ParticleSettings.h"
#include "engine/render/SortingLayers.h"

namespace vt {

class RenderSystem;

class ParticleSystem : public Component {
 public:
  ParticleSystem();
  explicit ParticleSystem(ParticleSettings settings);
  ~ParticleSystem() override;

  ParticleSettings settings;

  // Starts the cycle from its beginning (particles already flying carry on).
  void Play();
  // Stops emitting; `clear` also removes the live particles.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return m_playing; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return m_playing || !m_particles.empty(); }
  int particleCount() const { return static_cast<int>(m_particles.size()); }
  // Particles the pool holds without growing.
  int capacity() const { return static_cast<int>(m_particles.capacity()); }
  // Seconds into the current cycle.
  float time() const { return m_time; }

  // Advances by `dt` seconds: moves and ages particles, then emits what this stretch of the cycle
  // asks for. The render system calls it with the delta of settings.useUnscaledTime.
  void Simulate(float dt);

  int sortingLayer() const { return m_sortingLayer; }
  void SetSortingLayer(int id);
  const std::string& sortingLayerName() const { return SortingLayers::Name(m_sortingLayer); }
  bool SetSortingLayerName(std::string_view name);
  int sortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order) { m_sortingOrder = order; }

  // Appends the particles that overlap `view`; returns how many.
  int AppendTo(DrawList2D& list, const Rect& view) const;
  uint64_t sequence() const { return m_sequence; }

  // The soft round dot drawn when no sprite is set.
  static const Image& DefaultImage();

  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
  };
  const std::vector<Particle>& particles() const { return m_particles; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  void Reserve();
  void Spawn(int count);
  void EmitFor(float from, float to);
  float Uniform(FloatRange r);

  std::vector<Particle> m_particles;
  bool m_playing = false;
  float m_time = 0;
  float m_emitCarry = 0;
  std::minstd_rand m_rng;
  int m_sortingLayer = SortingLayers::kEffect;
  int m_sortingOrder = 0;
  uint64_t m_sequence = 0;
  RenderSystem* m_system = nullptr;
  int m_registryIndex = -1;
};

}  // namespace vt
