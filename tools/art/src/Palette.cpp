/*
 * Turns colour references into colours through a name map. Loading runs every entry through the
 * same resolve as later lookups, so an entry may refer to another name only if that name is
 * already in the map.
 */
#include "Palette.h"

#include <stdexcept>

namespace vt::art {

void Palette::load(const nlohmann::json& j) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) throw std::runtime_error("palette entry '" + it.key() + "' is not a string");
        colors_[it.key()] = resolve(it.value().get<std::string>());
    }
}

Color Palette::resolve(const std::string& ref) const {
    std::string name = ref;
    double alpha = -1;
    if (auto at = ref.find('@'); at != std::string::npos) {
        name = ref.substr(0, at);
        try {
            alpha = std::stod(ref.substr(at + 1));
        } catch (const std::exception&) {
            throw std::runtime_error("colour '" + ref + "' has a bad alpha after @");
        }
    }
    Color c;
    if (!name.empty() && name[0] == '#') {
        c = Color::fromHex(name);
    } else {
        auto it = colors_.find(name);
        if (it == colors_.end()) throw std::runtime_error("unknown palette colour '" + name + "'");
        c = it->second;
    }
    // The suffix scales the alpha the colour already has: "@0.5" on a colour with alpha 0.5 gives
    // 0.25. A negative suffix acts like none.
    if (alpha >= 0) c.a *= alpha;
    return c;
}

}  // namespace vt::art
