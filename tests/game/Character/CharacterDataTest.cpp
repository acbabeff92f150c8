// The damage formula, guard arcs, and the loader's error messages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/Character/CharacterDataLoader.h"

// Damage is attack less defence, but at least a fifth of the attack. For 10 against 8 both give 2;
// 7.9 leaves 2.1, above the floor; 100 would go far below zero and is held at 2. An attack of 0
// has a floor of 0, so it does no damage.
TEST(CharacterDataTest, DamageAlwaysLetsAFifthThrough) {
  struct Case { float atk, def, want; } cases[] = {{10, 8, 2}, {10, 7.9f, 2.1f}, {10, 100, 2}, {0, 5, 0}, {10, 3, 7}};
  for (auto c : cases) EXPECT_NEAR(BasicData::GetDamageValue(c.atk, c.def), c.want, 1e-5) << c.atk << " vs " << c.def;
}

// Both ends belong to the arc: 60 is inside and 60.1 is not.
TEST(CharacterDataTest, GuardArcsIncludingWrapThroughTheBack) {
  ShieldData front;
  front.minAngle = -60;
  front.maxAngle = 60;
  EXPECT_TRUE(front.IsAngleBetween(60));
  EXPECT_FALSE(front.IsAngleBetween(60.1f));
  EXPECT_FALSE(front.IsAngleBetween(-180));
  ShieldData back;
  // With the minimum above the maximum, the arc runs up from 120 to 180 and on from -180 to -120.
  // 180 and -180 are the same direction, so both must be inside.
  back.minAngle = 120;
  back.maxAngle = -120;
  for (float a : {150.f, 180.f, -180.f, -130.f}) EXPECT_TRUE(back.IsAngleBetween(a)) << a;
  EXPECT_FALSE(back.IsAngleBetween(0));
  ShieldData all;
  // Equal ends mean the full circle, not the single direction 30, so all 25 angles tried must
  // pass.
  all.minAngle = all.maxAngle = 30;
  for (float a = -180; a <= 180; a += 15) EXPECT_TRUE(all.IsAngleBetween(a)) << a;
}

namespace {
// Builds a fresh record on each call, so a test can change its copy freely. The keys are spelled
// as the loader reads them, with enabe for shakes and enabel for the other feedback; a tidier
// spelling would break the record.
nlohmann::json MinimalRecord() {
  using nlohmann::json;
  // A record that is switched off needs no other fields. Switching it on makes them required,
  // which the incomplete shake case below relies on.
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
      {"shakeData", {{"Dash", off}}},
      {"bulletTimeData", json::object()},
      {"chromaticAberrationEffectData", {{"Hurt", {{"enabel", false}}}}},
      {"shadowArgsList", json::array()},
      {"effectArgsList", json::array({{{"scale", 1}, {"effectType", "HurtEffect"}, {"offst", {0, 0.5}}}})},
  };
}

// Attack 1, shake "Dash", aberration "Hurt", effect 1: what MinimalRecord provides.
CharacterDataNeeds MinimalNeeds() {
  CharacterDataNeeds n;
  // The counts are minimums, not exact sizes. Moments not asked for may be absent, which is why
  // the empty bulletTimeData is accepted.
  n.attacks = 1;
  n.shakes = FeedbackSlots::Of({E_FeedbackSlot::Dash});
  n.aberrations = FeedbackSlots::Of({E_FeedbackSlot::Hurt});
  n.effects = 1;
  return n;
}
}  // namespace

TEST(CharacterDataLoaderTest, ReadsAValidRecord) {
  CharacterData d;
  std::string err;
  // The record is turned back into text, so the test goes through the same JSON parsing as a
  // file's contents would.
  ASSERT_TRUE(ParseCharacterData(MinimalRecord().dump(), "characters/wolf.json", MinimalNeeds(), d, err)) << err;
  // The record holds no name; it is taken from the path, without folder and extension.
  EXPECT_EQ(d.name, "wolf");
  EXPECT_EQ(d.basicData.maxHp, 100);
  ASSERT_EQ(d.attackDataList.size(), 1u);
  EXPECT_EQ(d.attackDataList[0].attackRect, vt::Rect(0.2f, 0, 1.5f, 1.6f));
  EXPECT_EQ(d.effectArgsList[0].effectType, E_EffectType::HurtEffect);
  // Find returns a record that is present even though it is switched off, and null only for a
  // moment the file does not list. Dash is here but disabled; Hurt has no shake at all.
  ASSERT_NE(d.shakeData.Find(E_FeedbackSlot::Dash), nullptr);
  EXPECT_EQ(d.shakeData.Find(E_FeedbackSlot::Hurt), nullptr);
  EXPECT_NE(d.chromaticAberrationEffectData.Find(E_FeedbackSlot::Hurt), nullptr);
}

TEST(CharacterDataLoaderTest, FeedbackRecordsAreFoundByTheirMomentsName) {
  auto j = MinimalRecord();
  // Neither moment is among the needs, so this also shows that extra known moments are read. Their
  // orders, 4 and 3, differ so that a mixed-up lookup would show.
  j["bulletTimeData"]["PerfectDash"] = {{"enabel", true}, {"order", 4}, {"bulletTimeStartDuration", 0.04},
                                        {"bulletTimeStartEase", 9}, {"bulletTimeZeroKeepDuration", 0.18},
                                        {"bulletTimeEndDuration", 0.24}, {"bulletTimeEndEase", 8}};
  j["bulletTimeData"]["Clash"] = {{"enabel", true}, {"order", 3}, {"bulletTimeStartDuration", 0},
                                  {"bulletTimeStartEase", 9}, {"bulletTimeZeroKeepDuration", 0.14},
                                  {"bulletTimeEndDuration", 0.16}, {"bulletTimeEndEase", 8}};
  CharacterData d;
  std::string err;
  ASSERT_TRUE(ParseCharacterData(j.dump(), "characters/knight.json", MinimalNeeds(), d, err)) << err;
  const BulletTimeArgs* perfect = d.bulletTimeData.Find(E_FeedbackSlot::PerfectDash);
  const BulletTimeArgs* clash = d.bulletTimeData.Find(E_FeedbackSlot::Clash);
  // Checked before the pointers are followed, so a missing record is a test failure and not a
  // crash.
  ASSERT_TRUE(perfect && clash);
  EXPECT_EQ(perfect->order, 4);
  EXPECT_EQ(clash->order, 3);
  EXPECT_EQ(d.bulletTimeData.Find(E_FeedbackSlot::BossKill), nullptr);
  // Runs over the enum up to Count, so a moment added later is covered at once and fails until its
  // name converts both ways.
  for (int i = 0; i < static_cast<int>(E_FeedbackSlot::Count); ++i) {
    const auto s = static_cast<E_FeedbackSlot>(i);
    EXPECT_EQ(FeedbackSlotNamed(ToString(s)), s) << ToString(s);
  }
  EXPECT_FALSE(FeedbackSlotNamed("dash"));  // names are exact
}

TEST(CharacterDataLoaderTest, ErrorsNameFileFieldAndProblem) {
  // Each case damages one thing in the record and gives a piece of text that the message must
  // contain. Some give only the field's path, which leaves the rest of the wording free, but the
  // unknown moment case spells out the whole list of names and must change whenever a moment is
  // added.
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
      {"enabled shake incomplete", [](auto& j) { j["shakeData"]["Dash"] = {{"enabe", true}}; }, "shakeData.Dash.sourceImpactDuration: missing"},
      {"needed moment missing", [](auto& j) { j["shakeData"].erase("Dash"); }, "shakeData.Dash: missing"},
      {"unknown moment", [](auto& j) { j["chromaticAberrationEffectData"]["Parried"] = {{"enabel", false}}; },
       "chromaticAberrationEffectData.Parried: not a moment (one of Dash, Hurt, Death, Clash, BossKill, PerfectDash, WallBounce, Dive)"},
      {"moments as a list", [](auto& j) { j["bulletTimeData"] = nlohmann::json::array({{{"enabel", false}}}); },
       "bulletTimeData: must be an object of records keyed by moment"},
      {"effect kind", [](auto& j) { j["effectArgsList"][0]["effectType"] = "Smoke"; }, "effectArgsList[0].effectType"},
      {"too few entries", [](auto& j) { j["effectArgsList"] = nlohmann::json::array(); }, "effectArgsList: needs at least 1"},
      {"negative", [](auto& j) { j["basicData"]["weight"] = -1; }, "basicData.weight: must not be negative"},
  };
  for (auto& c : cases) {
    // A new record for each case, so the damage done by one cannot cause the error expected of the
    // next.
    auto j = MinimalRecord();
    c.spoil(j);
    CharacterData d;
    std::string err;
    EXPECT_FALSE(ParseCharacterData(j.dump(), "characters/wolf.json", MinimalNeeds(), d, err)) << c.name;
    // The file name is checked apart from the field and problem, since a message needs both to
    // lead someone to the right place.
    EXPECT_NE(err.find("characters/wolf.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
  }
  CharacterData d;
  std::string err;
  // The text breaks off before any field can be read, so empty needs are enough and the syntax
  // error is the one reported.
  EXPECT_FALSE(ParseCharacterData("{nope", "characters/x.json", {}, d, err));
  EXPECT_NE(err.find("not valid JSON"), std::string::npos);
}
