/*
 * Reads one authored animation from JSON and samples it as a pose at any time. The constructor
 * resolves each key's library poses into channel values, checks them against the rig and adds them
 * to one track per channel. Sampling starts from the rig's rest pose, lays the tracks over it and
 * then the copied channels. The clip keeps a pointer to the rig, which must therefore outlive it.
 */
#include "Clip.h"

#include <cmath>
#include <stdexcept>

namespace vt::art {

namespace {

// Expands "use" references of library poses into a flat channel map (later keys win).
void flatten(const nlohmann::json& pose, const nlohmann::json& library, std::map<std::string, nlohmann::json>& out,
             const std::string& where, int depth) {
    // Also ends poses that use each other in a circle, which would otherwise recurse forever.
    if (depth > 8) throw std::runtime_error(where + ": pose 'use' chain too deep");
    if (pose.contains("use")) {
        // Accepts a single name or a list of names.
        auto uses = pose["use"].is_array() ? pose["use"] : nlohmann::json::array({pose["use"]});
        for (auto& u : uses) {
            auto name = u.get<std::string>();
            if (!library.contains(name)) throw std::runtime_error(where + ": unknown pose '" + name + "'");
            // Used poses go in before the pose's own channels, so the pose overrides them, and a
            // later name in the list overrides an earlier one.
            flatten(library[name], library, out, where, depth + 1);
        }
    }
    for (auto it = pose.begin(); it != pose.end(); ++it) {
        // These keys control the pose and are not channels. An "ease" or "t" inside a library pose
        // is thus ignored; only the key's own counts.
        if (it.key() == "use" || it.key() == "t" || it.key() == "f" || it.key() == "ease") continue;
        out[it.key()] = it.value();
    }
}

}  // namespace

Clip::Clip(const std::string& name, const nlohmann::json& j, const Rig& rig, const nlohmann::json& library,
           const Palette& pal, double defaultFps)
    : name_(name), rig_(&rig) {
    const std::string where = "animation '" + name + "'";
    try {
        loop_ = j.value("loop", false);
        fps_ = j.value("fps", defaultFps);
        if (fps_ <= 0) throw std::runtime_error("fps must be positive");
        prev_ = j.value("prev", "");
        settle_ = loop_ ? 0.0 : j.value("settle", 0.15);
        length_ = j.at("len").get<double>();
        if (length_ <= 0) throw std::runtime_error("len must be positive");
        int ki = 0;
        for (auto& k : j.at("keys")) {
            std::string kw = where + " key " + std::to_string(ki++);
            // "f" is a frame number and wins over "t": frame 6 at 12 fps is 0.5 s. This is why fps
            // is read and checked first.
            double t = k.contains("f") ? k["f"].get<double>() / fps_ : k.at("t").get<double>();
            if (t < -1e-9 || t > length_ + 1e-9) throw std::runtime_error(kw + ": time outside the clip");
            Ease ease = parseEase(k.value("ease", "spline"));
            std::map<std::string, nlohmann::json> chans;
            flatten(k, library, chans, kw, 0);
            for (auto& [ch, val] : chans) {
                if (!rig.hasChannel(ch)) throw std::runtime_error(kw + ": unknown channel '" + ch + "'");
                std::vector<double> v;
                if (val.is_number()) v.push_back(val.get<double>());
                else
                    for (auto& e : val) v.push_back(e.get<double>());
                if (v.size() != rig.channelArity(ch))
                    throw std::runtime_error(kw + ": channel '" + ch + "' needs " +
                                             std::to_string(rig.channelArity(ch)) + " numbers");
                // These channels get the step ease whatever the key asks for.
                Ease e = ch.rfind("z_", 0) == 0 || ch.rfind("show_", 0) == 0 ? Ease::Step : ease;
                tracks_[ch].add(t, v, e);
            }
        }
        if (j.contains("copy")) {
            for (auto it = j["copy"].begin(); it != j["copy"].end(); ++it) {
                Copy c;
                c.from = it.value().at("from").get<std::string>();
                c.shift = it.value().value("shift", 0.0);
                if (it.value().contains("add"))
                    for (auto& e : it.value()["add"]) c.add.push_back(e.get<double>());
                // Runs after the keys are read because the source must already have a track; a
                // copy cannot take another copy as its source.
                if (!rig.hasChannel(it.key()) || !tracks_.count(c.from))
                    throw std::runtime_error(where + ": copy '" + it.key() + "' needs a known channel and keyed source");
                copies_[it.key()] = c;
            }
        }
        if (j.contains("marks")) {
            for (auto it = j["marks"].begin(); it != j["marks"].end(); ++it) {
                double t = it.value().get<double>();
                if (t < 0 || t > length_ + 1e-9) throw std::runtime_error(where + ": mark '" + it.key() + "' outside the clip");
                marks_.push_back({it.key(), t});
            }
        }
        if (j.contains("smear")) {
            for (auto& s : j["smear"]) {
                SmearDef d;
                d.from = s.at("from").get<double>();
                d.to = s.at("to").get<double>();
                d.tail = s.value("tail", d.tail);
                d.base = s.value("base", d.base);
                d.hilt = s.value("hilt", d.hilt);
                d.tip = s.value("tip", d.tip);
                d.outer = pal.resolve(s.value("outer", "smear"));
                d.core = pal.resolve(s.value("core", "smear_core"));
                d.z = s.value("z", 0.0);
                d.zgroup = s.value("zgroup", "");
                if (!rig.locators().count(d.hilt) || !rig.locators().count(d.tip))
                    throw std::runtime_error(where + ": smear locators must exist in the rig");
                smears_.push_back(d);
            }
        }
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's exceptions do not derive from std::runtime_error, so they need their
        // own handler.
        throw std::runtime_error(where + ": " + e.what());
    } catch (const std::runtime_error& e) {
        std::string m = e.what();
        // Messages that already name the animation pass unchanged; short ones such as "len must be
        // positive" get the name added.
        if (m.find(where) != std::string::npos) throw;
        throw std::runtime_error(where + ": " + m);
    }
}

Pose Clip::sample(double t) const {
    Pose p = rig_->restPose();
    // A keyed channel replaces its rest value entirely; channels without keys keep the rest pose.
    for (auto& [ch, tr] : tracks_) p[ch] = tr.sample(t, loop_, length_);
    for (auto& [ch, c] : copies_) {
        // A positive shift makes the copy lag: with shift 0.1, time 0.5 reads the source at 0.4.
        auto v = tracks_.at(c.from).sample(t - c.shift, loop_, length_);
        // A short "add" leaves the remaining components as they are, and surplus entries are
        // ignored.
        for (size_t i = 0; i < v.size() && i < c.add.size(); ++i) v[i] += c.add[i];
        p[ch] = v;
    }
    return p;
}

std::vector<double> Clip::frameTimes() const {
    // Never faster than the authored rate: frames last at least 1/fps.
    const int n = std::max(1, static_cast<int>(std::floor(length_ * fps_ + 1e-6)));
    std::vector<double> ts;
    // The end time is left out, which suits a loop, where it would repeat the first frame.
    for (int i = 0; i < n; ++i) ts.push_back(length_ * i / n);
    if (!loop_ && n > 1) ts.back() = length_;  // the last frame shows the final pose
    return ts;
}

}  // namespace vt::art
