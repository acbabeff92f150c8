// Batching and drawing order: sprites sharing a page and material become one draw call, any
// change of state in between splits the batch, and what is drawn later (higher layer, then order,
// then creation) lands on top. Culling by view and by the camera's layer mask.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Layers.h"
#include "engine/render/SortingLayers.h"

namespace vt::rendertest {
namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

TEST_F(RenderFixture, SpritesOfOnePageAndMaterialAreOneDrawCall) {
  Image& page = Page(16, 16);
  const SpriteFrame* a = Frame(page, 0, 0, 8, 8, {4, 4});
  const SpriteFrame* b = Frame(page, 8, 8, 8, 8, {4, 4});
  for (int i = 0; i < 2000; ++i) {
    SpriteRenderer* r = Sprite(i % 2 ? a : b, {-0.7f + (i % 40) * 0.035f, -0.4f + (i / 40) * 0.016f});
    r->SetSortingOrder(i % 7);
    r->SetColor(Color{1, 1, 1, 0.5f + (i % 3) * 0.1f});  // tints do not split batches
  }
  Draw();
  EXPECT_EQ(system->stats().sprites, 2000);
  EXPECT_EQ(system->stats().drawCalls, 1);
}

struct SplitCase {
  const char* what;
  int expectedDrawCalls;
};

TEST_F(RenderFixture, StateChangesBetweenNeighboursSplitBatches) {
  Image& pageA = Page(8, 8);
  Image& pageB = Page(8, 8);
  const SpriteFrame* onA = Frame(pageA, 0, 0, 8, 8, {4, 4});
  const SpriteFrame* onB = Frame(pageB, 0, 0, 8, 8, {4, 4});
  std::vector<SpriteRenderer*> sprites;
  for (int i = 0; i < 6; ++i) {
    sprites.push_back(Sprite(onA, {-0.6f + i * 0.2f, 0}));
    sprites.back()->SetSortingOrder(i);  // fixes the drawing order to creation order
  }
  struct Step {
    const char* what;
    std::function<void()> apply;
    int drawCalls;
  };
  const Step steps[] = {
      {"one page, one material", [] {}, 1},
      {"pages alternate", [&] { for (int i = 1; i < 6; i += 2) sprites[i]->SetSprite(onB); }, 6},
      {"pages grouped by order", [&] {
         for (int i = 0; i < 6; ++i) sprites[i]->SetSprite(i < 3 ? onA : onB);
       }, 2},
      {"materials alternate", [&] {
         for (int i = 0; i < 6; ++i) {
           sprites[i]->SetSprite(onA);
           sprites[i]->SetMaterial(i % 2 ? Material::Dissolve : Material::Sprite);
         }
       }, 6},
      {"one sprite flashing", [&] {
         for (SpriteRenderer* s : sprites) s->SetMaterial(Material::Sprite);
         sprites[2]->SetFloat("_HitEffectAmount", 0.5f);
       }, 3},
      {"flash colours without a flash do not split", [&] {
         sprites[2]->SetFloat("_HitEffectAmount", 0);
         for (int i = 0; i < 6; ++i) sprites[i]->SetColor("_HitEffectColor", Color{i * 0.1f, 0, 0, 1});
       }, 1},
  };
  for (const Step& s : steps) {
    s.apply();
    Draw();
    EXPECT_EQ(system->stats().drawCalls, s.drawCalls) << s.what;
  }
}

struct OrderCase {
  const char* what;
  const char* firstLayer;
  int firstOrder;
  const char* secondLayer;
  int secondOrder;
  bool firstOnTop;
};

TEST_F(RenderFixture, LaterLayersThenHigherOrdersThenNewerSpritesDrawOnTop) {
  const OrderCase cases[] = {
      {"same layer and order: the newer on top", "Default", 0, "Default", 0, false},
      {"higher order on top", "Default", 5, "Default", 1, true},
      {"later layer beats a higher order", "Character", -10, "Mid", 10, true},
      {"Background under Foreground", "Foreground", 0, "Background", 100, true},
      {"UI layer over everything", "Effect", 0, "UI", -100, false},
  };
  Image& red = Page(20, 20, kRed);
  Image& blue = Page(20, 20, kBlue);
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteRenderer* first = Sprite(Frame(red, 0, 0, 20, 20, {10, 10}), {0, 0});
    SpriteRenderer* second = Sprite(Frame(blue, 0, 0, 20, 20, {10, 10}), {0.05f, 0});
    ASSERT_TRUE(first->SetSortingLayerName(c.firstLayer));
    ASSERT_TRUE(second->SetSortingLayerName(c.secondLayer));
    first->SetSortingOrder(c.firstOrder);
    second->SetSortingOrder(c.secondOrder);
    const Image frame = Draw();
    EXPECT_RGB_NEAR(PixelUp(frame, 86, 45), c.firstOnTop ? kRed : kBlue);  // the overlap
    EXPECT_RGB_NEAR(PixelUp(frame, 72, 45), kRed);                         // only the first
    EXPECT_RGB_NEAR(PixelUp(frame, 92, 45), kBlue);                        // only the second
    scene.Destroy(&first->gameObject());
    scene.Destroy(&second->gameObject());
    scene.FlushDestroyed();
  }
  EXPECT_EQ(system->spriteRendererCount(), 0);
}

TEST_F(RenderFixture, OnlyVisibleActiveSpritesOnCulledLayersAreDrawn) {
  Layers::Define(9, "Light");
  Image& page = Page(10, 10);
  const SpriteFrame* f = Frame(page, 0, 0, 10, 10, {5, 5});
  Sprite(f, {0, 0}, "in view");
  Sprite(f, {0.84f, 0}, "overlapping the right edge");
  Sprite(f, {3, 0}, "far right");
  Sprite(f, {0, -0.6f}, "below");
  SpriteRenderer* disabled = Sprite(f, {0.2f, 0}, "disabled");
  disabled->SetEnabled(false);
  SpriteRenderer* inactive = Sprite(f, {0.3f, 0}, "inactive");
  inactive->gameObject().SetActive(false);
  SpriteRenderer* lit = Sprite(f, {-0.3f, 0}, "light");
  lit->gameObject().SetLayer(Layers::NameToLayer("Light"));

  Draw();
  EXPECT_EQ(system->stats().sprites, 3);
  camera->cullingMask &= ~Layers::Bit(Layers::NameToLayer("Light"));
  Draw();
  EXPECT_EQ(system->stats().sprites, 2);

  // The camera moves: the far sprite comes into view, the first ones leave it.
  camera->cullingMask = kAllLayers;
  camera->transform().SetPosition({3, 0, -10});
  Draw();
  EXPECT_EQ(system->stats().sprites, 1);
  disabled->SetEnabled(true);
  inactive->gameObject().SetActive(true);
  camera->transform().SetPosition({0, 0, -10});
  Draw();
  EXPECT_EQ(system->stats().sprites, 5);
}

TEST_F(RenderFixture, OverlaysDrawInCanvasUnitsOverTheScene) {
  Image& page = Page(10, 10, kRed);
  Sprite(Frame(page, 0, 0, 10, 10, {5, 5}), {0, 0});
  DrawList2D ui;
  ui.Begin(nullptr, Material::Solid);
  ui.Rect2D({0, 0, 960, 540}, {0, 0, 1, 1}, kBlue);  // the canvas's bottom-left quarter
  system->DrawOverlay(ui);
  const Image frame = Draw();
  EXPECT_RGB_NEAR(PixelUp(frame, 10, 10), kBlue);
  EXPECT_RGB_NEAR(PixelUp(frame, 79, 44), kBlue) << "the overlay covers the sprite";
  EXPECT_RGB_NEAR(PixelUp(frame, 81, 46), kRed);
  EXPECT_RGB_NEAR(PixelUp(frame, 150, 80), Color::Black());
  EXPECT_EQ(system->stats().drawCalls, 2);
  // Overlays are drawn once: the next frame has none unless queued again.
  EXPECT_RGB_NEAR(PixelUp(Draw(), 10, 10), Color::Black());
}

TEST_F(RenderFixture, TexturesFollowImageVersions) {
  Image& page = Page(10, 10, kRed);
  Sprite(Frame(page, 0, 0, 10, 10, {5, 5}), {0, 0});
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), kRed);
  EXPECT_EQ(system->stats().textureUploads, 1);
  Draw();
  EXPECT_EQ(system->stats().textureUploads, 0) << "an unchanged image is uploaded once";
  Fill(page, 0, 0, 10, 10, kBlue);
  ++page.version;
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), kBlue);
  EXPECT_EQ(system->stats().textureUploads, 1);
  EXPECT_EQ(renderer.textureCount(), 1);
  renderer.ForgetImage(&page);
  EXPECT_EQ(renderer.textureCount(), 0);
}

TEST_F(RenderFixture, RendererMergesOnlyContiguousEqualCommands) {
  Image& page = Page(4, 4);
  Image broken;  // no pixels: skipped, never a crash
  broken.width = 4;
  broken.height = 4;
  DrawList2D list;
  list.Begin(&page, Material::Sprite);
  list.Rect2D({0, 0, 100, 100}, {0, 0, 1, 1}, Color::White());
  // A second command with the same state right after the first, as a list spliced from two
  // fillers would hold.
  DrawCommand again = list.commands.back();
  again.firstIndex = static_cast<uint32_t>(list.indices.size());
  again.indexCount = 0;
  list.commands.push_back(again);
  list.Rect2D({200, 0, 100, 100}, {0, 0, 1, 1}, Color::White());
  renderer.BeginFrame(kW, kH);
  EXPECT_EQ(renderer.Draw(list, Renderer::CanvasProjection()), 1);

  // The same state with a gap of indices between (the first quad's second triangle left out).
  list.commands.front().indexCount = 3;
  EXPECT_EQ(renderer.Draw(list, Renderer::CanvasProjection()), 2);

  list.Begin(&broken, Material::Sprite);
  list.Rect2D({400, 0, 100, 100}, {0, 0, 1, 1}, Color::White());
  EXPECT_EQ(renderer.Draw(list, Renderer::CanvasProjection()), 2);
  renderer.EndFrame();
}

TEST_F(RenderFixture, DrawsWithTheMainCameraElseTheFirstActiveOne) {
  Image& red = Page(10, 10, kRed);
  Image& blue = Page(10, 10, kBlue);
  Sprite(Frame(red, 0, 0, 10, 10, {5, 5}), {0, 0});
  Sprite(Frame(blue, 0, 0, 10, 10, {5, 5}), {10, 0});
  GameObject* other = scene.CreateGameObject("other camera");
  other->transform().SetPosition({10, 0, -10});
  Camera* second = other->AddComponent<Camera>();
  second->SetOrthographicSize(0.45f);
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), kRed) << "the camera tagged MainCamera, made first or not";
  camera->gameObject().SetActive(false);
  EXPECT_EQ(system->ActiveCamera(), second);
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), kBlue);
  camera->gameObject().SetActive(true);
  EXPECT_EQ(system->ActiveCamera(), camera) << "the main camera comes back";
  system->SetCamera(second);
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), kBlue) << "an explicit camera wins";
}

}  // namespace
}  // namespace vt::rendertest
