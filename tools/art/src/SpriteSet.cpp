/*
 * Renders each JSON sprite entry to its own transparent image and hands it to the atlas under
 * "atlasName/name". The image is larger than the declared canvas by a margin on each side, so the
 * pivot and slice values are shifted to match before being passed on.
 */
#include "SpriteSet.h"

#include <cairo.h>

#include <stdexcept>

#include "ShapeList.h"

namespace vt::art {

void buildSpriteSet(const nlohmann::json& sprites, const std::string& atlasName, const Palette& pal,
                    const std::string& where, Atlas& atlas) {
    int i = 0;
    for (auto& s : sprites) {
        // Errors use the index until the name has been read.
        std::string w = where + " sprite " + std::to_string(i++);
        try {
            const std::string name = s.at("name").get<std::string>();
            w = where + " sprite '" + name + "'";
            const int width = s.at("size").at(0).get<int>(), height = s.at("size").at(1).get<int>();
            // The 8 is the 4-pixel margin on both sides, so the padded image stays within
            // kMaxPage.
            if (width <= 0 || height <= 0 || width > Atlas::kMaxPage - 8 || height > Atlas::kMaxPage - 8)
                throw std::runtime_error("size out of range");
            // The pivot defaults to the centre, and "bottom" changes only y: a 32 by 48 sprite
            // gets (16, 48), stored as (20, 52) in its 40 by 56 image.
            double px = width / 2.0, py = height / 2.0;
            if (s.contains("pivot")) {
                const auto& p = s["pivot"];
                if (p.is_string()) {
                    std::string k = p.get<std::string>();
                    if (k == "bottom") py = height;
                    else if (k != "center") throw std::runtime_error("pivot must be center, bottom or [x, y]");
                } else {
                    px = p.at(0).get<double>();
                    py = p.at(1).get<double>();
                }
            }
            // Drawn with a margin so strokes on the edge are not cut.
            const int m = 4;
            // Parsed before the surface exists, so a malformed shape throws with no cairo object
            // to release.
            ShapeList shapes(s.at("shapes"), pal, w + ".shapes");
            cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width + 2 * m, height + 2 * m);
            cairo_t* cr = cairo_create(surf);
            cairo_translate(cr, m, m);
            shapes.draw(cr);
            cairo_destroy(cr);
            Image img = Image::fromSurface(surf);
            cairo_surface_destroy(surf);
            std::optional<std::array<int, 4>> nine;
            if (s.contains("nine")) {
                auto& n = s["nine"];
                // Each value grows by the margin because it is now measured on the padded image: 6
                // becomes 10.
                nine = std::array<int, 4>{n.at(0).get<int>() + m, n.at(1).get<int>() + m, n.at(2).get<int>() + m,
                                          n.at(3).get<int>() + m};
            }
            atlas.addSprite(atlasName + "/" + name, img, px + m, py + m, nine);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(w + ": " + e.what());
        }
    }
}

}  // namespace vt::art
