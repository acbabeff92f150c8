// Particles: bursts emit their count at their time, every particle dies at its lifetime, a
// one-shot system ends, directions turn and mirror with the object, the pool never grows or
// allocates after warm-up, and each system runs on the clock it asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace {
// Gates the counter below, so only allocations made while it is true are counted. The pool test
// switches it on around its measured loop, which keeps scene set-up, warm-up and gtest's own
// allocations out of the figure.
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// Every unaligned form is replaced, so that whatever a library pairs (the GL driver uses the
// nothrow forms) allocates and frees through the same malloc.
void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  // malloc(0) may return null, which would read as out of memory here; asking for one byte keeps a
  // zero-sized new valid.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_allocations;
  // Failure comes back as null, since this form must not throw.
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vt {
namespace {

class ParticleTest : public ::testing::Test {
 protected:
  // Each call adds another object to the same scene, so one Simulate advances every system a test
  // has made. The rotation is in degrees.
  ParticleSystem* Make(ParticleSettings s, Vec3 scale = {1, 1, 1}, float rotation = 0) {
    GameObject* go = scene.CreateGameObject("sparks");
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalRotation(rotation);
    return go->AddComponent<ParticleSystem>(std::move(s));
  }
  // Advances in whole steps, so the time covered is rounded up: 0.48 s at 1/60 takes 29 steps,
  // about 0.483 s. The small margin keeps float error in t from adding a step when the time is a
  // multiple of dt. A negative unscaledDt means both clocks get dt.
  void Run(float seconds, float dt = 1.0f / 60, float unscaledDt = -1) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) system().Simulate(dt, unscaledDt < 0 ? dt : unscaledDt);
  }
  RenderSystem& system() { return scene.GetSystem<RenderSystem>(); }
  // With no emission rate and no looping, particles come only from the given bursts or from Emit,
  // so tests can count them exactly.
  static ParticleSettings OneShot(std::vector<ParticleBurst> bursts, FloatRange lifetime) {
    ParticleSettings s;
    s.looping = false;
    s.duration = 1;
    s.emissionRate = 0;
    s.bursts = std::move(bursts);
    s.lifetime = lifetime;
    return s;
  }
  Scene scene;
};

TEST_F(ParticleTest, BurstsEmitTheirCountAtTheirTime) {
  ParticleSystem* ps = Make(OneShot({{0, 10}, {0.5f, 5}}, 5));
  EXPECT_TRUE(ps->isPlaying()) << "plays when enabled";
  EXPECT_EQ(ps->particleCount(), 0);
  // Enabling emits nothing by itself; even a burst at time 0 waits for the first step that moves
  // time.
  system().Simulate(0.01f, 0.01f);
  EXPECT_EQ(ps->particleCount(), 10);
  // The clock reaches about 0.493 s, just short of the second burst; the next Run takes it to
  // about 0.543 s.
  Run(0.48f);
  EXPECT_EQ(ps->particleCount(), 10);
  Run(0.05f);
  EXPECT_EQ(ps->particleCount(), 15);
  Run(1);
  EXPECT_EQ(ps->particleCount(), 15) << "a one-shot cycle bursts once";
  // The 1 s cycle is over, but the particles live 5 s: playing ends with emission, being alive
  // with the last particle.
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());

  // A looping system repeats its bursts every cycle, and a long frame does not skip one.
  ParticleSettings loop = OneShot({{0, 3}}, 10);
  loop.looping = true;
  loop.duration = 0.5f;
  ParticleSystem* looping = Make(loop);
  system().Simulate(0.01f, 0.01f);
  EXPECT_EQ(looping->particleCount(), 3);
  system().Simulate(1.0f, 1.0f);  // crosses the starts at 0.5 and 1.0
  // 3 from the first cycle plus 3 for each of the two starts crossed; the 10 s lifetime keeps them
  // all.
  EXPECT_EQ(looping->particleCount(), 9);
}

TEST_F(ParticleTest, EveryParticleDiesAtItsLifetimeAndTheSystemEnds) {
  ParticleSystem* ps = Make(OneShot({{0, 50}}, {0.5f, 1.0f}));
  system().Simulate(0.01f, 0.01f);
  ASSERT_EQ(ps->particleCount(), 50);
  for (const auto& p : ps->particles()) {
    EXPECT_GE(p.lifetime, 0.5f);
    EXPECT_LE(p.lifetime, 1.0f);
  }
  // Checkpoints fall at about 0.49, 0.79 and 1.04 s: before the shortest lifetime, between the two
  // limits, and past the longest.
  Run(0.48f);
  EXPECT_EQ(ps->particleCount(), 50) << "none dies before the shortest lifetime";
  Run(0.3f);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_LT(ps->particleCount(), 50);
  Run(0.25f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, EmissionRateSpreadsParticlesOverTime) {
  ParticleSettings s;
  s.emissionRate = 20;
  s.lifetime = 10;
  ParticleSystem* ps = Make(s);
  Run(1.0f);
  // The tolerance of one allows for a particle due right at a step boundary. None expires, as the
  // lifetime is 10 s.
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  ps->Stop();
  Run(0.5f);
  EXPECT_NEAR(ps->particleCount(), 20, 1) << "stopped: no more emitted, the live ones stay";
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  Run(0.5f);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  ps->gameObject().SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0) << "deactivating clears";
}

struct DirectionCase {
  const char* what;
  Vec3 scale;
  float rotation;
  // Velocity at a start speed of 1, so it shows the object's direction and scale directly.
  Vec2 expectedVelocity;
};

TEST_F(ParticleTest, DirectionsTurnAndMirrorWithTheObject) {
  const DirectionCase cases[] = {
      {"facing right", {1, 1, 1}, 0, {1, 0}},
      {"facing left mirrors the cone", {-1, 1, 1}, 0, {-1, 0}},
      {"rotated a quarter turn", {1, 1, 1}, 90, {0, 1}},
      {"scaled twice: twice as fast", {2, 2, 1}, 0, {2, 0}},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSettings s = OneShot({}, 5);
    s.angle = 0;
    // No spread and a fixed speed take chance out of the launch, so the velocity can be compared
    // exactly.
    s.spread = 0;
    s.startSpeed = 1;
    s.startSize = 0.1f;
    ParticleSystem* ps = Make(s, c.scale, c.rotation);
    ps->Emit(1);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.x, c.expectedVelocity.x, 1e-4);
    EXPECT_NEAR(p.velocity.y, c.expectedVelocity.y, 1e-4);
    // Size takes the magnitude of the scale: a mirrored object at -1 still gives 0.1, not a
    // negative size.
    EXPECT_NEAR(p.size, 0.1f * std::fabs(c.scale.x), 1e-5);
  }

  // Gravity bends the path: after 1 s at g = -10 the vertical speed is -10.
  ParticleSettings s = OneShot({}, 5);
  s.angle = 0;
  s.spread = 0;
  s.startSpeed = 1;
  s.gravity = {0, -10};
  ParticleSystem* ps = Make(s);
  ps->Emit(1);
  Run(1.0f, 0.01f);
  EXPECT_NEAR(ps->particles()[0].velocity.y, -10, 0.05);
  EXPECT_NEAR(ps->particles()[0].position.x, 1, 0.02);
}

TEST_F(ParticleTest, PoolNeitherGrowsNorAllocatesAfterWarmUp) {
  GameObject* camGo = scene.CreateGameObject("camera");
  Camera* camera = camGo->AddComponent<Camera>();
  ParticleSettings s;
  s.maxParticles = 64;
  // Even at the shortest lifetime of 0.2 s this rate asks for 100 live particles, so the 64 places
  // stay contended.
  s.emissionRate = 500;  // far more than the pool holds
  s.lifetime = {0.2f, 0.6f};
  s.bursts = {{0.1f, 20}};
  s.duration = 0.5f;
  std::vector<ParticleSystem*> systems;
  for (int i = 0; i < 4; ++i) systems.push_back(Make(s));
  // One second, or two full cycles with their bursts, lets the pools and the draw list reach their
  // working size before counting starts.
  for (int i = 0; i < 60; ++i) {
    system().Simulate(1.0f / 60, 1.0f / 60);
    system().BuildSceneList(*camera);
  }
  const int capacity = systems[0]->capacity();
  EXPECT_EQ(capacity, 64);

  g_allocations = 0;
  g_counting = true;
  int most = 0;
  for (int i = 0; i < 600; ++i) {
    system().Simulate(1.0f / 60, 1.0f / 60);
    // Building the list is part of the measured frame, so growth in the draw buffers would be
    // counted too.
    system().BuildSceneList(*camera);
    most = std::max(most, systems[0]->particleCount());
  }
  // Must come before the checks, which may allocate themselves.
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_EQ(systems[0]->capacity(), capacity);
  EXPECT_EQ(most, 64);
  // More than one pool of 64 can hold, so the figure has to add up several systems.
  EXPECT_GT(system().stats().particles, 100);
}

TEST_F(ParticleTest, EachSystemRunsOnItsOwnClock) {
  ParticleSettings s = OneShot({{0, 4}}, 1);
  ParticleSystem* game = Make(s);
  // Make took its own copy of the settings, so this changes only the second system.
  s.useUnscaledTime = true;
  ParticleSystem* menu = Make(s);
  system().Simulate(0, 0.01f);  // time scale 0
  EXPECT_EQ(game->particleCount(), 0);
  EXPECT_EQ(menu->particleCount(), 4);
  // Both clocks now move for longer than the 1 s lifetime.
  Run(1.5f, 0.02f, 0.02f);
  EXPECT_EQ(menu->particleCount(), 0);
  EXPECT_EQ(game->particleCount(), 0) << "the game clock ran as well";
}

TEST_F(ParticleTest, SameSeedSameSparks) {
  ParticleSettings s = OneShot({{0, 8}}, {0.2f, 2});
  s.seed = 77;
  s.spread = 180;
  s.startSpeed = {1, 3};
  ParticleSystem* a = Make(s);
  ParticleSystem* b = Make(s);
  // Shorter than the minimum lifetime of 0.2 s, so all eight are still there to compare.
  system().Simulate(0.1f, 0.1f);
  ASSERT_EQ(a->particleCount(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
    EXPECT_EQ(a->particles()[i].lifetime, b->particles()[i].lifetime);
  }
}

TEST(ParticleCurvesTest, GradientsAndCurvesInterpolateAndHoldTheirEnds) {
  // Keys are given out of order on purpose: evaluation must still go red, green, blue. At 0.25,
  // halfway from red to green, it gives (0.5, 0.5, 0).
  const ColorGradient g{{1, Color{0, 0, 1, 0}}, {0, Color{1, 0, 0, 1}}, {0.5f, Color{0, 1, 0, 1}}};
  EXPECT_EQ(g.Evaluate(-1), (Color{1, 0, 0, 1}));
  EXPECT_EQ(g.Evaluate(0.25f), (Color{0.5f, 0.5f, 0, 1}));
  EXPECT_EQ(g.Evaluate(0.75f), (Color{0, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(g.Evaluate(2), (Color{0, 0, 1, 0}));
  const ColorGradient five{{0, {}}, {0.2f, {}}, {0.4f, {}}, {0.6f, {}}, {0.8f, {}}};
  // Keys beyond the maximum are dropped.
  EXPECT_EQ(five.keyCount(), ColorGradient::kMaxKeys);

  const ValueCurve c = ValueCurve::Linear(1, 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.75f);
  EXPECT_FLOAT_EQ(c.Evaluate(5), 0);
  EXPECT_FLOAT_EQ(ValueCurve().Evaluate(0.3f), 1);
  const ValueCurve bump{{0, 0}, {0.2f, 1}, {1, 0}};
  EXPECT_FLOAT_EQ(bump.Evaluate(0.1f), 0.5f);
  // 0.6 is halfway between the keys at 0.2 and 1, so the uneven spacing is respected.
  EXPECT_FLOAT_EQ(bump.Evaluate(0.6f), 0.5f);
}

TEST_F(ParticleTest, DrawnSizeAndColourFollowTheirCurves) {
  GameObject* camGo = scene.CreateGameObject("camera");
  Camera* camera = camGo->AddComponent<Camera>();
  ParticleSettings s = OneShot({}, 1);
  s.startSpeed = 0;
  s.startSize = 0.4f;
  s.sizeOverLife = ValueCurve::Linear(1, 0);
  s.colorOverLife = ColorGradient::FromTo(Color{1, 1, 1, 1}, Color{1, 0, 0, 0});
  ParticleSystem* ps = Make(s);
  ps->Emit(1);
  // Half of the 1 s life: size is 0.4 x 0.5 = 0.2, while green and alpha have both fallen from 1
  // to 0.5.
  system().Simulate(0.5f, 0.5f);
  const DrawList2D& list = system().BuildSceneList(*camera);
  // One particle is one quad; its first two vertices lie a full width apart in x.
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_NEAR(list.vertices[1].pos.x - list.vertices[0].pos.x, 0.2f, 1e-5);
  // Green is 0.5 rather than 0.25, so vertex colours are not premultiplied by alpha.
  EXPECT_NEAR(list.vertices[0].color.g, 0.5f, 1e-5);
  EXPECT_NEAR(list.vertices[0].color.a, 0.5f, 1e-5);
  EXPECT_EQ(list.commands[0].image, &ParticleSystem::DefaultImage());
}

}  // namespace
}  // namespace vt
