/*
 * Reads a number or a keyed curve from JSON and evaluates it at a given time. The accepted forms
 * all end up as a non-empty list of (u, value) keys plus one easing, so evaluation needs no
 * special case per form.
 */
#include "Param.h"

#include <algorithm>
#include <stdexcept>

namespace vt::art {

Param Param::parse(const nlohmann::json& j, const std::string& where) {
    Param p;
    if (j.is_number()) return Param(j.get<double>());
    if (j.is_array() && (j.size() == 2 || j.size() == 3) && j[0].is_number()) {
        p.keys_ = {{0, j[0].get<double>()}, {1, j[1].get<double>()}};
        if (j.size() == 3) p.ease_ = parseEase(j[2].get<std::string>());
        return p;
    }
    if (j.is_object() && j.contains("keys")) {
        p.keys_.clear();
        for (auto& k : j["keys"]) p.keys_.push_back({k.at(0).get<double>(), k.at(1).get<double>()});
        if (p.keys_.empty()) throw std::runtime_error(where + ": keys must not be empty");
        // Evaluation walks the keys in ascending u, so they may be listed in any order in the
        // file.
        std::sort(p.keys_.begin(), p.keys_.end());
        if (j.contains("ease")) p.ease_ = parseEase(j["ease"].get<std::string>());
        return p;
    }
    throw std::runtime_error(where + ": expected a number, [from, to(, ease)] or {\"keys\": ...}");
}

Param Param::get(const nlohmann::json& obj, const char* key, double fallback, const std::string& where) {
    if (!obj.contains(key)) return Param(fallback);
    return parse(obj[key], where + "." + key);
}

double Param::at(double u) const {
    if (keys_.size() == 1 || u <= keys_.front().first) return keys_.front().second;
    if (u >= keys_.back().first) return keys_.back().second;
    for (size_t i = 1; i < keys_.size(); ++i) {
        if (u <= keys_[i].first) {
            auto [u0, v0] = keys_[i - 1];
            auto [u1, v1] = keys_[i];
            // Easing applies within each pair of keys, not over the whole curve. Linear keys (0,
            // 10), (0.5, 20), (1, 0) at u = 0.75 give f = 0.5 and the value 10. Two keys at the
            // same u would divide by zero, hence the guard.
            double f = u1 > u0 ? (u - u0) / (u1 - u0) : 1;
            if (ease_ != Ease::Spline && ease_ != Ease::Step) f = applyEase(ease_, f);
            else if (ease_ == Ease::Step) f = 0;
            return v0 + (v1 - v0) * f;
        }
    }
    return keys_.back().second;
}

}  // namespace vt::art
