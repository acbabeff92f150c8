// The knight's feedback bundles: a hit taken turns depth of field on and reddens the screen's
// shadow for as long as its flash lasts, and clears both when the flash ends, at once when a
// stronger flash refuses it; a clash plays its parts in the bundle's order.
#include "KnightFixture.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/render/SpriteRenderer.h"
#include "game/Character/Feedback.h"
#include "game/Systems/Shadow.h"
#include "game/Systems/PostProcessEffectMgr.h"

namespace {
vt::Color ShadowColor(const Knight_Girls* k) {
  const vt::GameObject* s = k->gameObject().FindChild("Shadow");
  const auto* r = s ? s->GetComponent<vt::SpriteRenderer>() : nullptr;
  return r ? r->color() : vt::Color{};
}
bool IsBlack(vt::Color c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 1; }

std::vector<std::string> LoggedKinds() {
  std::vector<std::string> out;
  std::istringstream in(EventLog::Memory());
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) out.push_back(j.value("kind", ""));
  }
  return out;
}
}  // namespace

TEST_F(KnightFixture, AHitsFlashFocusesAndReddensUntilItEndsOrIsRefused) {
  struct Case {
    const char* name;
    bool strongerFlashRunning;
  } cases[] = {{"its own flash", false}, {"refused by a stronger flash", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PostProcessEffectMgr* pp = PostProcessEffectMgr::Instance();
    ChromaticAberrationEffectArgs strong;
    strong.enabel = true;
    strong.order = 100;
    strong.startValue = 1;
    strong.duration = 3;
    if (c.strongerFlashRunning) pp->OpenChromaticAberrationEffect(&strong);
    ASSERT_FALSE(pp->DepthOfFieldActive());
    ASSERT_TRUE(IsBlack(ShadowColor(knight)));
    bool dead = false;
    ASSERT_TRUE(knight->Hurt(dead, 20, false));
    EXPECT_EQ(pp->DepthOfFieldActive(), !c.strongerFlashRunning);
    Frames(12);  // 0.2 s of real time: the hit's own flash (0.35 s) still runs
    EXPECT_EQ(pp->DepthOfFieldActive(), !c.strongerFlashRunning);
    EXPECT_GT(ShadowColor(knight).r, 0);  // reddened
    Frames(60);  // 1.2 s: the flash is over and the screen tint has come back (0.35 s each)
    EXPECT_FALSE(pp->DepthOfFieldActive());
    EXPECT_TRUE(IsBlack(ShadowColor(knight)));
  }
}

TEST_F(KnightFixture, AClashPlaysShakeBulletTimeFlashSparkThenSound) {
  EventLog::ClearMemory();
  knight->HoldParrySuc(knight->Position() + vt::Vec2{1, 0});
  EXPECT_EQ(LoggedKinds(), (std::vector<std::string>{"cameraShake", "bulletTime", "aberration", "spark", "sound", "haptic"}));
  EXPECT_TRUE(knight->HoldParrySucFlg());
}

// The knight draws its sprite shifted down to its feet (its origin is its body centre); an
// after-image that drew the frame without that shift floated a body-height above the knight.
TEST_F(KnightFixture, AnAfterImageSitsOnTheKnightAtEveryScale) {
  const auto* own = knight->gameObject().GetComponent<vt::SpriteRenderer>();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own->offset().y, 0.0f) << "the knight's picture is shifted to its feet";
  for (float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    knight->PlayFeedback(Feedback().AfterImage(knight->ShadowAt(2), scale));
    std::vector<Shadow*> shadows;
    game->GetScene().FindObjectsOfType<Shadow>(shadows);
    ASSERT_FALSE(shadows.empty());
    const Shadow* image = shadows.back();
    const auto* r = image->gameObject().GetComponent<vt::SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->offset().x, own->offset().x);
    EXPECT_EQ(r->offset().y, own->offset().y);
    EXPECT_NEAR(image->transform().position().x, knight->transform().position().x, 1e-4);
    EXPECT_NEAR(image->transform().position().y, knight->transform().position().y, 1e-4);
  }
}
