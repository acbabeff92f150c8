/*
 * Reduces SVG path text to absolute move, line, cubic and close commands. The lexer hands out
 * letters, numbers and arc flags on demand, and parsePath keeps the state that gives them meaning:
 * the current point, the subpath start, the last control point and the previous command.
 * Quadratics are raised to cubics and arcs are split into them, so a consumer has only four kinds
 * to handle. Malformed text throws from the lexer with the offset reached so far.
 */
#include "PathParser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace vt::art {

namespace {

// Cursor over the path text. It keeps a reference, so the string has to outlive it. The reading
// methods skip blanks and commas first, which makes separators optional wherever the next token is
// unambiguous.
class Lexer {
public:
    explicit Lexer(const std::string& s) : s_(s) {}
    void skip() {
        while (i_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[i_])) || s_[i_] == ',')) ++i_;
    }
    bool atEnd() { skip(); return i_ >= s_.size(); }
    // Only looks at the first character, so a lone "-" passes here and is rejected by number().
    bool peekNumber() {
        skip();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    char command() {
        skip();
        char c = s_[i_];
        if (!std::isalpha(static_cast<unsigned char>(c))) fail("expected a command letter");
        ++i_;
        return c;
    }
    double number() {
        skip();
        if (i_ >= s_.size()) fail("expected a number");
        const char* begin = s_.c_str() + i_;
        char* end = nullptr;
        // strtod stops at the first character that cannot continue the number, so "10-5" reads as
        // 10 and then -5 without a separator.
        double v = std::strtod(begin, &end);
        if (end == begin) fail("expected a number");
        i_ += static_cast<size_t>(end - begin);
        return v;
    }
    double flag() {  // arc flags may be written without separators ("a5 5 0 011 0")
        skip();
        // Takes a single character, so "011" yields flag 0, flag 1 and leaves "1" for the next
        // number.
        if (i_ < s_.size() && (s_[i_] == '0' || s_[i_] == '1')) return s_[i_++] - '0';
        fail("expected an arc flag 0 or 1");
        return 0;
    }
    [[noreturn]] void fail(const std::string& what) {
        throw std::runtime_error("path data at offset " + std::to_string(i_) + ": " + what + " in \"" + s_ + "\"");
    }

private:
    const std::string& s_;
    size_t i_ = 0;
};

// Appends the SVG elliptical arc from (x0,y0) to (x,y) as cubic segments.
void arcToCubics(std::vector<PathCmd>& out, double x0, double y0, double rx, double ry, double phiDeg,
                 bool large, bool sweep, double x, double y) {
    // A zero radius or coinciding endpoints leave no ellipse to solve for, and would lead to
    // divisions by zero below.
    if (rx == 0 || ry == 0 || (x0 == x && y0 == y)) {
        out.push_back({PathCmd::Line, {x, y}});
        return;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double phi = phiDeg * M_PI / 180.0, cp = std::cos(phi), sp = std::sin(phi);
    const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    // Half the chord, turned into the ellipse's own axes, where the centre can be found without
    // the rotation.
    const double x1p = cp * dx + sp * dy, y1p = -sp * dx + cp * dy;
    double lam = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // Radii too small to span the endpoints grow until they just do: radii of 1 with endpoints 4
    // apart give lam = 4, so both become 2.
    if (lam > 1) {
        rx *= std::sqrt(lam);
        ry *= std::sqrt(lam);
    }
    double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Two centres fit the endpoints and the flags pick one through the sign. After radii are
    // scaled up, rounding can make num slightly negative, so it is clamped before the square root.
    double coef = std::sqrt(std::max(0.0, num / den)) * (large == sweep ? -1 : 1);
    const double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    const double cx = cp * cxp - sp * cyp + (x0 + x) / 2, cy = sp * cxp + cp * cyp + (y0 + y) / 2;
    auto ang = [](double ux, double uy, double vx, double vy) {
        double a = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        return a;
    };
    double t1 = ang(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double dt = ang((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // atan2 gives the signed angle of the shorter way round; a full turn is added or removed when
    // its direction disagrees with the sweep flag.
    if (!sweep && dt > 0) dt -= 2 * M_PI;
    if (sweep && dt < 0) dt += 2 * M_PI;
    // One cubic covers at most a quarter turn. The small subtraction keeps a half turn at 2
    // segments when rounding puts the ratio just above 2.
    const int n = static_cast<int>(std::ceil(std::fabs(dt) / (M_PI / 2) - 1e-9));
    // k scales the tangents into control-point offsets; for a quarter turn it is about 0.5523. It
    // takes the sign of step, so backward arcs need no separate case.
    const double step = dt / n, k = 4.0 / 3.0 * std::tan(step / 4);
    auto pt = [&](double t, double& px, double& py, double& tx, double& ty) {
        double ex = rx * std::cos(t), ey = ry * std::sin(t);
        double ddx = -rx * std::sin(t), ddy = ry * std::cos(t);
        px = cp * ex - sp * ey + cx;
        py = sp * ex + cp * ey + cy;
        tx = cp * ddx - sp * ddy;
        ty = sp * ddx + cp * ddy;
    };
    for (int i = 0; i < n; ++i) {
        double a = t1 + step * i, b = a + step;
        double ax, ay, atx, aty, bx, by, btx, bty;
        pt(a, ax, ay, atx, aty);
        pt(b, bx, by, btx, bty);
        // The last segment ends on the exact requested point, so rounding leaves no gap before the
        // next command.
        if (i == n - 1) {
            bx = x;
            by = y;
        }
        out.push_back({PathCmd::Cubic, {ax + k * atx, ay + k * aty, bx - k * btx, by - k * bty, bx, by}});
    }
}

}  // namespace

std::vector<PathCmd> parsePath(const std::string& d) {
    std::vector<PathCmd> out;
    Lexer lx(d);
    double cx = 0, cy = 0, sx = 0, sy = 0;  // current point, subpath start
    double lcx = 0, lcy = 0;                // last control point (for S/T)
    char prev = 0;
    char cmd = 0;
    while (!lx.atEnd()) {
        // A number where a letter could stand repeats the last command: "M 0 0 10 0 10 10" becomes
        // one move and two lines.
        if (!lx.peekNumber()) {
            cmd = lx.command();
        } else if (cmd == 0) {
            lx.fail("path must start with a command");
        } else if (cmd == 'M') {
            cmd = 'L';  // implicit repeats of moveto are linetos
        } else if (cmd == 'm') {
            cmd = 'l';
        }
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        const double ox = rel ? cx : 0, oy = rel ? cy : 0;
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        switch (up) {
            case 'M': {
                double x = lx.number() + ox, y = lx.number() + oy;
                out.push_back({PathCmd::Move, {x, y}});
                cx = sx = x;
                cy = sy = y;
                break;
            }
            case 'L': {
                double x = lx.number() + ox, y = lx.number() + oy;
                out.push_back({PathCmd::Line, {x, y}});
                cx = x;
                cy = y;
                break;
            }
            case 'H': {
                double x = lx.number() + ox;
                out.push_back({PathCmd::Line, {x, cy}});
                cx = x;
                break;
            }
            case 'V': {
                double y = lx.number() + (rel ? cy : 0);
                out.push_back({PathCmd::Line, {cx, y}});
                cy = y;
                break;
            }
            case 'C': {
                double v[6];
                // Even positions are x and odd ones y. Relative control points are all measured
                // from the point where the command started, not from each other.
                for (int i = 0; i < 6; ++i) v[i] = lx.number() + (i % 2 ? oy : ox);
                out.push_back({PathCmd::Cubic, {v[0], v[1], v[2], v[3], v[4], v[5]}});
                lcx = v[2];
                lcy = v[3];
                cx = v[4];
                cy = v[5];
                break;
            }
            case 'S': {
                double x1 = cx, y1 = cy;
                // The reflection applies only right after another cubic command; otherwise the
                // first control point is the current point. At (10, 0) with last control (8, 4) it
                // becomes (12, -4).
                if (prev == 'C' || prev == 'S') {
                    x1 = 2 * cx - lcx;
                    y1 = 2 * cy - lcy;
                }
                double v[4];
                for (int i = 0; i < 4; ++i) v[i] = lx.number() + (i % 2 ? oy : ox);
                out.push_back({PathCmd::Cubic, {x1, y1, v[0], v[1], v[2], v[3]}});
                lcx = v[0];
                lcy = v[1];
                cx = v[2];
                cy = v[3];
                break;
            }
            case 'Q':
            case 'T': {
                double qx, qy;
                if (up == 'Q') {
                    qx = lx.number() + ox;
                    qy = lx.number() + oy;
                } else if (prev == 'Q' || prev == 'T') {
                    qx = 2 * cx - lcx;
                    qy = 2 * cy - lcy;
                } else {
                    qx = cx;
                    qy = cy;
                }
                double x = lx.number() + ox, y = lx.number() + oy;
                // Exact quadratic-to-cubic conversion: from (0, 0) through (3, 6) to (6, 0) the
                // controls are (2, 4) and (4, 4). The quadratic's own control point is what gets
                // remembered below, since a following T reflects that one.
                out.push_back({PathCmd::Cubic,
                               {cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), x + 2.0 / 3 * (qx - x),
                                y + 2.0 / 3 * (qy - y), x, y}});
                lcx = qx;
                lcy = qy;
                cx = x;
                cy = y;
                break;
            }
            case 'A': {
                double rx = lx.number(), ry = lx.number(), rot = lx.number();
                bool large = lx.flag() != 0, sweep = lx.flag() != 0;
                double x = lx.number() + ox, y = lx.number() + oy;
                arcToCubics(out, cx, cy, rx, ry, rot, large, sweep, x, y);
                cx = x;
                cy = y;
                break;
            }
            case 'Z': {
                out.push_back({PathCmd::Close, {}});
                // Closing returns to the subpath start, so a relative command after it is measured
                // from there.
                cx = sx;
                cy = sy;
                break;
            }
            default:
                lx.fail(std::string("unknown command '") + cmd + "'");
        }
        prev = up;
        // Closing takes no numbers, so clearing cmd makes a number after it an error instead of an
        // endless repeat.
        if (up == 'Z') cmd = 0;
    }
    return out;
}

}  // namespace vt::art
