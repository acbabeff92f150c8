/*
 * Emits, moves and draws particles held in one pool. Simulate first ages and moves the living,
 * then walks the emission clock through the cycle and hands each stretch to EmitFor, which calls
 * Spawn for bursts and for the steady rate. Particles are stored in world space, so they do not
 * follow the object once born. AppendTo turns the visible ones into quads without changing any
 * state.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/detail/DrawSequence.h"

namespace vt {
namespace {

// A stretch longer than this many cycles emits only the last ones (a long hitch must not flood).
constexpr int kMaxCyclesPerStep = 4;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Particles are visual only: they draw from their own generator so that they never shift the
// game's seeded Random sequence.
ParticleSystem::ParticleSystem() : m_sequence(detail::NextDrawSequence()) {
  // The lowest bit is set so that the seed is never zero. Play replaces it when the settings give
  // a seed, which makes each run start from the same sequence.
  m_rng.seed(static_cast<uint32_t>(m_sequence * 2654435761u) | 1u);
}

ParticleSystem::ParticleSystem(ParticleSettings s) : ParticleSystem() { settings = std::move(s); }

ParticleSystem::~ParticleSystem() {
  if (m_system) m_system->Remove(this);
}

void ParticleSystem::Reserve() {
  const int cap = std::max(settings.maxParticles, 0);
  // Storage only grows; a lowered maxParticles is enforced by Spawn instead.
  if (static_cast<int>(m_particles.capacity()) < cap) m_particles.reserve(static_cast<size_t>(cap));
}

// Restarts the cycle from zero but leaves living particles in place.
void ParticleSystem::Play() {
  Reserve();
  if (settings.seed != 0) m_rng.seed(settings.seed);
  m_playing = true;
  m_time = 0;
  m_emitCarry = 0;
}

void ParticleSystem::Stop(bool clear) {
  m_playing = false;
  if (clear) m_particles.clear();
}

void ParticleSystem::Clear() { m_particles.clear(); }

// Works while stopped as well: Simulate moves and ages particles whether or not the system is
// playing.
void ParticleSystem::Emit(int count) {
  Reserve();
  Spawn(count);
}

float ParticleSystem::Uniform(FloatRange r) {
  const float u = static_cast<float>(m_rng() - std::minstd_rand::min()) /
                  static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
  return r.min + (r.max - r.min) * u;
}

void ParticleSystem::Spawn(int count) {
  // Room turns negative when maxParticles was lowered below the living count; the check below then
  // spawns nothing.
  const int room = std::max(settings.maxParticles, 0) - static_cast<int>(m_particles.size());
  count = std::min(count, room);
  if (count <= 0) return;
  const Affine2D m = transform().LocalToWorld();
  const Vec3 ls = transform().lossyScale();
  // One factor serves speed, radius and size, so a scale of (2, 1) counts as 1.5. Absolute values
  // keep it positive for mirrored objects.
  const float scale = (std::fabs(ls.x) + std::fabs(ls.y)) * 0.5f;
  const Vec2 origin{m.tx, m.ty};
  for (int i = 0; i < count; ++i) {
    Particle p;
    const float a = (settings.angle + Uniform({-settings.spread, settings.spread})) * kDeg2Rad;
    const Vec2 local{std::cos(a), std::sin(a)};
    // The matrix turns or mirrors the direction; normalizing removes its scale, which is applied
    // to the speed separately. An object scaled to zero leaves no direction, so the local one is
    // used.
    Vec2 dir = m.ApplyVector(local).Normalized();
    if (dir.SqrLength() == 0) dir = local;
    p.velocity = dir * (Uniform(settings.startSpeed) * scale);
    p.position = origin;
    if (settings.shapeRadius > 0) {
      // The square root spreads particles evenly over the area; a plain uniform radius would crowd
      // the centre.
      const float r = settings.shapeRadius * scale * std::sqrt(Uniform({0, 1}));
      const float t = Uniform({0, 2 * kPi});
      p.position += Vec2{std::cos(t), std::sin(t)} * r;
    }
    p.size = Uniform(settings.startSize) * scale;
    // Kept above zero because AppendTo divides the age by it.
    p.lifetime = std::max(Uniform(settings.lifetime), 1e-3f);
    p.color = settings.startColor;
    m_particles.push_back(p);
  }
}

void ParticleSystem::EmitFor(float from, float to) {
  // The stretch includes its start but not its end, so a burst on the border of two steps fires
  // once.
  for (const ParticleBurst& b : settings.bursts)
    if (b.time >= from && b.time < to) Spawn(b.count);
  if (settings.emissionRate > 0) {
    // The fraction is carried over: at 10 per second, a step of 0.25 s makes 2 and keeps 0.5, and
    // the next makes 3.
    m_emitCarry += settings.emissionRate * (to - from);
    const int n = static_cast<int>(m_emitCarry);
    m_emitCarry -= static_cast<float>(n);
    Spawn(n);
  }
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  const Vec2 g = settings.gravity;
  for (size_t i = 0; i < m_particles.size();) {
    Particle& p = m_particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so removal is cheap but order is not kept. The index
      // stays put because the moved particle has yet to be stepped.
      p = m_particles.back();
      m_particles.pop_back();
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  // New particles come after the movement above, so they begin at age 0 and first move in the next
  // step.
  if (!m_playing) return;

  const float duration = std::max(settings.duration, 1e-3f);
  float from = m_time, to = m_time + dt;
  if (settings.looping && to - from > kMaxCyclesPerStep * duration) {
    from = 0;
    // Keeps the place in the cycle: with a duration of 1, a step from 0.3 to 10.3 becomes 0 to
    // 3.3, three full cycles and the first 0.3 of a fourth.
    to = std::fmod(to, duration) + (kMaxCyclesPerStep - 1) * duration;
  }
  for (;;) {
    if (to < duration) {
      EmitFor(from, to);
      m_time = to;
      return;
    }
    EmitFor(from, duration);
    if (!settings.looping) {
      m_time = duration;
      // Only emission ends here; later calls still age and move the particles that remain.
      m_playing = false;
      return;
    }
    from = 0;
    to -= duration;
  }
}

void ParticleSystem::SetSortingLayer(int id) {
  // An id out of range falls back to the default layer, while an unknown name in
  // SetSortingLayerName leaves the layer as it was.
  m_sortingLayer = id >= 0 && id < SortingLayers::kCount ? id : SortingLayers::kDefault;
}

bool ParticleSystem::SetSortingLayerName(std::string_view name) {
  const int id = SortingLayers::Id(name);
  if (id < 0) {
    Log::Warningf("unknown sorting layer '{}'", name);
    return false;
  }
  m_sortingLayer = id;
  return true;
}

int ParticleSystem::AppendTo(DrawList2D& list, const Rect& view) const {
  if (m_particles.empty()) return 0;
  const SpriteFrame* sprite = settings.sprite;
  const Image* image = sprite && sprite->page ? sprite->page : &DefaultImage();
  const Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};
  // Size is the height and the width follows the sprite: a 64x32 frame at size 0.2 is 0.4 wide.
  const float aspect = sprite && sprite->sizePx.y > 0 ? sprite->sizePx.x / sprite->sizePx.y : 1.0f;
  int drawn = 0;
  for (const Particle& p : m_particles) {
    const float t = p.age / p.lifetime;
    const float size = p.size * settings.sizeOverLife.Evaluate(t);
    if (!(size > 0)) continue;
    const Color c = Multiply(p.color, settings.colorOverLife.Evaluate(t));
    if (!(c.a > 0)) continue;
    const float hx = size * aspect * 0.5f, hy = size * 0.5f;
    if (p.position.x + hx < view.x || p.position.x - hx > view.xMax() || p.position.y + hy < view.y ||
        p.position.y - hy > view.yMax())
      continue;
    // Begun at the first visible particle, so a system wholly out of view adds no empty command.
    if (drawn == 0) list.Begin(image, Material::Sprite);
    list.Rect2D({p.position.x - hx, p.position.y - hy, 2 * hx, 2 * hy}, uv, c);
    ++drawn;
  }
  return drawn;
}

const Image& ParticleSystem::DefaultImage() {
  static const Image dot = [] {
    Image img;
    img.name = "particle_dot";
    constexpr int kSize = 32;
    img.Resize(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Measured from pixel centres, so the dot is symmetric, with distance 1 at the middle of
        // each edge.
        const float dx = (x + 0.5f) / (kSize * 0.5f) - 1, dy = (y + 0.5f) / (kSize * 0.5f) - 1;
        const float fall = math::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
        uint8_t* px = &img.rgba[(static_cast<size_t>(y) * kSize + x) * 4];
        px[0] = px[1] = px[2] = 255;
        // A smooth falloff: halfway out, fall is 0.5 and alpha 128. The colour stays white so that
        // the vertex colour alone tints it.
        px[3] = static_cast<uint8_t>(std::lround(fall * fall * (3 - 2 * fall) * 255));
      }
    }
    return img;
  }();
  return dot;
}

void ParticleSystem::OnEnable() {
  scene().GetSystem<RenderSystem>().Add(this);
  if (settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  if (m_system) m_system->Remove(this);
  // Particles are cleared too, so enabling the component again starts with none left over.
  Stop(true);
}

}  // namespace vt
