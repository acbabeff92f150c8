#pragma once
// A scene with one canvas, helpers to build UI elements, and the CJK font from the system.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/UI.h"

namespace vt::uitest {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// One font for the whole test binary: opening a 5 MB collection per test is slow.
inline Font* TestFont() {
  static std::unique_ptr<Font> font = [] {
    std::string err;
    return std::filesystem::exists(kFontPath) ? Font::Open(kFontPath, 0, &err) : nullptr;
  }();
  return font.get();
}

// The font comes with the build's packages (fonts-wqy-microhei): without it the machine is not set
// up, and the text tests fail rather than pass by skipping.
#define VT_REQUIRE_FONT()                                                                             \
  do {                                                                                                \
    if (!::vt::uitest::TestFont())                                                                    \
      GTEST_FAIL() << "no CJK font at " << ::vt::uitest::kFontPath << " (install fonts-wqy-microhei)"; \
  } while (0)

// Bounds of every vertex in a draw list.
inline Rect VertexBounds(const DrawList2D& list) {
  if (list.vertices.empty()) return {};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const DrawVertex& v : list.vertices) {
    x0 = std::min(x0, v.pos.x); y0 = std::min(y0, v.pos.y);
    x1 = std::max(x1, v.pos.x); y1 = std::max(y1, v.pos.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Area covered by the triangles of a list (absolute, so winding does not matter).
inline float TriangleArea(const DrawList2D& list) {
  float area = 0;
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const Vec2 a = list.vertices[list.indices[i]].pos, b = list.vertices[list.indices[i + 1]].pos,
               c = list.vertices[list.indices[i + 2]].pos;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    canvasObject = scene.CreateGameObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }

  // A fixed-size element centred on `center` (canvas units) under `parent` (the canvas if null).
  GameObject* Element(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    GameObject* go = scene.CreateGameObject(name, parent ? parent : canvasObject);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetPosition(center);
    return go;
  }
  // An element with a solid image that catches touches.
  GameObject* Panel(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    GameObject* go = Element(name, center, size, parent);
    go->AddComponent<UIImage>();
    return go;
  }

  UISystem& ui() { return scene.GetSystem<UISystem>(); }
  void Feed(std::vector<UIPointer> pointers) { ui().Feed(pointers); }

  Scene scene;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace vt::uitest
