#pragma once
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "Color.h"

namespace vt::art {

// Named colours shared by every atlas, so a look can be re-tuned in one place.
class Palette {
public:
    void load(const nlohmann::json& j);  // {"name": "#hex", ...}
    void set(const std::string& name, Color c) { colors_[name] = c; }
    // A palette name, or a literal "#hex"; an optional "@0.5" suffix sets the alpha.
    Color resolve(const std::string& ref) const;
    bool has(const std::string& name) const { return colors_.count(name) != 0; }

private:
    std::map<std::string, Color> colors_;
};

}  // namespace vt::art
