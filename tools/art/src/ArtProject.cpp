/*
 * Turns a folder of art descriptions into atlases, one Atlas object per name. The shared palette
 * is read first because the builders colour with it; then come the character folders, the effects,
 * the background layers and the static sprite folders. Each stage follows the same path: learn the
 * atlas name, skip it if a filter names another, fill an Atlas, write it and record the name. An
 * error in any stage ends the whole build by exception, leaving the atlases written before it on
 * disk.
 */
#include "ArtProject.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "Atlas.h"
#include "CharacterBuilder.h"
#include "BgBuilder.h"
#include "FxBuilder.h"
#include "JsonFile.h"
#include "Palette.h"
#include "SpriteSet.h"

namespace vt::art {

namespace fs = std::filesystem;

std::vector<std::string> buildAll(const std::string& artDir, const std::string& outDir, const std::string& only) {
    Palette pal;
    pal.load(readJsonFile(artDir + "/palette.json"));
    std::vector<std::string> written;
    // Character folders: each holds an anims.json naming its atlas.
    std::vector<fs::path> dirs;
    for (auto& e : fs::directory_iterator(artDir))
        if (e.is_directory() && fs::exists(e.path() / "anims.json")) dirs.push_back(e.path());
    // directory_iterator gives entries in no specified order; sorting fixes the order in which
    // character atlases are built and reported.
    std::sort(dirs.begin(), dirs.end());
    for (auto& d : dirs) {
        CharacterBuilder cb(d.string(), pal);
        // The name comes from the builder, so each folder's builder is constructed even when
        // `only` then skips it. If `only` matches nothing, the result is an empty list, not an
        // error.
        if (!only.empty() && cb.atlasName() != only) continue;
        Atlas atlas(cb.atlasName());
        cb.build(atlas);
        atlas.write(outDir);
        written.push_back(cb.atlasName());
    }
    if (fs::exists(artDir + "/fx/effects.json")) {
        FxBuilder fx(artDir + "/fx/effects.json", pal);
        if (only.empty() || fx.atlasName() == only) {
            Atlas atlas(fx.atlasName());
            fx.build(atlas);
            atlas.write(outDir);
            written.push_back(fx.atlasName());
        }
    }
    if (fs::exists(artDir + "/bg/layers.json")) {
        BgBuilder bg(artDir + "/bg/layers.json", pal);
        if (only.empty() || bg.atlasName() == only) {
            Atlas atlas(bg.atlasName());
            bg.build(atlas);
            atlas.write(outDir);
            written.push_back(bg.atlasName());
        }
    }
    // Folders holding only static shape sprites (HUD): sprites.json names its atlas.
    for (auto& e : fs::directory_iterator(artDir)) {
        const fs::path f = e.path() / "sprites.json";
        if (!e.is_directory() || !fs::exists(f)) continue;
        auto j = readJsonFile(f.string());
        // A copy per folder: a palette in sprites.json is loaded into it and cannot change the
        // colours of the folders that follow.
        Palette local = pal;
        std::string name;
        // A missing or non-string "atlas" raises a json exception that doesn't know the file, so
        // it is rethrown with the path in front.
        try {
            name = j.at("atlas").get<std::string>();
            if (j.contains("palette")) local.load(j["palette"]);
        } catch (const nlohmann::json::exception& ex) {
            throw std::runtime_error(f.string() + ": " + ex.what());
        }
        if (!only.empty() && name != only) continue;
        Atlas atlas(name);
        buildSpriteSet(j.at("sprites"), name, local, f.string(), atlas);
        atlas.write(outDir);
        written.push_back(name);
    }
    return written;
}

}  // namespace vt::art
