// The crows on the training ground: one more per death up to four, each landing out of the
// knight's sight and next to a crow out of sight when there is one; the bounded fallback when the
// view covers the whole arena; the caw, the flight of 3 to 6 s and the landing out of view when
// the knight walks into one; and the long pose held for 15 s of game time, pauses included.
#include "../Player/KnightFixture.h"

#include <cmath>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/Effects/Crow.h"
#include "game/Effects/CrowMgr.h"
#include "game/Systems/TimeMgr.h"

namespace {

using State = Crow::E_CrowState;

class CrowTest : public KnightFixture {
 protected:
  CrowMgr* Mgr() const { return CrowMgr::Instance(); }
  float KnightX() const { return knight->transform().position().x; }
  bool OutOfBand(float x) const { return std::fabs(x - KnightX()) > Mgr()->ScreenHalfWidth(); }
  Crow* CrowAt(size_t i) const { return Mgr()->Crows().at(i).Get(); }
  void Place(Crow* c, float x) { c->transform().SetPosition({x, CrowMgr::c_yPos, c->transform().position().z}); }
  // Makes the crow start to shout as if the knight had walked into it.
  void Startle(Crow* c) { c->OnTriggerEnter2D(knight->gameObject().GetComponent<vt::Collider2D>()); }
};

TEST_F(CrowTest, TheBootMeasuresTheViewAndTheFirstDeathsEachBringACrow) {
  const vt::Rect view = vt::Camera::main()->WorldView();
  EXPECT_NEAR(Mgr()->ScreenHalfWidth(), view.width / 2 + 2, 1e-3f);
  EXPECT_TRUE(Mgr()->Crows().empty());
  struct Step { int deaths; size_t crows; };
  // A restart asks again with the same count; a count that runs ahead is caught up at once.
  for (const Step s : {Step{0, 0}, Step{1, 1}, Step{1, 1}, Step{3, 3}, Step{2, 3}, Step{4, 4}, Step{6, 4}, Step{9, 4}}) {
    SCOPED_TRACE(s.deaths);
    const size_t before = Mgr()->Crows().size();
    Mgr()->CheckCreateCrow(s.deaths);
    ASSERT_EQ(Mgr()->Crows().size(), s.crows);
    for (size_t i = before; i < s.crows; ++i) {
      const Crow* c = CrowAt(i);
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(c->gameObject().activeSelf());
      EXPECT_EQ(c->CurCrowState(), State::Idle);
      EXPECT_FLOAT_EQ(c->transform().position().y, CrowMgr::c_yPos);
      EXPECT_TRUE(OutOfBand(c->transform().position().x)) << "crow " << i << " landed in sight";
      EXPECT_EQ(c->transform().localScale().x > 0 ? 1 : -1, c->CurFacingDir());
    }
    Frames(2);
  }
}

struct NeighbourCase {
  const char* label;
  std::vector<float> crows;  // x of each crow, creation order; the knight stands near 0
  std::vector<bool> startled;
  float lo, hi;  // where the landing point must fall; lo > hi: anywhere out of sight
};

class CrowNeighbour : public CrowTest, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(CrowNeighbour, LandsBesideTheFirstIdleCrowOutOfSight) {
  const NeighbourCase& c = GetParam();
  Mgr()->CheckCreateCrow(static_cast<int>(c.crows.size()));
  ASSERT_EQ(Mgr()->Crows().size(), c.crows.size());
  const float k = KnightX();
  for (size_t i = 0; i < c.crows.size(); ++i) {
    Place(CrowAt(i), k + c.crows[i]);
    if (i < c.startled.size() && c.startled[i]) Startle(CrowAt(i));
  }
  for (int draw = 0; draw < 40; ++draw) {
    const vt::Vec2 p = Mgr()->CreateCrowPos();
    EXPECT_FLOAT_EQ(p.y, CrowMgr::c_yPos);
    EXPECT_TRUE(OutOfBand(p.x)) << p.x;
    if (c.lo <= c.hi) {
      EXPECT_GE(p.x - k, c.lo);
      EXPECT_LE(p.x - k, c.hi);
    } else {
      EXPECT_LE(std::fabs(p.x), Mgr()->MapHalfWidth());
    }
  }
}

// The view's half width is 17 units (15 seen plus 2).
INSTANTIATE_TEST_SUITE_P(
    Cases, CrowNeighbour,
    ::testing::Values(NeighbourCase{"farRight", {30}, {}, 30.5f, 32.5f},
                      NeighbourCase{"justPastTheRightEdge", {17.2f}, {}, 17.7f, 19.7f},
                      // to its right is back in sight: it goes to its left
                      NeighbourCase{"justPastTheLeftEdge", {-17.2f}, {}, -19.7f, -17.7f},
                      NeighbourCase{"inSightIsSkipped", {5, -30}, {}, -32.5f, -27.5f},
                      NeighbourCase{"startledIsSkipped", {25, -30}, {true, false}, -32.5f, -27.5f},
                      NeighbourCase{"noCrowOutOfSight", {3, -4}, {}, 1, 0},
                      NeighbourCase{"onlyAStartledOne", {30}, {true}, 1, 0}),
    [](const auto& p) { return std::string(p.param.label); });

// The spawn draw stops after a bounded number of tries: a view that leaves a sliver of arena
// still lands the crow in it, and one wider than the arena yields a point just out of sight.
TEST_F(CrowTest, AViewOverTheWholeArenaStillGivesAPointOutOfSight) {
  ASSERT_NEAR(KnightX(), 0, 0.5f);
  for (const float halfWidth : {39.0f, 39.99f, 40.5f, 55.0f, 200.0f}) {
    SCOPED_TRACE(halfWidth);
    Mgr()->SetScreenHalfWidth(halfWidth);
    const bool sliver = std::fabs(KnightX()) + halfWidth < Mgr()->MapHalfWidth();
    for (int i = 0; i < 20; ++i) {
      const vt::Vec2 p = Mgr()->CreateCrowPos();
      EXPECT_TRUE(OutOfBand(p.x)) << p.x;
      if (sliver) EXPECT_LE(std::fabs(p.x), Mgr()->MapHalfWidth()) << "there was room in the arena";
      else EXPECT_LE(std::fabs(p.x - KnightX()), halfWidth + CrowMgr::s_crowDisRange.first + 1e-3f) << "just past the edge";
    }
  }
  // And the crows it brings stand there.
  Mgr()->SetScreenHalfWidth(200);
  Mgr()->CheckCreateCrow(2);
  for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(OutOfBand(CrowAt(i)->transform().position().x));
}

TEST_F(CrowTest, WalkingIntoACrowMakesItCawFlyAndLandOutOfView) {
  Mgr()->CheckCreateCrow(2);
  Crow* crow = CrowAt(0);
  Place(crow, KnightX() + 2.5f);
  Place(CrowAt(1), KnightX() + 30);  // the landing spot next to it, out of sight
  Frames(2);
  ASSERT_EQ(crow->CurCrowState(), State::Idle);
  EventLog::ClearMemory();
  Do("stick", "1");
  ASSERT_GE(Until([&] { return crow->CurCrowState() != State::Idle; }, 120), 0) << "the knight never reached it";
  EXPECT_EQ(crow->CurCrowState(), State::Shout);
  EXPECT_EQ(Count("\"name\":\"crow_caw\""), 1);
  EXPECT_EQ(crow->CurFacingDir(), -1) << "it turns to the knight, who comes from its left";
  // The caw ends and it takes off.
  ASSERT_GE(Until([&] { return crow->CurCrowState() == State::Fly; }, 120), 0);
  EXPECT_EQ(Count("\"name\":\"crow_wings\""), 1);
  EXPECT_GE(crow->CurMoveDuration(), Crow::c_moveSpeedRange.first);
  EXPECT_LE(crow->CurMoveDuration(), Crow::c_moveSpeedRange.second);
  const vt::Vec2 target = crow->FlightTarget();
  EXPECT_NEAR(target.x, CrowAt(1)->transform().position().x, CrowMgr::s_crowDisRange.second + 1e-3f);
  EXPECT_EQ(crow->CurFacingDir(), target.x > crow->transform().position().x ? 1 : -1);
  // It climbs toward the top of the view on the way.
  float highest = crow->transform().position().y;
  // The knight walks on under it, then stops: a flying crow does not shout again.
  int walked = 0;
  const int flight = Until(
      [&] {
        highest = std::max(highest, crow->transform().position().y);
        if (++walked == 40) Do("stick", "0");
        if (walked == 41) Startle(crow);  // bumped into while flying
        return crow->CurCrowState() == State::Idle;
      },
      60 * 7);
  ASSERT_GE(flight, 0) << "still flying after 7 s";
  EXPECT_NEAR(flight / 60.0f, crow->CurMoveDuration(), 0.1f);
  EXPECT_EQ(Count("\"name\":\"crow_caw\""), 1);
  EXPECT_GT(highest, CrowMgr::c_yPos + 5);
  // Its first idle after landing may be the long pose, held like any other.
  EXPECT_EQ(crow->HoldingLongPose(), crow->CurIdleAnimIndex() == 2);
  EXPECT_NEAR(crow->transform().position().x, target.x, 1e-3f);
  EXPECT_NEAR(crow->transform().position().y, target.y, 1e-3f);
  const vt::Rect view = vt::Camera::main()->WorldView();
  const float x = crow->transform().position().x;
  EXPECT_TRUE(x < view.x || x > view.x + view.width) << x << " lands in the camera's view";
}

TEST_F(CrowTest, ALongPoseIsHeldForFifteenSecondsOfGameTimeEvenAcrossAPause) {
  Mgr()->CheckCreateCrow(1);
  Crow* crow = CrowAt(0);
  // Start it over until it draws the long pose on its first idle (one draw in three).
  for (int i = 0; i < 60 && crow->CurIdleAnimIndex() != 2; ++i) crow->Init([this] { return Mgr()->CreateCrowPos(); }, [] { return vt::Vec2{}; });
  ASSERT_EQ(crow->CurIdleAnimIndex(), 2);
  ASSERT_TRUE(crow->HoldingLongPose());
  Frames(60 * 5);
  TimeMgr::Instance()->Pause();
  Frames(60 * 20);  // a long pause counts for nothing
  TimeMgr::Instance()->UnPause();
  Frames(60 * 10 - 30);
  EXPECT_EQ(crow->CurIdleAnimIndex(), 2) << "the long pose ended early";
  EXPECT_TRUE(crow->HoldingLongPose());
  Frames(60);
  EXPECT_FALSE(crow->HoldingLongPose());
  EXPECT_NE(crow->CurIdleAnimIndex(), 2);
  // Without the long pose allowed the next pick is a short one, and the short ones chain on.
  std::vector<int> seen;
  for (int i = 0; i < 60 * 12; ++i) {
    Frames(1);
    if (seen.empty() || seen.back() != crow->CurIdleAnimIndex()) seen.push_back(crow->CurIdleAnimIndex());
    if (crow->CurIdleAnimIndex() == 2) break;
  }
  EXPECT_GE(seen.size(), 2u) << "the short poses did not chain";
  // Startled during the long pose: the hold stops with it.
  for (int i = 0; i < 60 && crow->CurIdleAnimIndex() != 2; ++i) crow->Init([this] { return Mgr()->CreateCrowPos(); }, [] { return vt::Vec2{}; });
  ASSERT_TRUE(crow->HoldingLongPose());
  Startle(crow);
  EXPECT_EQ(crow->CurCrowState(), State::Shout);
  EXPECT_FALSE(crow->HoldingLongPose());
}

TEST_F(CrowTest, AnInitWithoutItsFunctionsDoesNothing) {
  Mgr()->CheckCreateCrow(1);
  Crow* crow = CrowAt(0);
  const vt::Vec3 at = crow->transform().position();
  crow->Init(nullptr, [] { return vt::Vec2{}; });
  crow->Init([] { return vt::Vec2{3, 3}; }, nullptr);
  EXPECT_EQ(crow->transform().position().x, at.x);
  EXPECT_EQ(crow->transform().position().y, at.y);
}

}  // namespace
