// Batching and drawing order: sprites in a row become one draw call whatever their pages (up to
// the renderer's texture slots), materials and flashes, only a gap in the list or running out of
// slots splits it, and what is drawn later (higher layer, then order, then creation) lands on top.
// Culling by view and by the camera's layer mask.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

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

// Pages, materials and flashes change from one sprite to the next without ending the draw call,
// and each sprite still shades as its own: a flash or a dissolve never leaks to its neighbours.
TEST_F(RenderFixture, NeighboursOfOtherPagesAndMaterialsShareADrawCallAndKeepTheirLook) {
  const Color kGreen{0, 1, 0, 1};
  Image& pageA = Page(8, 8, kRed);
  Image& pageB = Page(8, 8, kBlue);
  const SpriteFrame* onA = Frame(pageA, 0, 0, 8, 8, {4, 4});
  const SpriteFrame* onB = Frame(pageB, 0, 0, 8, 8, {4, 4});
  std::vector<SpriteRenderer*> sprites;
  for (int i = 0; i < 6; ++i) {
    sprites.push_back(Sprite(onA, {-0.6f + i * 0.2f, 0}));
    sprites.back()->SetSortingOrder(i);  // fixes the drawing order to creation order
  }
  auto centre = [](int i) { return 20 + 20 * i; };  // pixel column of sprite i
  struct Step {
    const char* what;
    std::function<void()> apply;
    std::array<Color, 6> seen;
  };
  const Step steps[] = {
      {"one page, one material", [] {}, {kRed, kRed, kRed, kRed, kRed, kRed}},
      {"pages alternate", [&] { for (int i = 1; i < 6; i += 2) sprites[i]->SetSprite(onB); },
       {kRed, kBlue, kRed, kBlue, kRed, kBlue}},
      {"dissolving sprites between intact ones", [&] {
         sprites[2]->SetMaterial(Material::Dissolve);
         sprites[2]->SetFloat("_VerticalDissolve", 0.5f);  // its top half gone
         sprites[3]->SetMaterial(Material::Dissolve);       // not started: intact, no rim
         sprites[3]->SetColor("_OutlineColor", kGreen);
       }, {kRed, kBlue, kRed, kBlue, kRed, kBlue}},
      {"one sprite flashing", [&] {
         for (SpriteRenderer* s : sprites) s->SetMaterial(Material::Sprite);
         sprites[4]->SetFloat("_HitEffectAmount", 1);
         sprites[4]->SetColor("_HitEffectColor", kGreen);
       }, {kRed, kBlue, kRed, kBlue, kGreen, kBlue}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.apply();
    const Image frame = Draw();
    EXPECT_EQ(system->stats().drawCalls, 1);
    // Row 42 is near the sprites' bottom edge (rows 41 to 48).
    for (int i = 0; i < 6; ++i) EXPECT_RGB_NEAR(PixelUp(frame, centre(i), 42), s.seen[i]) << "sprite " << i;
    if (sprites[2]->material() == Material::Dissolve) {
      EXPECT_RGB_NEAR(PixelUp(frame, centre(2), 47), Color::Black()) << "the dissolved top";
    }
  }
}

// More pages than one call can sample split the crowd into calls, and across that split each
// sprite still draws over the one before: the staircase shows every step's own colour.
TEST_F(RenderFixture, MorePagesThanSlotsSplitTheCallButKeepTheOrder) {
  const int slots = renderer.textureSlots();
  ASSERT_GE(slots, 1);
  const int n = slots + 2;
  ASSERT_LE(n, 27) << "the colours below tell 27 pages apart";
  auto colourOf = [](int i) { return Color{(i % 3) * 0.5f, (i / 3 % 3) * 0.5f, (i / 9) * 0.5f, 1}; };
  // Small squares, so the call's extra sampling stays cheap: each 6 pixels wide, 3 right of the
  // one before, showing a strip 3 pixels wide under the next.
  for (int i = 0; i < n; ++i) {
    Image& page = Page(6, 6, colourOf(i));
    SpriteRenderer* r = Sprite(Frame(page, 0, 0, 6, 6, {0, 3}), {-0.78f + i * 0.03f, 0});
    r->SetSortingOrder(i);
  }
  const Image frame = Draw();
  EXPECT_EQ(system->stats().drawCalls, (n + slots - 1) / slots);
  for (int i = 0; i < n; ++i) EXPECT_RGB_NEAR(PixelUp(frame, 3 + 3 * i, 45), colourOf(i)) << "square " << i;
}

// A call that samples more pages costs every pixel it covers a sample per page on some GPUs: a
// sprite over much of the view keeps to a call of its own page, small ones from two pages share.
TEST_F(RenderFixture, LargeSpritesKeepNarrowCallsSmallOnesShare) {
  Image& red = Page(160, 90, kRed);
  Image& blue = Page(160, 90, kBlue);
  struct Case {
    const char* what;
    int redWidth, blueWidth;  // pixels, the full height of the view
    int drawCalls;
  };
  const Case cases[] = {
      {"two slivers", 4, 4, 1},
      {"a sliver over a whole-view layer", 160, 4, 2},
      {"a whole-view layer over a sliver", 4, 160, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteRenderer* first = Sprite(Frame(red, 0, 0, c.redWidth, 90, {0, 45}), {-0.8f, 0});
    SpriteRenderer* second = Sprite(Frame(blue, 0, 0, c.blueWidth, 90, {0, 45}), {-0.8f + 0.76f, 0});
    first->SetSortingOrder(0);
    second->SetSortingOrder(1);
    const Image frame = Draw();
    EXPECT_EQ(system->stats().drawCalls, c.drawCalls);
    EXPECT_RGB_NEAR(PixelUp(frame, 2, 45), kRed);
    EXPECT_RGB_NEAR(PixelUp(frame, 78, 45), kBlue);
    scene.Destroy(&first->gameObject());
    scene.Destroy(&second->gameObject());
    scene.FlushDestroyed();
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
