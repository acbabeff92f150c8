// Sprite placement: the pivot lands on the transform, flips mirror about the pivot, and rotation
// and (negative) scale turn the quad; checked on real pixels. Also animator following and the
// material properties by their shader names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "RenderTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/render/ImageIO.h"
#include "engine/render/SortingLayers.h"

namespace vt::rendertest {
namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlack{0, 0, 0, 1};

// One pixel to check in a drawn frame.
struct Probe {
  int x, y;  // drawable pixel, y up
  Color expected;
};
// One placement and what must show for it. pivotPx counts from the frame's top-left corner with y
// down, so {0, 10} is the bottom-left of a frame 10 px high. Rotation is in degrees,
// counter-clockwise.
struct PlacementCase {
  const char* what;
  Vec2 pivotPx;
  bool flipX, flipY;
  Vec2 scale;
  float rotation;
  std::vector<Probe> probes;
};

// A 20 x 10 px frame, left half red, right half green, drawn at the world origin (pixel 80, 45).
TEST_F(RenderFixture, PivotFlipRotationAndScalePlaceTheQuad) {
  Image& page = Page(20, 10, kGreen);
  Fill(page, 0, 0, 10, 10, kRed);
  // Unscaled, a bottom-left pivot puts the frame on x 80 to 99 and y 45 to 54, so 85 is red, 95
  // green and 75 background. Turned by 90 degrees, the point 5 right and 5 up of the pivot lands 5
  // left and 5 up, at (75, 50), still red; the one 15 right and 5 up lands at (75, 60), green.
  // Black probes just past the edges catch a quad that is too large or shifted.
  const PlacementCase cases[] = {
      {"pivot bottom-left", {0, 10}, false, false, {1, 1}, 0,
       {{85, 50, kRed}, {95, 50, kGreen}, {75, 50, kBlack}, {85, 43, kBlack}, {85, 56, kBlack}, {101, 50, kBlack}}},
      {"flipX mirrors about the pivot", {0, 10}, true, false, {1, 1}, 0,
       {{75, 50, kRed}, {65, 50, kGreen}, {85, 50, kBlack}}},
      {"flipY mirrors about the pivot", {0, 10}, false, true, {1, 1}, 0,
       {{85, 40, kRed}, {95, 40, kGreen}, {85, 50, kBlack}}},
      {"negative x scale faces left", {0, 10}, false, false, {-1, 1}, 0,
       {{75, 50, kRed}, {65, 50, kGreen}, {85, 50, kBlack}}},
      {"x scale stretches", {0, 10}, false, false, {2, 1}, 0,
       {{95, 50, kRed}, {105, 50, kGreen}, {121, 50, kBlack}}},
      {"rotation turns about the pivot", {0, 10}, false, false, {1, 1}, 90,
       {{75, 50, kRed}, {75, 60, kGreen}, {85, 50, kBlack}}},
      {"centred pivot", {10, 5}, false, false, {1, 1}, 0,
       {{75, 45, kRed}, {85, 45, kGreen}, {75, 52, kBlack}, {92, 45, kBlack}}},
  };
  // One renderer serves all cases, so each case must set every property it varies; anything
  // skipped would carry over from the case before.
  SpriteRenderer* r = Sprite(nullptr, {0, 0});
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    r->SetSprite(Frame(page, 0, 0, 20, 10, c.pivotPx));
    r->SetFlipX(c.flipX);
    r->SetFlipY(c.flipY);
    r->transform().SetLocalScale({c.scale, 1});
    r->transform().SetLocalRotation(c.rotation);
    const Image frame = Draw();
    for (const Probe& p : c.probes) EXPECT_RGB_NEAR(PixelUp(frame, p.x, p.y), p.expected) << p.x << "," << p.y;
  }
}

TEST_F(RenderFixture, ChildSpritesFollowTheirParentsScale) {
  Image& page = Page(20, 10, kGreen);
  Fill(page, 0, 0, 10, 10, kRed);
  GameObject* parent = scene.CreateGameObject("knight");
  parent->transform().SetPosition({0.1f, 0});
  // The child has no flip or scale of its own, so the mirroring can only come through the parent's
  // transform.
  parent->transform().SetLocalScale({-1, 1, 1});  // facing left
  GameObject* child = scene.CreateGameObject("body", parent);
  child->AddComponent<SpriteRenderer>(Frame(page, 0, 0, 20, 10, {0, 10}));
  const Image frame = Draw();
  // The pivot sits at x = 0.1 (pixel 90) and the frame extends to the left.
  EXPECT_RGB_NEAR(PixelUp(frame, 85, 50), kRed);
  EXPECT_RGB_NEAR(PixelUp(frame, 75, 50), kGreen);
  EXPECT_RGB_NEAR(PixelUp(frame, 95, 50), kBlack);
}

TEST_F(RenderFixture, TintMultipliesTheTextureAndZeroAlphaDrawsNothing) {
  Image& page = Page(10, 10, Color::White());
  SpriteRenderer* r = Sprite(Frame(page, 0, 0, 10, 10, {5, 5}), {0, 0});
  r->SetColor(Color{0, 0, 1, 0.5f});
  // Half-transparent blue over the black background: 1 x 0.5 + 0 x 0.5 = 0.5.
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), (Color{0, 0, 0.5f, 1}));
  r->SetColor(Color{1, 1, 1, 0});
  Draw();
  // Checked by the sprite count, since a fully transparent sprite that was still drawn would look
  // the same in the picture.
  EXPECT_EQ(system->stats().sprites, 0);
}

// Writes a two-frame atlas into a temporary asset root and loads it.
class SpriteLibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("vt_sprite_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "assets/atlas");
    Image page;
    page.Resize(4, 2);
    std::string error;
    ASSERT_TRUE(SaveImagePng(page, (root / "assets/atlas/hero_0.png").string(), error)) << error;
    std::ofstream(root / "assets/atlas/hero.json") << R"({"pages":["hero_0.png"],"ppu":100,"frames":{
      "hero/idle/0":{"page":0,"x":0,"y":0,"w":2,"h":2,"px":1,"py":2},
      "hero/idle/1":{"page":0,"x":2,"y":0,"w":2,"h":2,"px":1,"py":2}}})";
    // The roots must be set before LoadAtlas, which looks the atlas up under them.
    Assets::SetRoots({(root / "assets").string()});
    SpriteLibrary::Clear();
    ASSERT_TRUE(SpriteLibrary::LoadAtlas("hero", error)) << error;
    // Time is static, so it is reset lest an earlier test's clock carry over.
    Time::Reset();
  }
  void TearDown() override {
    SpriteLibrary::Clear();
    Assets::SetRoots({});
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
  Scene scene;
};

TEST_F(SpriteLibraryFixture, DrawsTheAnimatorsFrameUnlessToldNotTo) {
  GameObject* go = scene.CreateGameObject("hero");
  SpriteRenderer* r = go->AddComponent<SpriteRenderer>();
  ASSERT_TRUE(r->SetSprite("hero/idle/0"));
  // A name that isn't found returns false and keeps the sprite set before, as the next check
  // shows.
  EXPECT_FALSE(r->SetSprite("hero/missing"));
  EXPECT_EQ(r->sprite(), SpriteLibrary::Find("hero/idle/0"));

  // The animator arrives after the renderer, as templates often add it.
  auto clip = std::make_shared<AnimationClip>(
      "idle", std::vector<AnimationFrame>{{"hero/idle/0", 0.1f}, {"hero/idle/1", 0.1f}}, true);
  auto controller = std::make_shared<AnimatorController>("hero");
  controller->SetState("idle", clip);
  Animator* animator = go->AddComponent<Animator>(controller);
  EXPECT_EQ(r->DrawnFrame(), SpriteLibrary::Find("hero/idle/0")) << "nothing plays yet: own sprite";
  ASSERT_TRUE(animator->Play("idle"));
  // 0.15 s falls in the second frame.
  animator->Advance(0.15f);
  EXPECT_EQ(r->DrawnFrame(), SpriteLibrary::Find("hero/idle/1"));
  // 0.25 s in all wraps round to 0.05, back in the first frame.
  animator->Advance(0.1f);
  EXPECT_EQ(r->DrawnFrame(), SpriteLibrary::Find("hero/idle/0"));

  r->SetFollowAnimator(false);
  // 0.35 s in all wraps to 0.15, the animator's second frame. The renderer's own sprite is the
  // first, so this check would fail if it still followed.
  animator->Advance(0.1f);
  EXPECT_EQ(r->DrawnFrame(), r->sprite());
}

TEST(SpriteRendererProperties, MaterialPropertiesByShaderNameAndId) {
  Scene scene;
  SpriteRenderer* r = scene.CreateGameObject("enemy")->AddComponent<SpriteRenderer>();
  // The id looked up by name must equal the constant, because values are set by one and read by
  // the other below.
  const int amount = Shader::PropertyToID("_HitEffectAmount");
  ASSERT_EQ(amount, Shader::kHitEffectAmount);
  r->SetFloat(amount, 0.75f);
  EXPECT_FLOAT_EQ(r->GetFloat("_HitEffectAmount"), 0.75f);
  r->SetColor("_HitEffectColor", Color{1, 0, 0, 1});
  r->SetColor("_OutlineColor", Color{0, 1, 0, 1});
  r->SetFloat("_DissolveAmount", 0.3f);
  r->SetFloat("_VerticalDissolve", 0.6f);
  EXPECT_EQ(r->GetColor(Shader::kHitEffectColor), (Color{1, 0, 0, 1}));
  EXPECT_EQ(r->GetColor("_OutlineColor"), (Color{0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(r->GetFloat("_DissolveAmount"), 0.3f);
  EXPECT_FLOAT_EQ(r->GetFloat("_VerticalDissolve"), 0.6f);

  // Wrong kinds and unknown names change nothing.
  r->SetFloat("_HitEffectColor", 5);
  r->SetColor("_HitEffectAmount", Color{0, 0, 0, 0});
  r->SetFloat("_NoSuchProperty", 1);
  EXPECT_EQ(r->GetColor("_HitEffectColor"), (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(r->GetFloat("_HitEffectAmount"), 0.75f);
  EXPECT_FLOAT_EQ(r->GetFloat("_NoSuchProperty"), 0);
  EXPECT_EQ(Shader::PropertyToID("_NoSuchProperty"), -1);

  // A sprite renderer refuses the text material and keeps the one it had.
  EXPECT_FALSE(r->SetMaterial(Material::Text));
  EXPECT_EQ(r->material(), Material::Sprite);
  EXPECT_TRUE(r->SetMaterial(Material::Dissolve));
}

TEST(SortingLayersTest, NamedLayersInDrawingOrder) {
  // A layer's id is its place in this list, back to front, so adding or moving a layer means
  // changing the list here as well. It needs at least kCount names for the loop.
  const char* names[] = {"Background", "Far", "Mid", "Default", "Character", "Effect", "Foreground", "UI"};
  for (int i = 0; i < SortingLayers::kCount; ++i) {
    EXPECT_EQ(SortingLayers::Id(names[i]), i);
    EXPECT_EQ(SortingLayers::Name(i), names[i]);
  }
  EXPECT_EQ(SortingLayers::Id("default"), -1) << "names are exact";

  Scene scene;
  SpriteRenderer* r = scene.CreateGameObject("x")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(r->sortingLayerName(), "Default");
  EXPECT_TRUE(r->SetSortingLayerName("Character"));
  // An unknown name is refused and the layer stays at Character, not back at Default.
  EXPECT_FALSE(r->SetSortingLayerName("Nope"));
  EXPECT_EQ(r->sortingLayer(), SortingLayers::kCharacter);
}

}  // namespace
}  // namespace vt::rendertest
