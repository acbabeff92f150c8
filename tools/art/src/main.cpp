// artgen: builds the game's atlases from assets/art, checks written atlases, draws contact sheets.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "ArtProject.h"
#include "Checker.h"
#include "ContactSheet.h"

#ifndef ARTGEN_DEFAULT_IN
// A build can define its own default; this one is relative to the working directory.
#define ARTGEN_DEFAULT_IN "assets/art"
#endif

namespace {

// Returns the exit code 2 so that main can end with it directly, which keeps bad arguments apart
// from a failed check or build, which give 1.
int usage() {
    std::fprintf(stderr,
                 "usage: artgen [--in ART_DIR] [--out ATLAS_DIR] [--only ATLAS] [--sheet OUT.png [--scale S] "
                 "[--filter TEXT] [--width PX] [--crop X,Y,W,H]] [--scene OUT.png]\n"
                 "       artgen --check ATLAS_DIR\n");
    return 2;
}

}  // namespace

// Reads all options first, then either checks a directory and stops, or builds the atlases and
// draws the sheet and scene from what was written.
int main(int argc, char** argv) {
    std::string in = ARTGEN_DEFAULT_IN, out, sheet, check, only, filter, scene, crop;
    double scale = 1.0, width = 4400;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own i, so the value is not read again as an option. A missing value
        // throws into the catch below, as does a number that std::stod cannot parse.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--in") in = next();
            else if (a == "--out") out = next();
            else if (a == "--sheet") sheet = next();
            else if (a == "--check") check = next();
            else if (a == "--scene") scene = next();
            else if (a == "--crop") crop = next();
            else if (a == "--only") only = next();
            else if (a == "--filter") filter = next();
            else if (a == "--scale") scale = std::stod(next());
            else if (a == "--width") width = std::stod(next());
            else return usage();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "artgen: %s\n", e.what());
            return usage();
        }
    }
    // A check returns here, so build options given beside it have no effect.
    if (!check.empty()) {
        auto problems = vt::art::checkAtlasDir(check);
        for (auto& p : problems) std::fprintf(stderr, "artgen --check: %s\n", p.c_str());
        if (problems.empty()) std::printf("artgen --check: %s is good\n", check.c_str());
        return problems.empty() ? 0 : 1;
    }
    try {
        namespace fs = std::filesystem;
        const bool tempOut = out.empty();
        if (tempOut) {
            // Without --out the atlases are a by-product in the temp folder, which makes sense
            // just when a sheet or scene is wanted from them.
            if (sheet.empty() && scene.empty()) return usage();
            out = (fs::temp_directory_path() / "artgen-sheet").string();
        }
        fs::create_directories(out);
        const auto t0 = std::chrono::steady_clock::now();
        auto names = vt::art::buildAll(in, out, only);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("artgen: wrote %zu atlases to %s in %.2f s\n", names.size(), out.c_str(), secs);
        if (!sheet.empty()) {
            vt::art::writeContactSheet(out, names, sheet, scale, filter, width);
            // Cropping works on the sheet just written, so --crop without --sheet does nothing.
            if (!crop.empty()) vt::art::cropPng(sheet, crop);
        }
        if (!scene.empty()) vt::art::writeScenePreview(out, scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    // Sheet labels load fonts; release cairo's and fontconfig's caches so leak checkers stay quiet.
    cairo_debug_reset_static_data();
    // Comes after cairo's reset, because cairo's cached fonts can still hold fontconfig objects.
    FcFini();
    return 0;
}
