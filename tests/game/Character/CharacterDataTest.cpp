// The damage formula, guard arcs, and the loader's error messages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/Character/CharacterDataLoader.h"

TEST(CharacterDataTest, DamageAlwaysLetsAFifthThrough) {
  struct Case { float atk, def, want; } cases[] = {{10, 8, 2}, {10, 7.9f, 2.1f}, {10, 100, 2}, {0, 5, 0}, {10, 3, 7}};
  for (auto c : cases) EXPECT_NEAR(BasicData::GetDamageValue(c.atk, c.def), c.want, 1e-5) << c.atk << " vs " << c.def;
}

TEST(CharacterDataTest, GuardArcsIncludingWrapThroughTheBack) {
  ShieldData front;
  front.minAngle = -60;
  front.maxAngle = 60;
  EXPECT_TRUE(front.IsAngleBetween(60));
  EXPECT_FALSE(front.IsAngleBetween(60.1f));
  EXPECT_FALSE(front.IsAngleBetween(-180));
  ShieldData back;
  back.minAngle = 120;
  back.maxAngle = -120;
  for (float a : {150.f, 180.f, -180.f, -130.f}) EXPECT_TRUE(back.IsAngleBetween(a)) << a;
  EXPECT_FALSE(back.IsAngleBetween(0));
  ShieldData all;
  all.minAngle = all.maxAngle = 30;
  for (float a = -180; a <= 180; a += 15) EXPECT_TRUE(all.IsAngleBetween(a)) << a;
}

namespace {
nlohmann::json MinimalRecord() {
  using nlohmann::json;
  json off = {{"enabe", false}};
  return {
      {"basicData", {{"dontDead", false}, {"maxHp", 100}, {"maxPoise", 30}, {"maxPower", 100}, {"poiseRecoverSpeed", 5},
                     {"attack", 10}, {"def", 2}, {"weight", 1}, {"cantBeParryed", false},
                     {"cantBeAddYKnockBackVelocity", false}}},
      {"attackDataList",
       json::array({{{"isDebugDrawGUI", false}, {"isCantBeParry", false}, {"attackRect", {0.2, 0, 1.5, 1.6}},
                     {"moveDir", {1, 0}}, {"moveVelocity", 3}, {"shakeData", off}, {"bulletTimeArgs", {{"enabel", false}}},
                     {"chromaticAberrationEffectArgs", {{"enabel", false}}}, {"attackRatio", 0}, {"attackPoise", 10},
                     {"knockBackAngle", {1, 0.2}}, {"knockBackStrength", 4}, {"knockBackDuration", 0.2}}})},
      {"shieldData", json::array()},
      {"shakeData", json::array({off})},
      {"bulletTimeData", json::array()},
      {"chromaticAberrationEffectData", json::array()},
      {"shadowArgsList", json::array()},
      {"effectArgsList", json::array({{{"scale", 1}, {"effectType", "HurtEffect"}, {"offst", {0, 0.5}}}})},
  };
}
}  // namespace

TEST(CharacterDataLoaderTest, ReadsAValidRecord) {
  CharacterData d;
  std::string err;
  ASSERT_TRUE(ParseCharacterData(MinimalRecord().dump(), "characters/wolf.json", {1, 0, 1, 0, 0, 0, 1}, d, err)) << err;
  EXPECT_EQ(d.name, "wolf");
  EXPECT_EQ(d.basicData.maxHp, 100);
  ASSERT_EQ(d.attackDataList.size(), 1u);
  EXPECT_EQ(d.attackDataList[0].attackRect, vt::Rect(0.2f, 0, 1.5f, 1.6f));
  EXPECT_EQ(d.effectArgsList[0].effectType, E_EffectType::HurtEffect);
}

TEST(CharacterDataLoaderTest, ErrorsNameFileFieldAndProblem) {
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    const char* says;
  } cases[] = {
      {"missing field", [](auto& j) { j["basicData"].erase("maxHp"); }, "basicData.maxHp: missing"},
      {"wrong type", [](auto& j) { j["basicData"]["attack"] = "ten"; }, "basicData.attack: must be a number"},
      {"bad rect", [](auto& j) { j["attackDataList"][0]["attackRect"] = {1, 2}; }, "attackDataList[0].attackRect"},
      {"bad ease", [](auto& j) { j["attackDataList"][0]["bulletTimeArgs"] = {{"enabel", true}, {"order", 1},
          {"bulletTimeStartDuration", 0}, {"bulletTimeStartEase", 40}, {"bulletTimeZeroKeepDuration", 0},
          {"bulletTimeEndDuration", 0.1}, {"bulletTimeEndEase", 1}}; }, "bulletTimeStartEase: must be an easing code"},
      {"enabled shake incomplete", [](auto& j) { j["shakeData"][0] = {{"enabe", true}}; }, "shakeData[0].sourceImpactDuration: missing"},
      {"effect kind", [](auto& j) { j["effectArgsList"][0]["effectType"] = "Smoke"; }, "effectArgsList[0].effectType"},
      {"too few entries", [](auto& j) { j["effectArgsList"] = nlohmann::json::array(); }, "effectArgsList: needs at least 1"},
      {"negative", [](auto& j) { j["basicData"]["weight"] = -1; }, "basicData.weight: must not be negative"},
  };
  for (auto& c : cases) {
    auto j = MinimalRecord();
    c.spoil(j);
    CharacterData d;
    std::string err;
    EXPECT_FALSE(ParseCharacterData(j.dump(), "characters/wolf.json", {1, 0, 1, 0, 0, 0, 1}, d, err)) << c.name;
    EXPECT_NE(err.find("characters/wolf.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
  }
  CharacterData d;
  std::string err;
  EXPECT_FALSE(ParseCharacterData("{nope", "characters/x.json", {}, d, err));
  EXPECT_NE(err.find("not valid JSON"), std::string::npos);
}
