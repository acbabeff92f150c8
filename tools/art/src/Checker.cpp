/*
 * Checks every atlas .json in a folder and collects the problems as strings instead of stopping at
 * the first one. Each file is parsed, then its pages, frames and animations are checked for
 * structure, and only a file that passes all of that goes on to the timing rules of its character
 * kind. That order matters because the kind rules read marks, durations and frames without testing
 * their types again. An exception ends the checks of the current file alone, keeping what was
 * already found.
 */
#include "Checker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Atlas.h"
#include "Image.h"

namespace vt::art {

namespace fs = std::filesystem;

namespace {

// What the game's states play for each character kind, and the timing its fights rely on.
struct ClipRule {
    // The name has no atlas prefix; checkKind puts "<atlas>/" in front before looking the clip up.
    const char* name;
    bool loop;
    std::vector<const char*> marks = {};  // marks the state's events hang on
    // Can only raise the kind's minimum, since checkKind takes the larger of the two.
    double windup = 0;                    // a longer wind-up than the kind's own (casts, heavy blows)
};
struct KindRule {
    const char* atlas;
    std::vector<ClipRule> clips;
    // At 0 the recovery check is skipped too, whatever minRecovery says.
    double minWindup;     // clip start to "strike" of every attack; 0 = no attacks
    double minRecovery;   // "strike" to the clip's end
    std::vector<const char*> endEmpty;  // clips whose last frame must be blank (dissolves)
};

// Each clip entry reads name, loop, required marks, own wind-up, and trailing parts may be left
// out. The mage's {"attack_range", false, {"strike"}, 0.5} is a one-shot clip that needs a
// "strike" mark at 0.5 s or later, while {"idle", true} asks only for a loop.
const std::vector<KindRule>& kindRules() {
    // Static, so the pointer checkKind takes into the table stays valid.
    static const std::vector<KindRule> rules = {
        {"soul", {{"idle", true}, {"windup", false}, {"run", true}, {"dead", false}}, 0, 0, {"dead"}},
        {"wolf", {{"idle", true}, {"windup", false}, {"run", true}, {"hurt", false}, {"stun", true}, {"dead", false}}, 0, 0, {}},
        {"skeleton",
         {{"idle", true}, {"run", true}, {"attack_melee_0", false}, {"attack_melee_1", false}, {"attack_melee_2", false},
          {"stun", true}, {"hurt", false}, {"dead", false}},
         0.35, 0.3, {}},
        {"hat",
         {{"idle", true}, {"run", true}, {"attack_ready", true}, {"attack_melee_0", false}, {"attack_melee_1", false},
          {"stun", true}, {"hurt", false}, {"dead", false}},
         0.35, 0.3, {}},
        {"eye",
         {{"idle", true}, {"run", true}, {"hurt", false}, {"attack_ready", true}, {"dash", true}, {"stun", true},
          {"dead", false, {"blast_start", "blast_end"}}},
         0, 0, {"dead"}},
        {"mage",
         {{"idle", true}, {"walk", true}, {"run", true}, {"attack_melee_0", false}, {"attack_range", false, {"strike"}, 0.5},
          {"stun", true}, {"hurt", false}, {"dead", false}},
         0.35, 0.3, {}},
        {"bolt", {{"fly", true}, {"dead", false}}, 0, 0, {"dead"}},
        {"lightning_mage",
         {{"idle", true}, {"run", true}, {"attack_melee_0", false}, {"attack_melee_1", false},
          {"attack_melee_derivative_0", false, {"strike"}, 0.6}, {"stun", true}, {"hurt", false}, {"dead", false}},
         0.35, 0.3, {}},
        {"lightning", {{"mark", true}, {"strike", false}}, 0, 0, {"strike"}},
        {"human",
         {{"idle", true}, {"run", true}, {"attack_melee_0", false}, {"attack_melee_1", false}, {"attack_melee_2", false},
          {"shield_up", false, {"parry_start", "parry_end", "up_over"}}, {"shield_idle", true},
          {"shield_bash", false, {"strike", "bash_over"}}, {"stun", true}, {"hurt", false}, {"dead", false}},
         0.6, 0.3, {}},
        {"minotaur",
         {{"idle", true}, {"run", true}, {"attack_ready", true}, {"dash", true}, {"attack_melee_0", false, {}, 0.8},
          {"attack_melee_1", false, {"add_index", "strike_2"}, 0.8}, {"attack_melee_derivative_0", false},
          {"stun", true}, {"hurt", false}, {"dead", false}},
         0.6, 0.3, {}},
        {"chick", {{"run", true}, {"hurt", false}, {"stun", true}}, 0, 0, {}},
        {"dragon", {{"run", true}, {"hurt", false}, {"stun", true}}, 0, 0, {}},
        // the ambient crow: idle poses (the long one loops while the game holds it), caw, flight
        {"crow", {{"idle_0", false}, {"idle_1", false}, {"idle_2", true}, {"shout", false}, {"fly", true}, {"land", false}}, 0, 0, {}},
        // the training dummy only sways and takes blows
        {"scarecrow", {{"idle", true}, {"hit", false}}, 0, 0, {}},
    };
    return rules;
}

// Matches by prefix: "attack_melee_derivative_0" counts as an attack, "attack_ready" does not.
// "shield_bash" does not either, which is why its "strike" mark is listed in the table.
bool isAttack(const std::string& clip) { return clip.rfind("attack_melee", 0) == 0 || clip.rfind("attack_range", 0) == 0; }

// Timing and naming rules of one atlas's animations (the JSON already parsed and sane).
void checkKind(const std::string& atlas, const nlohmann::json& j, const std::function<void(const std::string&)>& bad) {
    const auto& anims = j.at("animations");
    // Stays null for an atlas without an entry in the table; such an atlas still gets the strike
    // and movement checks below.
    const KindRule* rule = nullptr;
    for (auto& r : kindRules())
        if (atlas == r.atlas) rule = &r;
    const std::string prefix = atlas + "/";
    for (auto it = anims.begin(); it != anims.end(); ++it) {
        // In the atlas "wolf", "wolf/run" becomes "run"; a key without the prefix is kept whole.
        const std::string clip = it.key().rfind(prefix, 0) == 0 ? it.key().substr(prefix.size()) : it.key();
        if (!isAttack(clip)) continue;
        const auto& a = it.value();
        const auto marks = a.value("marks", nlohmann::json::object());
        // Without a strike there is nothing to measure wind-up or recovery from, so the other
        // checks of this clip are skipped.
        if (!marks.contains("strike")) {
            bad("animation " + it.key() + " has no 'strike' mark");
            continue;
        }
        if (marks.contains("move_start") && marks.contains("move_stop") &&
            marks["move_start"].get<double>() > marks["move_stop"].get<double>())
            bad("animation " + it.key() + " stops moving before it starts");
        // From here on the timing needs a known kind that has attacks.
        if (!rule || rule->minWindup <= 0) continue;
        double windup = rule->minWindup;
        // The stricter limit wins: the minotaur's "attack_melee_0" needs max(0.6, 0.8) = 0.8 s,
        // while its "attack_melee_derivative_0" stays at 0.6 s.
        for (auto& c : rule->clips)
            if (clip == c.name) windup = std::max(windup, c.windup);
        double len = 0;
        for (auto& fr : a.at("frames")) len += fr.value("dur", 0.0);
        const double strike = marks["strike"].get<double>();
        // The small tolerance keeps rounded times from failing: with a 0.35 s limit, a strike at
        // 0.34995 s still passes.
        if (strike + 1e-4 < windup)
            bad("animation " + it.key() + " strikes at " + std::to_string(strike) + " s, before the " +
                std::to_string(windup) + " s wind-up");
        // Recovery is what remains after the strike: a 0.75 s clip striking at 0.5 s leaves 0.25
        // s, which fails a 0.3 s minimum.
        if (len - strike + 1e-4 < rule->minRecovery)
            bad("animation " + it.key() + " recovers for less than " + std::to_string(rule->minRecovery) + " s");
    }
    if (!rule) return;
    for (auto& c : rule->clips) {
        const std::string name = prefix + c.name;
        if (!anims.contains(name)) {
            bad("lacks animation " + name);
            continue;
        }
        // The fallback is the opposite of the wanted value, so an absent flag would count as
        // wrong.
        if (anims[name].value("loop", !c.loop) != c.loop)
            bad("animation " + name + (c.loop ? " must loop" : " must not loop"));
        for (const char* m : c.marks)
            if (!anims[name].value("marks", nlohmann::json::object()).contains(m))
                bad("animation " + name + " lacks its '" + m + "' mark");
    }
    for (const char* c : rule->endEmpty) {
        const std::string name = prefix + c;
        // A missing clip was already reported by the loop above, as the table lists each of these
        // names among the kind's clips too.
        if (!anims.contains(name) || anims[name]["frames"].empty()) continue;
        const auto& last = anims[name]["frames"].back();
        const auto& fr = j["frames"].value(last.value("frame", ""), nlohmann::json::object());
        // An empty frame is trimmed to a single pixel plus the transparent border.
        if (fr.value("w", 0) > 1 + 2 * Atlas::kPad || fr.value("h", 0) > 1 + 2 * Atlas::kPad)
            bad("animation " + name + " must end on an empty frame");
    }
}

}  // namespace

// A folder that cannot be listed, or that holds no .json file, returns a single problem, so an
// empty result means at least one atlas was checked.
std::vector<std::string> checkAtlasDir(const std::string& dir) {
    std::vector<std::string> problems;
    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code the iterator does not throw when the folder cannot be opened; the loop
    // then runs zero times and the test below reports it.
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec) return {dir + ": cannot list (" + ec.message() + ")"};
    if (files.empty()) return {dir + ": no atlas .json files"};
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (auto& path : files) {
        const std::string f = path.filename().string();
        // Remembered so that problems of earlier files do not keep this one from its kind rules.
        const size_t before = problems.size();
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
                // Frames cannot be checked without page sizes, so this moves on to the next file.
                continue;
            }
            for (auto& p : j["pages"]) {
                int w = 0, h = 0;
                std::string pf = p.get<std::string>();
                if (!Image::readPngSize((path.parent_path() / pf).string(), w, h)) bad("page " + pf + " missing or not a PNG");
                else if (w > 2048 || h > 2048) bad("page " + pf + " larger than 2048x2048");
                // Pushed even when the page could not be read, so that indices in sizes keep
                // matching the page numbers used by frames.
                sizes.push_back({w, h});
            }
            const auto& frames = j.at("frames");
            for (auto it = frames.begin(); it != frames.end(); ++it) {
                const auto& fr = it.value();
                const std::string n = "frame " + it.key();
                // Throws rather than reports, because the reads below need all six numbers; the
                // catch records it and the rest of the file is skipped.
                for (const char* k : {"page", "x", "y", "w", "h", "px", "py"})
                    if (!fr.contains(k) || !fr[k].is_number()) throw std::runtime_error(n + " lacks numeric '" + k + "'");
                int page = fr["page"].get<int>();
                if (page < 0 || page >= static_cast<int>(sizes.size())) {
                    bad(n + " names page " + std::to_string(page) + " which does not exist");
                    continue;
                }
                int x = fr["x"], y = fr["y"], w = fr["w"], h = fr["h"];
                auto [pw, ph] = sizes[page];
                // A frame may touch the page edge: on a 256 px wide page, x 200 with w 56 fits and
                // w 57 does not.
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
                    // A missing or non-numeric duration becomes 0 and is caught by the next test.
                    double d = fr.contains("dur") && fr["dur"].is_number() ? fr["dur"].get<double>() : 0;
                    if (!(d > 0)) bad(n + " has a frame duration that is not positive");
                    len += d;
                }
                if (a.contains("marks")) {
                    for (auto m = a["marks"].begin(); m != a["marks"].end(); ++m) {
                        // A mark that is not a number becomes -1, so it is reported as outside the
                        // clip. A mark exactly at the end is allowed.
                        double t = m.value().is_number() ? m.value().get<double>() : -1;
                        if (t < 0 || t > len + 1e-4) bad(n + " mark '" + m.key() + "' lies outside the clip");
                    }
                }
            }
            // The file's stem picks the kind, so "wolf.json" is held to the rules of "wolf".
            if (problems.size() == before) checkKind(path.stem().string(), j, bad);
        } catch (const std::exception& e) {
            // Missing keys and wrong types met by at() and get() end up here.
            bad(e.what());
        }
    }
    return problems;
}

}  // namespace vt::art
