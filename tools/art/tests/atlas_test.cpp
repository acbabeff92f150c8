/*
 * Checks the path from sprite images to a packed atlas and back through the checker. The fixture
 * writes a small atlas to a temporary folder and reads its JSON, so a test can compare the
 * numbers, or edit the JSON, write it back and see what the checker reports. The last two tests
 * work on images in memory and need no folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Atlas.h"
#include "Checker.h"
#include "JsonFile.h"

using namespace vt::art;
namespace fs = std::filesystem;

namespace {

// The square starts at the same offset in x and y. The red value tells sprites apart, while full
// alpha marks the content to keep when trimming.
Image square(int size, int at, int side, uint8_t r) {
    Image img(size, size);
    for (int y = at; y < at + side; ++y)
        for (int x = at; x < at + side; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = r;
            p[1] = 40;
            p[2] = 40;
            p[3] = 255;
        }
    return img;
}

class AtlasDir : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("artgen_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Atlas a("hero");
        a.addSprite("hero/idle/0", square(64, 20, 10, 200), 25, 30);
        a.addSprite("hero/idle/1", square(64, 20, 10, 200), 25, 30);  // identical: shares a rectangle
        a.addSprite("hero/idle/2", square(64, 10, 30, 90), 25, 30);
        a.addAnim({"hero/idle", true, {{"hero/idle/0", 0.1}, {"hero/idle/1", 0.1}, {"hero/idle/2", 0.1}}, {{"beat", 0.1}}});
        a.write(dir.string());
        json = readJsonFile((dir / "hero.json").string());
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces just the JSON; the page image on disk stays as the atlas wrote it.
    void rewrite() {
        std::ofstream(dir / "hero.json") << json.dump();
    }
    fs::path dir;
    nlohmann::json json;
};

}  // namespace

TEST_F(AtlasDir, TrimsToContentWithATransparentBorderAndKeepsThePivot) {
    auto f = json["frames"]["hero/idle/0"];
    EXPECT_EQ(f["w"], 10 + 2 * Atlas::kPad);
    EXPECT_EQ(f["h"], 10 + 2 * Atlas::kPad);
    // the pivot (25, 30) in the source is 5 px right, 10 px below the content's corner
    EXPECT_DOUBLE_EQ(f["px"].get<double>(), 5 + Atlas::kPad);
    EXPECT_DOUBLE_EQ(f["py"].get<double>(), 10 + Atlas::kPad);
    // Frames 0 and 1 have equal pixels, so they must point at the same place on the page.
    EXPECT_EQ(json["frames"]["hero/idle/1"]["x"], f["x"]);
    EXPECT_EQ(json["frames"]["hero/idle/1"]["y"], f["y"]);
    EXPECT_EQ(json["ppu"], 100);
    EXPECT_EQ(json["pages"][0], "hero_0.png");
    // The untouched atlas has to pass, or the breakage test below would prove nothing.
    EXPECT_TRUE(checkAtlasDir(dir.string()).empty());
}

TEST_F(AtlasDir, CheckerFindsEachKindOfBreakage) {
    // Each case names a piece of the expected message and an edit; lambdas without captures
    // convert to the plain function pointer.
    struct Case {
        const char* what;
        void (*breakIt)(nlohmann::json&);
    } cases[] = {
        {"outside its page", [](nlohmann::json& j) { j["frames"]["hero/idle/2"]["x"] = 5000; }},
        {"missing frame", [](nlohmann::json& j) { j["animations"]["hero/idle"]["frames"][0]["frame"] = "hero/nope"; }},
        {"not positive", [](nlohmann::json& j) { j["animations"]["hero/idle"]["frames"][1]["dur"] = 0; }},
        {"outside the clip", [](nlohmann::json& j) { j["animations"]["hero/idle"]["marks"]["beat"] = 9; }},
        {"missing or not a PNG", [](nlohmann::json& j) { j["pages"][0] = "gone.png"; }},
        {"does not exist", [](nlohmann::json& j) { j["frames"]["hero/idle/0"]["page"] = 3; }},
    };
    const auto good = json;
    for (auto& c : cases) {
        // Starting from the good copy keeps breakages from adding up, so the first problem belongs
        // to this case.
        json = good;
        c.breakIt(json);
        rewrite();
        auto problems = checkAtlasDir(dir.string());
        ASSERT_FALSE(problems.empty()) << c.what;
        EXPECT_NE(problems[0].find(c.what), std::string::npos) << problems[0];
    }
    // Unreadable JSON must come back as a problem, since an exception escaping the checker would
    // fail the test.
    std::ofstream(dir / "hero.json") << "{ not json";
    EXPECT_FALSE(checkAtlasDir(dir.string()).empty());
}

TEST(AtlasTiles, BorderRepeatsTheTileSoItWrapsSeamlessly) {
    Image page(8, 4);
    // Columns 2 to 5 hold 20, 30, 40 and 50, so a border pixel's value tells which column it was
    // copied from.
    for (int x = 2; x < 6; ++x)
        for (int y = 1; y < 3; ++y) page.at(x, y)[0] = static_cast<uint8_t>(x * 10);
    // One row lies above the tile but the border is 2, so the fill also has to stop at the page's
    // edge.
    page.extrudeAround({2, 1, 4, 2}, 2, true);
    EXPECT_EQ(page.at(1, 1)[0], 50);  // left border shows the tile's right edge
    EXPECT_EQ(page.at(6, 1)[0], 20);  // right border shows the tile's left edge
    EXPECT_EQ(page.at(3, 0)[0], 30);  // top border clamps
}

TEST(AtlasBleed, TransparentNeighboursTakeTheColourNotBlack) {
    Image img = square(8, 3, 2, 200);
    img.bleed(2);
    // The square covers 3 to 4, so this pixel touches its left side. It stays transparent but
    // takes the red, because smooth scaling mixes in neighbours' colours and black would show as a
    // dark fringe.
    const uint8_t* p = img.at(2, 3);
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(p[0], 200);
}
