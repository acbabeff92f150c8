// The knight's feedback bundles: a hit taken turns depth of field on and reddens the screen's
// shadow for as long as its flash lasts, and clears both when the flash ends, at once when a
// stronger flash refuses it; a clash plays its parts in the bundle's order.
#include "KnightFixture.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/render/SpriteRenderer.h"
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
  EXPECT_EQ(LoggedKinds(), (std::vector<std::string>{"cameraShake", "bulletTime", "aberration", "spark", "sound"}));
  EXPECT_TRUE(knight->HoldParrySucFlg());
}
