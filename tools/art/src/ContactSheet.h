#pragma once
#include <string>
#include <vector>

namespace vt::art {

// Renders written atlases as one PNG: a labelled row per animation (frames aligned on their
// pivots over a ground line), then loose sprites. `filter` keeps animations whose name contains it.
void writeContactSheet(const std::string& atlasDir, const std::vector<std::string>& atlases, const std::string& out,
                       double scale, const std::string& filter, double maxWidth = 4400);

// A mock 1920x1080 game view composed from the written bg, knight, fx and ui atlases, to judge
// readability and contrast of everything together.
void writeScenePreview(const std::string& atlasDir, const std::string& out);

// Cuts the PNG at `path` down to the rectangle "x,y,w,h" (for close looks at a sheet).
void cropPng(const std::string& path, const std::string& rect);

}  // namespace vt::art
