/*
 * Checks how motion is built up, from single keyframe channels to cloth that reacts to it. The
 * track and easing tests use numbers small enough to work out by hand. The clip tests parse JSON
 * against a small rig, which supplies the channels that keys may name. The cloth test solves that
 * rig's rest pose once and steps two chains from the same bone matrices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Clip.h"
#include "Cloth.h"
#include "Rig.h"
#include "Track.h"

using namespace vt::art;

TEST(Track, NonLoopingHoldsItsEndsAndEasesBetween) {
    Track t;
    t.add(0.5, {10}, Ease::Linear);
    t.add(1.5, {20}, Ease::Linear);
    // Time 0 lies before the first key and 2 after the last, so both hold; 1.0 is halfway from 0.5
    // to 1.5 and gives 15.
    EXPECT_DOUBLE_EQ(t.sample(0, false, 2)[0], 10);
    EXPECT_DOUBLE_EQ(t.sample(1.0, false, 2)[0], 15);
    EXPECT_DOUBLE_EQ(t.sample(2, false, 2)[0], 20);
}

TEST(Track, LoopingBlendsTheLastKeyBackIntoTheFirst) {
    Track t;
    t.add(0, {0}, Ease::Linear);
    t.add(0.5, {10}, Ease::Linear);
    // length 1: from 0.5 the segment runs back to the first key at 1.0
    EXPECT_DOUBLE_EQ(t.sample(0.75, true, 1)[0], 5);
    // 1.25 becomes 0.25, halfway up the first segment, so this 5 comes from the rising side and
    // not from the way back.
    EXPECT_DOUBLE_EQ(t.sample(1.25, true, 1)[0], 5);  // wraps
    // Here u is 0.999998, which leaves about 0.00002 of the 10 and explains the tolerance.
    EXPECT_NEAR(t.sample(0.999999, true, 1)[0], 0, 1e-4);
}

TEST(Track, SplinePassesThroughKeysAndStepHolds) {
    Track s;
    s.add(0, {0, 1}, Ease::Spline);
    s.add(1, {10, 2}, Ease::Spline);
    s.add(2, {0, 3}, Ease::Spline);
    // At an inner key the search picks the segment that starts there, so u is 0 and the curve
    // returns the key itself.
    EXPECT_DOUBLE_EQ(s.sample(1, false, 2)[0], 10);
    EXPECT_DOUBLE_EQ(s.sample(1, false, 2)[1], 2);
    // A straight line would give 9 here; the curve flattens towards the peak and gives about 9.77.
    EXPECT_GT(s.sample(0.9, false, 2)[0], 8);
    Track st;
    st.add(0, {1}, Ease::Step);
    st.add(1, {5}, Ease::Step);
    // A step key holds until the next key's time is reached, with no blend just before it.
    EXPECT_DOUBLE_EQ(st.sample(0.99, false, 1)[0], 1);
    EXPECT_DOUBLE_EQ(st.sample(1, false, 1)[0], 5);
}

TEST(Easing, ShapesStayInsideTheSegment) {
    for (Ease e : {Ease::Linear, Ease::In, Ease::Out, Ease::InOut, Ease::In3, Ease::Out3, Ease::InOut3, Ease::Out5}) {
        EXPECT_NEAR(applyEase(e, 0), 0, 1e-12);
        EXPECT_NEAR(applyEase(e, 1), 1, 1e-12);
        // Adding 0.05 repeatedly may miss 1 by rounding, so the ends are tested separately above.
        for (double u = 0; u <= 1; u += 0.05) {
            EXPECT_GE(applyEase(e, u), -1e-12);
            EXPECT_LE(applyEase(e, u), 1 + 1e-12);
        }
    }
    EXPECT_THROW(parseEase("bouncy"), std::runtime_error);
}

namespace {

// A rig of one hip and one leg, enough to drive clips and cloth.
Rig smallRig(const Palette& pal) {
    Rig rig;
    rig.load(nlohmann::json::parse(R"({
      "bones": [{"name": "root", "kind": "root", "rest": [0, -80, 0]},
                {"name": "torso", "parent": "root", "at": [0, 0], "rest": [0]}],
      "limbs": [{"channel": "leg", "parent": "root", "at": [0, 0], "len": [40, 40], "bend": -1, "mode": "point",
                 "bones": ["up", "lo", "foot"], "rest": [0, -8, 0]}],
      "parts": [{"bone": "torso", "z": 1, "shapes": [{"circle": [0, -20, 10], "fill": "#ffffff"}]}],
      "chains": [{"name": "cape", "bone": "torso", "at": [0, -40], "n": 5, "seg": 10, "stiff": [1, 0.2],
                  "grav": 1500, "drag": 3, "z": 0, "strands": [{"w": [6], "fill": "#ff0000"}]}]
    })"), pal, "test rig");
    return rig;
}

}  // namespace

TEST(Clip, FramesCoverTheClipAndLoopsDoNotRepeatTheirFirstFrame) {
    Palette pal;
    Rig rig = smallRig(pal);
    // The pose lifts the root to -90, away from its rest of -80, so the sample at 0 proves that
    // the pose was used.
    auto lib = nlohmann::json::object({{"up", {{"root", {0, -90, 0}}}}});
    Clip once("hop", nlohmann::json::parse(R"({"len": 0.3, "fps": 20, "marks": {"top": 0.1},
        "keys": [{"t": 0, "use": "up"}, {"t": 0.3, "root": [0, -70, 0]}]})"), rig, lib, pal, 20);
    auto ts = once.frameTimes();
    // Six frames have five gaps, which at 20 fps would end at 0.25; reaching 0.3 means the gaps
    // are stretched beyond 0.05 s.
    ASSERT_EQ(ts.size(), 6u);
    EXPECT_DOUBLE_EQ(ts.front(), 0);
    EXPECT_DOUBLE_EQ(ts.back(), 0.3);  // the last frame shows the final key
    EXPECT_DOUBLE_EQ(once.sample(0)["root"][1], -90);
    EXPECT_DOUBLE_EQ(once.sample(0.3)["root"][1], -70);

    Clip loop("walk", nlohmann::json::parse(R"({"len": 0.4, "loop": true, "fps": 10,
        "keys": [{"t": 0, "leg": [10, -8, 0]}, {"t": 0.2, "leg": [-10, -8, 0]}]})"), rig, lib, pal, 20);
    auto lt = loop.frameTimes();
    ASSERT_EQ(lt.size(), 4u);
    EXPECT_LT(lt.back(), 0.4);  // a loop never repeats its first frame
}

TEST(Clip, ReportsUnknownChannelsPosesAndBadArity) {
    Palette pal;
    Rig rig = smallRig(pal);
    auto lib = nlohmann::json::object();
    // In turn: an unknown channel, an unknown pose, two values for a leg that rests on three, a
    // key after the clip's end and a mark after it.
    const char* bad[] = {
        R"({"len": 1, "keys": [{"t": 0, "wing": 3}]})",
        R"({"len": 1, "keys": [{"t": 0, "use": "nope"}]})",
        R"({"len": 1, "keys": [{"t": 0, "leg": [1, 2]}]})",
        R"({"len": 1, "keys": [{"t": 2, "torso": 1}]})",
        R"({"len": 1, "marks": {"late": 3}, "keys": []})",
    };
    for (const char* b : bad) EXPECT_THROW(Clip("c", nlohmann::json::parse(b), rig, lib, pal, 20), std::runtime_error) << b;
}

TEST(Cloth, HangsUnderGravityAndStreamsBackWhenMoving) {
    Palette pal;
    Rig rig = smallRig(pal);
    // Both cloths share these fixed matrices, so the velocity passed to step is the one difference
    // between them.
    const auto world = rig.solve(rig.restPose());
    Cloth still(rig.chains()[0]);
    still.reset(world);
    Cloth moving(rig.chains()[0]);
    moving.reset(world);
    // 480 steps of 1/240 s are two seconds, time for the chains to settle.
    for (int i = 0; i < 480; ++i) {
        still.step(1.0 / 240, world, {0, 0}, i / 240.0);
        moving.step(1.0 / 240, world, {800, 0}, i / 240.0);
    }
    const auto& s = still.points();
    const auto& m = moving.points();
    for (size_t i = 1; i < s.size(); ++i) {
        // The rig's seg is 10, so the links may stretch or shrink by 5 percent at most.
        EXPECT_NEAR((s[i] - s[i - 1]).len(), 10, 0.5) << "segment " << i << " keeps its length";
        EXPECT_NEAR((m[i] - m[i - 1]).len(), 10, 0.5);
    }
    EXPECT_GT(s.back().y, s.front().y + 40);   // hangs down
    EXPECT_NEAR(s.back().x, s.front().x, 5);
    EXPECT_LT(m.back().x, m.front().x - 25);   // blown back behind a character running forward
}
