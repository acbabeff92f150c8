// The endless backdrop: three tiles that leapfrog the camera without ever showing a gap, bands
// that follow a share of the camera's movement on the axes they are set for, and the drift in
// game time. A bare scene with a camera and a picture of known width (no art needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/StandardSystems.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Effects/MapLoop.h"
#include "game/Effects/MapMove.h"
#include "game/Effects/Parallax.h"

namespace {

constexpr float kWidth = 10;  // the picture's world width: 640 px at 64 px a unit

class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TearDown();  // cases that start over within themselves
    frame.sizePx = {kWidth * 64, 128};
    frame.pivotPx = {kWidth * 32, 64};
    frame.ppu = 64;
    scene = std::make_unique<vt::Scene>();
    scene->MakeCurrent();
    loop = std::make_unique<vt::FrameLoop>(*scene);
    vt::InstallStandardSystems(*loop, nullptr);
  }
  void TearDown() override {
    loop.reset();
    scene.reset();
    vt::Time::Reset();
  }
  vt::GameObject* AddCamera(float x = 0, float y = 0) {
    vt::GameObject* go = scene->CreateGameObject("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<vt::Camera>();
    cam->SetOrthographicSize(3);  // a view 10.7 wide, more than a tile
    go->transform().SetPosition({x, y, -10});
    camera = go;
    return go;
  }
  // A band with its tile at (x, y); MapLoop over it, plus whatever the case adds.
  vt::GameObject* AddBand(float x, float y) {
    band = scene->CreateGameObject("Band");
    vt::GameObject* tile = scene->CreateGameObject("tile", band);
    tile->transform().SetPosition({x, y, 0});
    mapLoop = band->AddComponent<MapLoop>();
    mapLoop->m_targetMapSprite = tile->AddComponent<vt::SpriteRenderer>(&frame);
    return band;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop->RunFrame(1.0f / 60);
  }
  void MoveCamera(float x, float y) { camera->transform().SetPosition({x, y, -10}); }
  std::vector<float> TileXs() const {
    std::vector<float> xs;
    for (int i = 0; i < MapLoop::c_mapNums; ++i)
      if (vt::Transform* t = mapLoop->Tile(i)) xs.push_back(t->position().x);
    std::sort(xs.begin(), xs.end());
    return xs;
  }

  vt::SpriteFrame frame;
  std::unique_ptr<vt::Scene> scene;
  std::unique_ptr<vt::FrameLoop> loop;
  vt::GameObject* camera = nullptr;
  vt::GameObject* band = nullptr;
  MapLoop* mapLoop = nullptr;
};

TEST_F(SceneryTest, ThreeTilesSideBySideAroundTheAuthoredOne) {
  AddCamera();
  AddBand(2, 5);
  Frames(1);
  EXPECT_FLOAT_EQ(mapLoop->MapWidth(), kWidth);
  EXPECT_FLOAT_EQ(mapLoop->TotalWidth(), 3 * kWidth);
  ASSERT_NE(mapLoop->Tile(0), nullptr);
  ASSERT_NE(mapLoop->Tile(2), nullptr);
  EXPECT_FLOAT_EQ(mapLoop->Tile(0)->position().x, 2 - kWidth);
  EXPECT_FLOAT_EQ(mapLoop->Tile(1)->position().x, 2);
  EXPECT_FLOAT_EQ(mapLoop->Tile(2)->position().x, 2 + kWidth);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(mapLoop->Tile(i)->position().y, 5);
  // The copies draw what the authored tile draws, in its place in the drawing order.
  auto* copy = mapLoop->Tile(0)->gameObject().GetComponent<vt::SpriteRenderer>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->sprite(), &frame);
}

TEST_F(SceneryTest, ATileOneAndAHalfWidthsBehindTheCameraJumpsThreeWidthsAhead) {
  AddCamera();
  AddBand(0, 0);
  Frames(1);
  // Just short of 1.5 widths past the left copy (at -W): nothing moves.
  MoveCamera(-kWidth + 1.5f * kWidth - 0.01f, 0);
  Frames(1);
  EXPECT_EQ(TileXs(), (std::vector<float>{-kWidth, 0, kWidth}));
  MoveCamera(-kWidth + 1.5f * kWidth + 0.01f, 0);
  Frames(1);
  EXPECT_EQ(TileXs(), (std::vector<float>{0, kWidth, 2 * kWidth}));
  // And back the other way.
  MoveCamera(-0.4f * kWidth, 0);
  Frames(1);
  EXPECT_EQ(TileXs(), (std::vector<float>{-kWidth, 0, kWidth}));
}

// Walking the camera across many widths either way, at any speed a frame that stays under a
// tile's width: the three tiles always touch and always cover the view.
TEST_F(SceneryTest, TheStripNeverShowsAGap) {
  struct Walk { float step; int frames; };
  for (const Walk w : {Walk{0.37f, 200}, Walk{-0.37f, 400}, Walk{2.9f, 60}, Walk{-4.1f, 60}}) {
    SCOPED_TRACE(w.step);
    SetUp();
    AddCamera();
    AddBand(0, 0);
    Frames(1);
    vt::Camera* cam = camera->GetComponent<vt::Camera>();
    float x = 0;
    for (int i = 0; i < w.frames; ++i) {
      x += w.step;
      MoveCamera(x, 0);
      Frames(1);
      const std::vector<float> xs = TileXs();
      ASSERT_EQ(xs.size(), 3u);
      EXPECT_NEAR(xs[1] - xs[0], kWidth, 1e-3f) << "frame " << i;
      EXPECT_NEAR(xs[2] - xs[1], kWidth, 1e-3f) << "frame " << i;
      const vt::Rect view = cam->WorldView();
      EXPECT_LE(xs[0] - kWidth / 2, view.x) << "left edge uncovered at camera x " << x;
      EXPECT_GE(xs[2] + kWidth / 2, view.x + view.width) << "right edge uncovered at camera x " << x;
    }
    TearDown();
  }
}

TEST_F(SceneryTest, WithoutACameraOrAPictureNothingIsCopiedOrMoved) {
  // No camera.
  AddBand(0, 0);
  auto* parallax = band->AddComponent<Parallax>();
  parallax->m_enAbleY = true;
  Frames(3);
  EXPECT_EQ(mapLoop->Tile(0), nullptr);
  EXPECT_EQ(band->transform().position().x, 0);
  // A camera but a tile with no picture (a headless run).
  SetUp();
  AddCamera();
  band = scene->CreateGameObject("Band");
  mapLoop = band->AddComponent<MapLoop>();
  mapLoop->m_targetMapSprite = scene->CreateGameObject("tile", band)->AddComponent<vt::SpriteRenderer>();
  Frames(2);
  EXPECT_EQ(mapLoop->Tile(0), nullptr);
  EXPECT_EQ(band->children().size(), 1u);
}

struct ParallaxCase {
  const char* label;
  float scale, factor;
  bool x, y;
  vt::Vec2 camMove;   // per frame
  vt::Vec2 expected;  // the band's movement over the frames
};

class ParallaxShare : public SceneryTest, public ::testing::WithParamInterface<ParallaxCase> {};

TEST_P(ParallaxShare, FollowsItsShareOfTheCameraOnTheAxesItIsSetFor) {
  const ParallaxCase& c = GetParam();
  AddCamera(3, 1);  // wherever the camera starts, only its movement counts
  AddBand(0, 0);
  auto* p = band->AddComponent<Parallax>();
  p->m_parallScale = c.scale;
  p->m_parallReductionFactor = c.factor;
  p->m_enAbleX = c.x;
  p->m_enAbleY = c.y;
  Frames(1);
  vt::Vec3 cam = camera->transform().position();
  for (int i = 0; i < 10; ++i) {
    cam.x += c.camMove.x;
    cam.y += c.camMove.y;
    MoveCamera(cam.x, cam.y);
    Frames(1);
  }
  EXPECT_NEAR(band->transform().position().x, c.expected.x, 1e-4f);
  EXPECT_NEAR(band->transform().position().y, c.expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParallaxShare,
    ::testing::Values(ParallaxCase{"sky", 1, 1, true, true, {0.5f, 0.1f}, {5, 1}},
                      ParallaxCase{"mountains", 1, 0.8f, true, true, {0.5f, -0.1f}, {4, -0.8f}},
                      ParallaxCase{"scaleTimesFactor", 0.5f, 0.5f, true, false, {1, 1}, {2.5f, 0}},
                      ParallaxCase{"onlyY", 1, 0.5f, false, true, {1, 0.2f}, {0, 1}},
                      ParallaxCase{"ground", 1, 0, true, true, {1, 1}, {0, 0}},
                      ParallaxCase{"still", 1, 0.8f, true, true, {0, 0}, {0, 0}}),
    [](const auto& p) { return std::string(p.param.label); });

// A band that follows the camera still leapfrogs its tiles by where they are in the world.
TEST_F(SceneryTest, AFollowingBandLoopsByTheTilesWorldPositions) {
  AddCamera();
  AddBand(0, 0);
  band->AddComponent<Parallax>()->m_parallReductionFactor = 0.5f;
  Frames(1);
  float x = 0;
  for (int i = 0; i < 200; ++i) {
    x += 0.5f;
    MoveCamera(x, 0);
    Frames(1);
  }
  // The band went half as far as the camera (50 of 100): the tiles were left behind and jumped.
  EXPECT_NEAR(band->transform().position().x, 50, 1e-2f);
  const std::vector<float> xs = TileXs();
  EXPECT_LE(xs[0], 100 - kWidth / 2);
  EXPECT_GE(xs[2], 100 + kWidth / 2);
}

TEST_F(SceneryTest, TheDriftRunsOnGameTime) {
  AddCamera();
  vt::GameObject* clouds = AddBand(0, 0);
  clouds->AddComponent<MapMove>()->m_moveXSpeed = -0.6f;
  Frames(61);  // the first frame starts everything
  EXPECT_NEAR(clouds->transform().position().x, -0.6f, 0.02f);
  vt::Time::SetTimeScale(0);  // a pause holds the clouds too
  Frames(60);
  EXPECT_NEAR(clouds->transform().position().x, -0.6f, 0.02f);
  vt::Time::SetTimeScale(0.5f);
  Frames(120);
  EXPECT_NEAR(clouds->transform().position().x, -1.2f, 0.03f);
}

}  // namespace
