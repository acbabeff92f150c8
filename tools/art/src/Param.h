#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Easing.h"

namespace vt::art {

// A number that may change over an effect's normalised time u in [0,1]:
// 5, [from, to], [from, to, "ease"], or {"keys": [[u, v], ...], "ease": "..."}.
class Param {
public:
    Param() = default;
    explicit Param(double v) : keys_{{0, v}} {}
    static Param parse(const nlohmann::json& j, const std::string& where);
    static Param get(const nlohmann::json& obj, const char* key, double fallback, const std::string& where);
    double at(double u) const;

private:
    std::vector<std::pair<double, double>> keys_{{0, 0}};
    Ease ease_ = Ease::Linear;
};

}  // namespace vt::art
