// Rig features the creatures rely on: sliding and squashing bones, paw-tip limbs, grips that
// follow a bone, fading, swapped and clipped parts, flying strands; and the checker's kind rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include "Atlas.h"
#include "CharacterBuilder.h"
#include "Checker.h"
#include "Cloth.h"
#include "JsonFile.h"
#include "Rig.h"

using namespace vt::art;
namespace fs = std::filesystem;

namespace {

// Serves both good rigs and ones that must be refused, as a failing load throws out to the caller.
// The fills in these rigs are plain hex colours, so the palette needs no entries.
Rig loadRig(const char* text) {
    Palette pal;
    Rig rig;
    rig.load(nlohmann::json::parse(text), pal, "test rig");
    return rig;
}

// The translation part of a matrix is where the bone's local (0, 0) lands.
Vec2 origin(const cairo_matrix_t& m) { return {m.x0, m.y0}; }

// A temporary folder removed again after the test.
class CreatureDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate folders.
        dir = fs::temp_directory_path() / ("artgen_creature_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

}  // namespace

TEST(MoveBone, SlidesAndTurnsInItsParentsFrameAndCarriesItsChildren) {
    Rig rig = loadRig(R"({
      "bones": [{"name": "root", "kind": "root", "rest": [0, -50, 90]},
                {"name": "skull", "kind": "move", "parent": "root", "at": [0, -20], "rest": [0, 0, 0]},
                {"name": "jaw", "parent": "skull", "at": [10, 0], "rest": [0]}],
      "parts": [{"bone": "skull", "z": 0, "shapes": [{"circle": [0, 0, 5], "fill": "#ffffff"}]}]})");
    // The rest pose supplies a value for the channels a test leaves alone, so each test overrides
    // just what it moves.
    Pose p = rig.restPose();
    auto w = rig.solve(p);
    // the root is turned 90 degrees clockwise: its local -y points to +x
    EXPECT_NEAR(origin(w[rig.boneIndex("skull")]).x, 20, 1e-9);
    EXPECT_NEAR(origin(w[rig.boneIndex("skull")]).y, -50, 1e-9);
    p["skull"] = {0, -10, 90};  // slides 10 further out along the parent's -y, turns a quarter
    w = rig.solve(p);
    // The bone's place of -20 and the slide of -10 add up to -30 along the parent's y, which the
    // quarter turn maps to +30 in x.
    EXPECT_NEAR(origin(w[rig.boneIndex("skull")]).x, 30, 1e-9);
    // Angles add down the chain: 90 from the root and 90 from the skull.
    EXPECT_NEAR(matAngle(w[rig.boneIndex("skull")]), 180, 1e-9);
    // the jaw hangs 10 along the skull's own x, which now points to -x
    EXPECT_NEAR(origin(w[rig.boneIndex("jaw")]).x, 20, 1e-9);
    EXPECT_NEAR(origin(w[rig.boneIndex("jaw")]).y, -50, 1e-9);
}

TEST(MoveBone, ScaledBoneSquashesItselfButOnlyPlacesItsChildren) {
    Rig rig = loadRig(R"({
      "bones": [{"name": "root", "kind": "root", "rest": [0, 0, 0]},
                {"name": "hat", "kind": "move", "scale": true, "parent": "root", "at": [0, 0], "rest": [0, 0, 0, 1, 1]},
                {"name": "tip", "kind": "move", "parent": "hat", "at": [0, -80], "rest": [0, 0, 0]}],
      "parts": [{"bone": "hat", "z": 0, "shapes": [{"circle": [0, 0, 5], "fill": "#ffffff"}]}]})");
    Pose p = rig.restPose();
    // The values are x, y and angle, then the scale in x and in y.
    p["hat"] = {0, 0, 0, 1.2, 0.5};
    auto w = rig.solve(p);
    const auto& hat = w[rig.boneIndex("hat")];
    // With no rotation the scales stand directly in xx and yy.
    EXPECT_NEAR(hat.xx, 1.2, 1e-9);
    EXPECT_NEAR(hat.yy, 0.5, 1e-9);
    const auto& tip = w[rig.boneIndex("tip")];
    // The tip sits at -80 on the hat, and the y scale of 0.5 brings that to -40.
    EXPECT_NEAR(tip.y0, -40, 1e-9);  // the tip follows the squashed cone down ...
    EXPECT_NEAR(tip.yy, 1, 1e-9);    // ... at its own size
    p["hat"] = {0, 0, 0, 1, 0};      // never flat, so the matrix still inverts
    // Takes a copy, because cairo inverts a matrix in place and solve returns a temporary.
    cairo_matrix_t m = rig.solve(p)[rig.boneIndex("hat")];
    EXPECT_EQ(cairo_matrix_invert(&m), CAIRO_STATUS_SUCCESS);
    // Here scale is asked for by a bone that is not of the move kind and has a single rest value,
    // so loading must fail.
    EXPECT_THROW(loadRig(R"({"bones": [{"name": "root", "kind": "root", "rest": [0, 0, 0]},
      {"name": "b", "parent": "root", "scale": true, "rest": [0]}], "parts": []})"), std::runtime_error);
}

TEST(PointLimb, EndLengthPutsTheTipOfTheEndBoneOnTheTarget) {
    Rig rig = loadRig(R"({
      "bones": [{"name": "root", "kind": "root", "rest": [0, -50, 0]}],
      "limbs": [{"channel": "leg", "parent": "root", "at": [0, 0], "len": [22, 22], "bend": -1, "mode": "point",
                 "endLen": 19, "bones": ["up", "lo", "paw"], "rest": [0, 0, 0]}],
      "parts": [{"bone": "paw", "z": 0, "shapes": [{"circle": [0, 0, 5], "fill": "#ffffff"}]}]})");
    // Each target is the tip's x and y and the paw's angle. All three are within reach: for the
    // last, the 80 degree turn puts the paw's own origin near (18.7, -23.3), about 33 from the
    // hip, while the two upper bones span 44.
    for (auto target : {std::vector<double>{-20, -5, -14}, {10, -5, 30}, {0, -20, 80}}) {
        Pose p = rig.restPose();
        p["leg"] = target;
        const cairo_matrix_t paw = rig.solve(p)[rig.boneIndex("paw")];  // a copy: solve returns a temporary
        // Bones extend along their own +y, so with an endLen of 19 the tip is the local point (0,
        // 19).
        const Vec2 tip = apply(paw, {0, 19});
        EXPECT_NEAR(tip.x, target[0], 0.05);
        EXPECT_NEAR(tip.y, target[1], 0.05);
        EXPECT_NEAR(matAngle(paw), target[2], 1e-9);
    }
    // This limb gives endLen without the point mode, which loading must refuse.
    EXPECT_THROW(loadRig(R"({"bones": [{"name": "root", "kind": "root", "rest": [0, 0, 0]}],
      "limbs": [{"channel": "arm", "parent": "root", "at": [0, 0], "len": [9, 9], "endLen": 5,
                 "bones": ["a", "b", "c"], "rest": [0, 1, 0]}], "parts": []})"), std::runtime_error);
}

TEST(PointLimb, FollowedTargetRidesOnItsBoneSoTwoHandsKeepTheirGrips) {
    Rig rig = loadRig(R"({
      "bones": [{"name": "root", "kind": "root", "rest": [0, -100, 0]},
                {"name": "axe", "kind": "move", "parent": "root", "at": [20, -20], "rest": [0, 0, 0]}],
      "limbs": [{"channel": "arm", "parent": "root", "at": [0, -40], "len": [30, 30], "bend": 1, "mode": "point",
                 "follow": {"bone": "axe", "at": [0, 10]}, "bones": ["up", "lo", "hand"], "rest": [0, 0, 0]}],
      "parts": [{"bone": "hand", "z": 0, "shapes": [{"circle": [0, 0, 5], "fill": "#ffffff"}]}]})");
    // The axe moves while the arm keeps its rest of zeros, so the target has no offset of its own
    // and the hand should sit exactly on the followed point.
    for (auto axe : {std::vector<double>{0, 0, 0}, {10, 5, 90}, {-15, 0, -45}}) {
        Pose p = rig.restPose();
        p["axe"] = axe;
        auto w = rig.solve(p);
        // For the second pose the axe's origin is (30, -115). The quarter turn swings its local
        // (0, 10) to (-10, 0), so the grip is at (20, -115), about 32 from the shoulder at (0,
        // -140) and well inside the arm's reach of 60.
        const Vec2 grip = apply(w[rig.boneIndex("axe")], {0, 10});
        const auto& hand = w[rig.boneIndex("hand")];
        EXPECT_NEAR(hand.x0, grip.x, 0.05);
        EXPECT_NEAR(hand.y0, grip.y, 0.05);
        EXPECT_NEAR(matAngle(hand), axe[2], 1e-9);  // the hand turns with the haft
    }
    // No bone called later exists in this rig, so the limb has nothing to follow and loading must
    // fail.
    EXPECT_THROW(loadRig(R"({"bones": [{"name": "root", "kind": "root", "rest": [0, 0, 0]}],
      "limbs": [{"channel": "arm", "parent": "root", "at": [0, 0], "len": [9, 9], "follow": {"bone": "later", "at": [0, 0]},
                 "mode": "point", "bones": ["a", "b", "c"], "rest": [0, 1, 0]}], "parts": []})"), std::runtime_error);
}

TEST(Rig, RejectsPartChannelsOfTheWrongShape) {
    // In turn: an alpha channel with two values where one is needed, a stretch channel with one
    // where two are needed, a channel that is not declared, and a part that has both show and
    // hide.
    const char* bad[] = {
        R"({"bone": "root", "z": 0, "alpha": "squash", "shapes": [{"circle": [0, 0, 1], "fill": "#fff"}]})",
        R"({"bone": "root", "z": 0, "stretch": "fade", "shapes": [{"circle": [0, 0, 1], "fill": "#fff"}]})",
        R"({"bone": "root", "z": 0, "alpha": "nope", "shapes": [{"circle": [0, 0, 1], "fill": "#fff"}]})",
        R"({"bone": "root", "z": 0, "show": "fade", "hide": "fade", "shapes": [{"circle": [0, 0, 1], "fill": "#fff"}]})",
    };
    for (const char* part : bad) {
        // The surrounding rig is the same each time and declares fade with one value and squash
        // with two, so the part is the one thing that varies.
        std::string text = std::string(R"({"bones": [{"name": "root", "kind": "root", "rest": [0, 0, 0]}],
          "channels": {"fade": [1], "squash": [1, 1]}, "parts": [)") + part + "]}";
        EXPECT_THROW(loadRig(text.c_str()), std::runtime_error) << part;
    }
}

TEST(Cloth, FlyersTrailBelowTheirOriginWithoutAFloor) {
    const char* text = R"({
      "bones": [{"name": "root", "kind": "root", "rest": [0, 0, 0]}],
      "parts": [{"bone": "root", "z": 0, "shapes": [{"circle": [0, 0, 5], "fill": "#ffffff"}]}],
      "chains": [{"name": "tail", "bone": "root", "at": [0, 0], "n": 4, "seg": 10, "grav": 1500, "z": 0, %FLOOR%
                  "strands": [{"w": [6], "fill": "#ff0000"}]}]})";
    // Runs the same chain with a different floor setting and returns the height of its last point
    // after two seconds. The setting brings its own trailing comma, so an empty one still leaves
    // valid JSON.
    auto settle = [&](const std::string& floor) {
        std::string t = text;
        // 7 is the length of the placeholder.
        t.replace(t.find("%FLOOR%"), 7, floor);
        Rig rig = loadRig(t.c_str());
        const auto world = rig.solve(rig.restPose());
        Cloth c(rig.chains()[0]);
        c.reset(world);
        for (int i = 0; i < 480; ++i) c.step(1.0 / 240, world, {0, 0}, i / 240.0);
        return c.points().back().y;
    };
    // The chain hangs from y = 0 and y grows downward, so a result above 30 is far below the body,
    // and a negative one is above the ground line.
    EXPECT_GT(settle(R"("floor": false,)"), 30);  // hangs freely under a hovering body
    EXPECT_LE(settle(""), -1.5);                  // a walker's strands stay above the ground
    // A number moves the floor: at -20 it lies above the chain's own attachment, so the last point
    // has to be pushed up past it.
    EXPECT_LE(settle(R"("floor": -20,)"), -20);
}

TEST_F(CreatureDir, FadedAndSwappedPartsRenderAsAuthored) {
    // One white disc that fades to half, one red disc shown only while "show_alt" is on and
    // one blue disc hidden then (the two swap in the second clip), and a green disc cut down
    // to a small circle.
    write("rig.json", R"({
      "bones": [{"name": "root", "kind": "root", "rest": [0, 0, 0]}],
      "channels": {"fade": [1], "show_alt": [0]},
      "parts": [
        {"bone": "root", "z": 0, "alpha": "fade", "shapes": [{"circle": [-20, -20, 8], "fill": "#ffffff"}]},
        {"bone": "root", "z": 1, "show": "show_alt", "shapes": [{"circle": [20, -20, 8], "fill": "#ff0000"}]},
        {"bone": "root", "z": 1, "hide": "show_alt", "shapes": [{"circle": [20, -20, 8], "fill": "#0000ff"}]},
        {"bone": "root", "z": 2, "clip": {"bone": "root", "circle": [0, -50, 5]},
         "shapes": [{"circle": [0, -50, 15], "fill": "#00ff00"}]}]})");
    // Each clip has one key, whose values hold throughout, so frame 0 is enough to judge it.
    // Channels a clip does not key keep their rest values: half leaves show_alt at 0, and alt
    // leaves fade at 1.
    write("anims.json", R"({"atlas": "disc", "rig": "rig.json", "canvas": [100, 100, 50, 80], "fps": 10,
      "anims": {"half": {"len": 0.1, "keys": [{"t": 0, "fade": 0.5}]},
                "alt":  {"len": 0.1, "keys": [{"t": 0, "show_alt": 1}]}}})");
    Palette pal;
    CharacterBuilder cb(dir.string(), pal);
    // The builder reads the atlas name from the JSON, which is why the files opened below are
    // called disc.
    Atlas atlas(cb.atlasName());
    cb.build(atlas);
    atlas.write(dir.string());
    auto j = readJsonFile((dir / "disc.json").string());
    cairo_surface_t* page = cairo_image_surface_create_from_png((dir / "disc_0.png").string().c_str());
    // On failure cairo returns a surface in an error state and not null, so the status has to be
    // tested before the pixels are used.
    ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    // The pixels belong to the surface, so it can be destroyed just after the last lookup.
    const unsigned char* px = cairo_image_surface_get_data(page);
    const int stride = cairo_image_surface_get_stride(page);
    // ARGB32 pixel at a character-space point of a frame
    auto at = [&](const char* frame, double cx, double cy) {
        const auto& f = j["frames"][frame];
        // The frame's px and py are the pivot's offset inside its rectangle, and the pivot is the
        // character's origin. Adding both to the point gives the page pixel, whatever was trimmed
        // off the canvas.
        const int x = f["x"].get<int>() + static_cast<int>(std::lround(f["px"].get<double>() + cx));
        const int y = f["y"].get<int>() + static_cast<int>(std::lround(f["py"].get<double>() + cy));
        uint32_t v;
        // Copying four bytes avoids an aliased or misaligned read. ARGB32 is stored in native byte
        // order, so alpha is in the top 8 bits on any machine.
        std::memcpy(&v, px + y * stride + x * 4, 4);
        return v;
    };
    // Half of 255 is 127.5; the 3 allows for rounding while drawing and saving.
    EXPECT_NEAR(static_cast<int>(at("disc/half/0", -20, -20) >> 24), 128, 3);  // faded to half
    // Both swapped discs share one centre and radius, so the colour alone tells which was drawn.
    // The mask drops alpha, and the premultiplied colour is unchanged because the disc is opaque.
    EXPECT_EQ(at("disc/half/0", 20, -20) & 0xffffff, 0x0000ffu);                // blue while off
    EXPECT_EQ(at("disc/alt/0", 20, -20) & 0xffffff, 0xff0000u);                 // red while on
    // This clip does not key fade, so the white disc is back at full strength.
    EXPECT_EQ(at("disc/alt/0", -20, -20) >> 24, 255u);
    EXPECT_EQ(at("disc/alt/0", 0, -50) & 0xffffff, 0x00ff00u);
    // 10 px from the centre is inside the disc's radius of 15 but outside the clip circle's 5.
    EXPECT_EQ(at("disc/alt/0", 10, -50) >> 24, 0u);  // outside the clip
    cairo_surface_destroy(page);
}

// "scale" draws the whole figure larger about its origin: a disc at (10, -10) of radius 4 lands at
// (20, -20) with radius 8, and the pivot stays on the origin.
TEST_F(CreatureDir, ScaleDrawsTheFigureLargerAboutItsOrigin) {
    // The small dot at the origin marks the pivot: scaling about any other point would move it
    // away.
    write("rig.json", R"({
      "bones": [{"name": "root", "kind": "root", "rest": [0, 0, 0]}],
      "parts": [{"bone": "root", "z": 0, "shapes": [{"circle": [10, -10, 4], "fill": "#ffffff"},
                                                   {"circle": [0, 0, 1], "fill": "#ffffff"}]}]})");
    write("anims.json", R"({"atlas": "big", "rig": "rig.json", "canvas": [100, 100, 50, 80], "scale": 2, "fps": 10,
      "anims": {"idle": {"len": 0.1, "keys": [{"t": 0}]}}})");
    Palette pal;
    CharacterBuilder cb(dir.string(), pal);
    Atlas atlas(cb.atlasName());
    cb.build(atlas);
    atlas.write(dir.string());
    auto j = readJsonFile((dir / "big.json").string());
    cairo_surface_t* page = cairo_image_surface_create_from_png((dir / "big_0.png").string().c_str());
    ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    const unsigned char* px = cairo_image_surface_get_data(page);
    const int stride = cairo_image_surface_get_stride(page);
    const auto& f = j["frames"]["big/idle/0"];
    // Uses the pivot in the same way as the test above, but returns just the alpha, since all
    // shapes here are white.
    auto alpha = [&](double cx, double cy) {
        const int x = f["x"].get<int>() + static_cast<int>(std::lround(f["px"].get<double>() + cx));
        const int y = f["y"].get<int>() + static_cast<int>(std::lround(f["py"].get<double>() + cy));
        uint32_t v;
        std::memcpy(&v, px + y * stride + x * 4, 4);
        return v >> 24;
    };
    EXPECT_EQ(alpha(20, -20), 255u);
    // 6 px from the centre is beyond the unscaled radius of 4, so this pixel is filled just when
    // the radius grew as well.
    EXPECT_EQ(alpha(26, -20), 255u);  // inside the doubled radius
    // 9 px from the centre, one past the doubled radius of 8.
    EXPECT_EQ(alpha(20, -29), 0u);    // outside it
    EXPECT_EQ(alpha(0, 0), 255u);     // the origin's dot stays on the pivot
    cairo_surface_destroy(page);
    // Replaces the clip file with one whose scale is 0. The constructor itself must refuse it,
    // before any frame is built.
    write("anims.json", R"({"atlas": "bad", "rig": "rig.json", "scale": 0, "anims": {"idle": {"len": 0.1, "keys": [{"t": 0}]}}})");
    EXPECT_THROW(CharacterBuilder(dir.string(), pal), std::runtime_error);
}

namespace {

// Writes an atlas named `name` holding the given clips, each a few frames of a dot; clips
// marked "blankLast" end on an empty frame.
void writeKindAtlas(const fs::path& dir, const std::string& name, const nlohmann::json& clips) {
    Atlas a(name);
    Image dot(16, 16), blank(16, 16);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) dot.at(x, y)[3] = 255;
    for (auto it = clips.begin(); it != clips.end(); ++it) {
        // Missing fields fall back to defaults, so a clip written as {} has four frames of 0.1 s,
        // does not loop and carries no marks.
        const auto& c = it.value();
        AtlasAnim anim{name + "/" + it.key(), c.value("loop", false), {}, {}};
        const int n = c.value("frames", 4);
        for (int i = 0; i < n; ++i) {
            const std::string fn = anim.name + "/" + std::to_string(i);
            // The pivot (8, 12) is the middle of the dot's lower edge, as the dot covers 4 to 11
            // both ways.
            a.addSprite(fn, c.value("blankLast", false) && i == n - 1 ? blank : dot, 8, 12);
            // The length is shared out evenly, so the durations add up to len: 0.9 s over four
            // frames is 0.225 s each.
            anim.frames.push_back({fn, c.value("len", 0.4) / n});
        }
        const auto marks = c.value("marks", nlohmann::json::object());
        for (auto m = marks.begin(); m != marks.end(); ++m) anim.marks.push_back({m.key(), m.value().get<double>()});
        a.addAnim(anim);
    }
    a.write(dir.string());
}

}  // namespace

TEST_F(CreatureDir, CheckerHoldsEachKindToTheClipsAndTimingItsStatesNeed) {
    // These sets are the good atlases. Each one also appears below with an empty edit, which
    // proves that it passes before single changes are tried on it.
    const nlohmann::json soul = nlohmann::json::parse(R"({
      "idle": {"loop": true}, "windup": {}, "run": {"loop": true}, "dead": {"blankLast": true}})");
    // The last attack strikes at 0.5 of 0.9 s and leaves 0.4 s to recover. Moving that mark to 0.8
    // leaves 0.1 s, which the checker must report.
    const nlohmann::json skeleton = nlohmann::json::parse(R"({
      "idle": {"loop": true}, "run": {"loop": true}, "stun": {"loop": true}, "hurt": {}, "dead": {},
      "attack_melee_0": {"len": 0.9, "marks": {"move_start": 0.4, "strike": 0.45, "move_stop": 0.55}},
      "attack_melee_1": {"len": 0.9, "marks": {"strike": 0.45}},
      "attack_melee_2": {"len": 0.9, "marks": {"strike": 0.5}}})");
    const nlohmann::json eye = nlohmann::json::parse(R"({
      "idle": {"loop": true}, "run": {"loop": true}, "attack_ready": {"loop": true}, "dash": {"loop": true},
      "stun": {"loop": true}, "hurt": {}, "dead": {"blankLast": true, "marks": {"blast_start": 0.2, "blast_end": 0.3}}})");
    // The two attacks warn for different times: the blow lands at 0.4 s and the cast at 0.55 s,
    // just over the 0.5 s a cast needs.
    const nlohmann::json mage = nlohmann::json::parse(R"({
      "idle": {"loop": true}, "walk": {"loop": true}, "run": {"loop": true}, "stun": {"loop": true}, "hurt": {}, "dead": {},
      "attack_melee_0": {"len": 0.8, "marks": {"strike": 0.4}}, "attack_range": {"len": 1.0, "marks": {"strike": 0.55}}})");
    const nlohmann::json scarecrow = nlohmann::json::parse(R"({"idle": {"loop": true}, "hit": {}})");
    // The atlas name does double duty: it selects the clip set and tells the checker which rules
    // apply.
    struct Case {
        const char* atlas;
        const char* expect;  // empty: the atlas is good
        void (*edit)(nlohmann::json&);
    } cases[] = {
        {"soul", "", [](nlohmann::json&) {}},
        {"skeleton", "", [](nlohmann::json&) {}},
        {"soul", "must end on an empty frame", [](nlohmann::json& c) { c["dead"]["blankLast"] = false; }},
        {"soul", "lacks animation soul/run", [](nlohmann::json& c) { c.erase("run"); }},
        {"soul", "soul/idle must loop", [](nlohmann::json& c) { c["idle"]["loop"] = false; }},
        // the crouch before a charge holds its last pose
        {"soul", "lacks animation soul/windup", [](nlohmann::json& c) { c.erase("windup"); }},
        {"soul", "soul/windup must not loop", [](nlohmann::json& c) { c["windup"]["loop"] = true; }},
        {"skeleton", "before the", [](nlohmann::json& c) { c["attack_melee_1"]["marks"]["strike"] = 0.2; }},
        {"skeleton", "recovers for less", [](nlohmann::json& c) { c["attack_melee_2"]["marks"]["strike"] = 0.8; }},
        {"skeleton", "no 'strike' mark", [](nlohmann::json& c) { c["attack_melee_0"]["marks"].erase("strike"); }},
        {"skeleton", "stops moving before it starts",
         [](nlohmann::json& c) { c["attack_melee_0"]["marks"]["move_stop"] = 0.3; }},
        {"skeleton", "skeleton/dead must not loop", [](nlohmann::json& c) { c["dead"]["loop"] = true; }},
        {"eye", "", [](nlohmann::json&) {}},
        {"mage", "", [](nlohmann::json&) {}},
        // a cast needs more warning than a blow: 0.4 s is enough for the staff, not the bolt
        {"mage", "before the 0.5", [](nlohmann::json& c) { c["attack_range"]["marks"]["strike"] = 0.4; }},
        {"eye", "lacks its 'blast_end' mark", [](nlohmann::json& c) { c["dead"]["marks"].erase("blast_end"); }},
        // a kind the checker does not know still needs strike marks, but nothing else
        {"crate", "no 'strike' mark", [](nlohmann::json& c) { c["attack_melee_0"]["marks"].erase("strike"); }},
        {"scarecrow", "", [](nlohmann::json&) {}},
        {"scarecrow", "lacks animation scarecrow/hit", [](nlohmann::json& c) { c.erase("hit"); }},
        {"scarecrow", "scarecrow/hit must not loop", [](nlohmann::json& c) { c["hit"]["loop"] = true; }},
    };
    for (auto& c : cases) {
        // The checker looks at the whole directory, so an atlas left from the case before could
        // add its own problems.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string kind = c.atlas;
        // A name not listed here, such as crate, falls through to the skeleton's clips. That gives
        // the unknown kind an attack whose strike mark can be removed.
        nlohmann::json clips = kind == "soul"        ? soul
                               : kind == "eye"       ? eye
                               : kind == "mage"      ? mage
                               : kind == "scarecrow" ? scarecrow
                                                     : skeleton;
        // Works on a copy, so the sets stay good for later cases.
        c.edit(clips);
        writeKindAtlas(dir, c.atlas, clips);
        auto problems = checkAtlasDir(dir.string());
        // An empty expectation means no problem at all may be reported; the loop then moves on, as
        // the checks below demand one.
        if (!*c.expect) {
            EXPECT_TRUE(problems.empty()) << c.atlas << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        // Stops the test here, because the next line reads the first element.
        ASSERT_FALSE(problems.empty()) << c.expect;
        // Just the first message is compared, so an edit must not cause another problem that is
        // reported earlier.
        EXPECT_NE(problems[0].find(c.expect), std::string::npos) << problems[0];
    }
}
