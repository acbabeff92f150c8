// The shake-strength and reduced-flashes settings applied on the training ground: a shake scaled
// by the strength (none at all at 0, the shake still recorded), the knight's death mask drawn behind the fighters over the
// whole view, and with reduced flashes the mask, the flash of a hit and the aberration flash kept
// low.
#include "tests/game/Player/KnightFixture.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ImpulseSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Effects/HitEffect.h"
#include "game/Effects/MaskEffect.h"
#include "game/Systems/CameraMgr.h"
#include "game/Systems/ComfortSettings.h"
#include "game/Systems/PostProcessEffectMgr.h"

class ComfortFeedbackTest : public KnightFixture {
 protected:
  std::vector<nlohmann::json> Events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    std::istringstream in(EventLog::Memory());
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("kind", "") == kind) out.push_back(j);
    }
    return out;
  }
  MaskEffect* Mask() { return game->GetScene().FindObjectOfType<MaskEffect>(true); }
  // The largest shake offset of the camera over `n` frames.
  float MostShake(int n) {
    float most = 0;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      const vt::Vec2 o = CameraMgr::Instance()->Listener()->Offset();
      most = std::max(most, std::hypot(o.x, o.y));
    }
    return most;
  }
  void Fall() {
    bool dead = false;
    knight->Hurt(dead, 1e6f, false);
    ASSERT_TRUE(dead);
    Frames(1);
  }
};

TEST_F(ComfortFeedbackTest, ShakeStrengthScalesEveryShakeAndZeroKeepsTheCameraStill) {
  struct Case {
    float strength;
    bool emitted;
  } cases[] = {{1.0f, true}, {0.5f, true}, {0.0f, false}};
  CameraShakeData shake;
  shake.enabe = true;
  shake.sourceImpactDuration = 0.3f;
  shake.sourceImpactForce = 2;
  shake.sourceDefalutVelocity = {0.5f, -1};
  shake.impulseShape = 3;
  shake.listenerAmplitude = 0.8f;
  shake.listenerFrequently = 1.5f;
  shake.listenerDuration = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    ComfortSettings::SetCameraShakeStrength(c.strength);
    ASSERT_FLOAT_EQ(ComfortSettings::CameraShakeStrength(), c.strength);
    MostShake(60);  // the last case's shake is over
    auto& impulses = game->GetScene().GetSystem<vt::ImpulseSystem>();
    const int64_t before = impulses.emittedCount();
    const size_t logged = Events("cameraShake").size();
    CameraMgr::Instance()->CameraShakeFromProfile(knight->ImpulseSource(), &shake);
    EXPECT_EQ(impulses.emittedCount(), before + (c.emitted ? 1 : 0));
    const auto events = Events("cameraShake");
    ASSERT_EQ(events.size(), logged + 1);  // the shake is recorded either way, with its strength
    EXPECT_FLOAT_EQ(events.back()["strength"].get<float>(), c.strength);
    EXPECT_FLOAT_EQ(events.back()["amplitude"].get<float>(), 0.8f * c.strength);
    const float most = MostShake(20);
    if (c.emitted) {
      EXPECT_FLOAT_EQ(CameraMgr::Instance()->Listener()->amplitudeGain(), 0.8f * c.strength);
      EXPECT_GT(most, 0);
    } else {
      EXPECT_EQ(most, 0);
    }
  }
}

TEST_F(ComfortFeedbackTest, TheDeathMaskCoversTheViewBehindTheFighters) {
  Fall();
  MaskEffect* mask = Mask();
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(mask->Showing());
  EXPECT_EQ(mask->CurrentColor().r, 1);
  EXPECT_EQ(mask->CurrentColor().g, 0);
  EXPECT_GT(mask->CurrentColor().a, 0.9f);  // opaque as it starts, fading in-quart
  auto* sprite = mask->gameObject().GetComponent<vt::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->color().a, mask->CurrentColor().a);
  // Over the scenery's layers, under every character.
  const int knightLayer = knight->gameObject().GetComponent<vt::SpriteRenderer>()->sortingLayer();
  EXPECT_LT(sprite->sortingLayer(), knightLayer);
  EXPECT_GE(sprite->sortingLayer(), vt::SortingLayers::kDefault);
  // Its quad covers the camera's view wherever the camera is.
  const vt::Rect view = vt::Camera::main()->WorldView();
  const vt::Vec3 p = mask->transform().position(), s = mask->transform().lossyScale();
  EXPECT_LE(p.x - s.x / 2, view.xMin());
  EXPECT_GE(p.x + s.x / 2, view.xMax());
  EXPECT_LE(p.y - s.y / 2, view.yMin());
  EXPECT_GE(p.y + s.y / 2, view.yMax());
  // It fades out and leaves.
  ASSERT_GE(Until([&] { return !mask->Showing(); }, 200), 0);
}

TEST_F(ComfortFeedbackTest, ReducedFlashesKeepTheMaskTheHitFlashAndTheAberrationLow) {
  struct Case {
    bool reduced;
    float maskAlpha, flashAtMost, aberrationAtMost;
  } cases[] = {{false, 1.0f, 1.0f, 1.0f}, {true, ComfortSettings::c_reducedMaskAlpha, 0.36f, 0.36f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reduced ? "reduced" : "full");
    SetUp();
    ComfortSettings::SetIsReducedFlashes(c.reduced);
    ASSERT_EQ(ComfortSettings::IsReducedFlashes(), c.reduced);

    // A hit's sprite flash, at its peak.
    auto* hit = scarecrow->gameObject().GetComponentInChildren<HitEffect>(true);
    ASSERT_NE(hit, nullptr);
    auto* sprite = hit->gameObject().GetComponent<vt::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    hit->Hurt(true);
    float flash = 0;
    for (int i = 0; i < 40; ++i) {
      Frames(1);
      flash = std::max(flash, sprite->GetFloat("_HitEffectAmount"));
    }
    EXPECT_GT(flash, 0.2f);
    EXPECT_LE(flash, c.flashAtMost);

    // The aberration flash of a start, at its strongest.
    ChromaticAberrationEffectArgs flashArgs{true, 0, 1, 0.2f, 1};
    PostProcessEffectMgr::Instance()->OpenChromaticAberrationEffect(&flashArgs);
    vt::GameObject* volume = game->GetScene().FindWithTag("GlobalVolumeSetting");
    ASSERT_NE(volume, nullptr);
    const float aberration = volume->GetComponentInChildren<vt::PostProcessVolume>(true)->settings.chromaticAberration;
    EXPECT_GT(aberration, 0.2f);
    EXPECT_LE(aberration, c.aberrationAtMost);

    Fall();
    ASSERT_TRUE(Mask()->Showing());
    EXPECT_NEAR(Mask()->CurrentColor().a, c.maskAlpha, 0.02f);
    TearDown();
  }
}
