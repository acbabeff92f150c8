#include "Checker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Image.h"

namespace vt::art {

namespace fs = std::filesystem;

std::vector<std::string> checkAtlasDir(const std::string& dir) {
    std::vector<std::string> problems;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec) return {dir + ": cannot list (" + ec.message() + ")"};
    if (files.empty()) return {dir + ": no atlas .json files"};
    std::sort(files.begin(), files.end());
    for (auto& path : files) {
        const std::string f = path.filename().string();
        auto bad = [&](const std::string& m) { problems.push_back(f + ": " + m); };
        nlohmann::json j;
        try {
            std::ifstream in(path);
            std::stringstream ss;
            ss << in.rdbuf();
            j = nlohmann::json::parse(ss.str());
        } catch (const std::exception& e) {
            bad(std::string("does not parse: ") + e.what());
            continue;
        }
        try {
            if (!j.contains("ppu") || !j["ppu"].is_number() || j["ppu"].get<double>() <= 0) bad("ppu missing or not positive");
            std::vector<std::pair<int, int>> sizes;
            if (!j.contains("pages") || !j["pages"].is_array() || j["pages"].empty()) {
                bad("no pages");
                continue;
            }
            for (auto& p : j["pages"]) {
                int w = 0, h = 0;
                std::string pf = p.get<std::string>();
                if (!Image::readPngSize((path.parent_path() / pf).string(), w, h)) bad("page " + pf + " missing or not a PNG");
                else if (w > 2048 || h > 2048) bad("page " + pf + " larger than 2048x2048");
                sizes.push_back({w, h});
            }
            const auto& frames = j.at("frames");
            for (auto it = frames.begin(); it != frames.end(); ++it) {
                const auto& fr = it.value();
                const std::string n = "frame " + it.key();
                for (const char* k : {"page", "x", "y", "w", "h", "px", "py"})
                    if (!fr.contains(k) || !fr[k].is_number()) throw std::runtime_error(n + " lacks numeric '" + k + "'");
                int page = fr["page"].get<int>();
                if (page < 0 || page >= static_cast<int>(sizes.size())) {
                    bad(n + " names page " + std::to_string(page) + " which does not exist");
                    continue;
                }
                int x = fr["x"], y = fr["y"], w = fr["w"], h = fr["h"];
                auto [pw, ph] = sizes[page];
                if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > pw || y + h > ph)
                    bad(n + " lies outside its page (" + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(w) + "x" + std::to_string(h) + " on " + std::to_string(pw) + "x" +
                        std::to_string(ph) + ")");
            }
            for (auto it = j.at("animations").begin(); it != j.at("animations").end(); ++it) {
                const auto& a = it.value();
                const std::string n = "animation " + it.key();
                if (!a.contains("loop") || !a["loop"].is_boolean()) bad(n + " lacks a boolean 'loop'");
                if (!a.contains("frames") || !a["frames"].is_array() || a["frames"].empty()) {
                    bad(n + " has no frames");
                    continue;
                }
                double len = 0;
                for (auto& fr : a["frames"]) {
                    std::string name = fr.value("frame", "");
                    if (!frames.contains(name)) bad(n + " uses missing frame '" + name + "'");
                    double d = fr.contains("dur") && fr["dur"].is_number() ? fr["dur"].get<double>() : 0;
                    if (!(d > 0)) bad(n + " has a frame duration that is not positive");
                    len += d;
                }
                if (a.contains("marks")) {
                    for (auto m = a["marks"].begin(); m != a["marks"].end(); ++m) {
                        double t = m.value().is_number() ? m.value().get<double>() : -1;
                        if (t < 0 || t > len + 1e-4) bad(n + " mark '" + m.key() + "' lies outside the clip");
                    }
                }
            }
        } catch (const std::exception& e) {
            bad(e.what());
        }
    }
    return problems;
}

}  // namespace vt::art
