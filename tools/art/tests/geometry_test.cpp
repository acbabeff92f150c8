/*
 * Checks path parsing, two-bone posing and rectangle packing against answers that can be worked
 * out by hand. The path tests compare the end points, command counts and control points that
 * parsePath returns. The pose tests feed the angles from solveTwoBone back through boneDir and see
 * where the limb ends. The packer tests test each placed rectangle against the page edges and the
 * rectangles placed before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PathParser.h"
#include "Pose.h"
#include "RectPacker.h"
#include "Rig.h"

using namespace vt::art;

namespace {

// A cubic keeps its end point in the third coordinate pair, the other kinds in the first. The path
// must not be empty, since back() on an empty vector is undefined.
Vec2 endOf(const std::vector<PathCmd>& p) {
    const PathCmd& c = p.back();
    return c.kind == PathCmd::Cubic ? Vec2{c.p[4], c.p[5]} : Vec2{c.p[0], c.p[1]};
}

}  // namespace

// In the first case l 5 5 moves (10,10) to (15,15), h 10 gives (25,15) and v -20 gives (25,-5), so
// one wrong relative step shifts the final point.
TEST(PathParser, RelativeAndShorthandCommandsTrackTheCurrentPoint) {
    struct Case {
        const char* d;
        Vec2 end;
        size_t cmds;
    } cases[] = {
        {"M 10 10 l 5 5 h 10 v -20", {25, -5}, 4},
        {"M0,0 10,0 10,10", {10, 10}, 3},  // implicit linetos after a moveto
        {"m 1 1 c 1 1 2 2 3 3 s 1 1 2 2", {6, 6}, 3},
        {"M 0 0 Q 5 10 10 0 T 20 0", {20, 0}, 3},
        {"M 0 0 A 5 5 0 0 1 10 0", {10, 0}, 3},
        {"M 0 0 a5 5 0 1110 0", {10, 0}, 0},  // flags packed without separators
    };
    for (auto& c : cases) {
        auto p = parsePath(c.d);
        Vec2 e = endOf(p);
        EXPECT_NEAR(e.x, c.end.x, 1e-9) << c.d;
        EXPECT_NEAR(e.y, c.end.y, 1e-9) << c.d;
        // A count of 0 means the number of commands is left open and just the end point is
        // checked.
        if (c.cmds) {
            EXPECT_EQ(p.size(), c.cmds) << c.d;
        }
    }
}

TEST(PathParser, QuadraticBecomesCubicWithTwoThirdsControls) {
    auto p = parsePath("M 0 0 Q 6 12 12 0");
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(p[1].kind, PathCmd::Cubic);
    // The controls lie two thirds of the way from each end to the quadratic's control: 0 + 2/3 * 6
    // = 4 and 12 + 2/3 * (6 - 12) = 8, both at height 2/3 * 12 = 8.
    EXPECT_DOUBLE_EQ(p[1].p[0], 4);
    EXPECT_DOUBLE_EQ(p[1].p[1], 8);
    EXPECT_DOUBLE_EQ(p[1].p[2], 8);
    EXPECT_DOUBLE_EQ(p[1].p[3], 8);
}

TEST(PathParser, HalfCircleArcStaysOnItsCircle) {
    auto p = parsePath("M 0 0 A 10 10 0 0 1 20 0");
    for (auto& c : p) {
        if (c.kind != PathCmd::Cubic) continue;
        // The circle has its centre at (10,0); this looks at the segment ends, not at the curve
        // between them.
        EXPECT_NEAR(std::hypot(c.p[4] - 10, c.p[5]), 10, 1e-6);
    }
    // sweep 1 from (0,0) to (20,0) with y down passes through the top (y < 0)
    bool above = false;
    for (auto& c : p)
        if (c.kind == PathCmd::Cubic && c.p[5] < -5) above = true;
    EXPECT_TRUE(above);
}

TEST(PathParser, RejectsMalformedData) {
    for (const char* bad : {"10 10", "M 0", "M 0 0 X 1 1", "M 0 0 L 1 ,", "M 0 0 A 1 1 0 2 0 1 1"})
        EXPECT_THROW(parsePath(bad), std::runtime_error) << bad;
}

TEST(TwoBone, ReachesTargetsInRangeWithTheJointOnTheChosenSide) {
    const Vec2 base{0, 0};
    const double l1 = 40, l2 = 40;
    // Two bones of 40 reach distances from 0 to 80; these targets lie between about 7 and 71 from
    // the base.
    for (Vec2 target : {Vec2{0, 60}, Vec2{30, 50}, Vec2{-45, 20}, Vec2{10, -70}, Vec2{5, 5}}) {
        for (double bend : {1.0, -1.0}) {
            double a1, a2;
            solveTwoBone(base, target, l1, l2, bend, a1, a2);
            Vec2 joint = base + boneDir(a1) * l1;
            Vec2 end = joint + boneDir(a2) * l2;
            EXPECT_NEAR(end.x, target.x, 0.05) << target.x << "," << target.y;
            EXPECT_NEAR(end.y, target.y, 0.05) << target.x << "," << target.y;
            // The joint lies on the side the bend sign asks for (cross product of base->target, base->joint).
            const double cross = target.x * joint.y - target.y * joint.x;
            // For target (0,60) the cross product is -60 * joint.x, so bend 1 needs a joint with
            // negative x and bend -1 a positive one.
            EXPECT_GT(cross * bend, 0) << "bend " << bend;
        }
    }
}

TEST(TwoBone, OutOfReachStraightensTowardsTheTarget) {
    double a1, a2;
    solveTwoBone({0, 0}, {300, 0}, 40, 40, -1, a1, a2);
    // The angles may differ by up to 5 degrees, so a slight remaining bend at full stretch is
    // accepted.
    EXPECT_NEAR(a1, a2, 5.0);
    Vec2 end = boneDir(a1) * 40 + boneDir(a2) * 40;
    EXPECT_NEAR(end.x, 80, 0.1);
    EXPECT_NEAR(end.y, 0, 3.0);
}

TEST(BoneDir, AnglesFollowScreenClockwiseFromDown) {
    EXPECT_NEAR(boneDir(0).y, 1, 1e-12);
    EXPECT_NEAR(boneDir(-90).x, 1, 1e-12);  // forward, for a character facing right
    EXPECT_NEAR(boneDir(180).y, -1, 1e-12);
    EXPECT_NEAR(dirAngle(boneDir(37)), 37, 1e-9);
}

TEST(RectPacker, PlacesRectanglesInsideThePageWithoutOverlap) {
    RectPacker pk(256, 256);
    std::vector<IRect> placed;
    unsigned seed = 12345;
    for (int i = 0; i < 200; ++i) {
        // Unsigned arithmetic wraps by definition, so the fixed seed yields the same sizes, 4 to
        // 43, on each run.
        seed = seed * 1103515245u + 12345u;
        int w = 4 + static_cast<int>((seed >> 16) % 40), h = 4 + static_cast<int>((seed >> 8) % 40);
        IRect r;
        if (!pk.insert(w, h, r)) continue;
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, 256);
        EXPECT_LE(r.y + r.h, 256);
        for (auto& o : placed) {
            // Rectangles that merely share an edge count as apart.
            bool apart = r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
            ASSERT_TRUE(apart) << "overlap at item " << i;
        }
        placed.push_back(r);
    }
    // Without this, a packer that refused everything would pass the loop above.
    EXPECT_GT(placed.size(), 40u);  // a page this size holds a good share of them
}

TEST(RectPacker, RefusesWhatCannotFit) {
    RectPacker pk(64, 64);
    IRect r;
    EXPECT_FALSE(pk.insert(65, 10, r));
    EXPECT_TRUE(pk.insert(64, 64, r));
    EXPECT_FALSE(pk.insert(1, 1, r));
}
