/*
 * Supplies plain float vectors, colors and rectangles, with the interpolation helpers built on
 * their operators. Each Lerp needs only addition, subtraction and scaling, so the same formula
 * serves every type. The arithmetic doesn't clamp or check its input: dividing by zero or leaving
 * the 0..1 color range is the caller's concern.
 */
#pragma once
// Small value types shared by every engine module. World units, degrees for angles.
#include <algorithm>
#include <cmath>

namespace vt {

constexpr float kPi = 3.14159265358979323846f;
// The standard trigonometric functions take radians, so degrees are multiplied by this first: 90
// becomes about 1.5708.
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison: values that differ only by rounding are unequal.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, so compare it with a squared distance: (3, 4) gives 25, to be tested
  // against 5 * 5.
  constexpr float SqrLength() const { return x * x + y * y; }
  // The result has length 1, or is (0, 0) when the input is too short to divide by. (3, 4) gives
  // (0.6, 0.8).
  Vec2 Normalized() const { float l = Length(); return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{}; }
  // Positive when the vectors point less than 90 degrees apart, 0 when perpendicular, negative
  // beyond that.
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // A Vec2 converts implicitly and gets z = 0; the way back needs xy(), so dropping z is always
  // spelled out.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  // Includes z; for a distance in the plane take xy() first.
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static constexpr Vec3 one() { return {1, 1, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Color {
  // The default is opaque white, the neutral tint when colors are multiplied.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  // Channels may go negative here, and Lerp relies on that when fading down, as from 0.8 to 0.2.
  // Alpha is treated like the other channels.
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 0xRRGGBB or 0xRRGGBBAA written as hex, e.g. Color::Hex(0x900021).
  static constexpr Color Hex(unsigned rgb, float alpha = 1) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
  }
};

// Axis-aligned rectangle given by its minimum corner and its size.
struct Rect {
  // Sizes are not checked; with a negative width xMax lies below xMin and Contains rejects every
  // point.
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vec2 size() const { return {width, height}; }
  // All four edges count as inside, so touching rectangles share their border: (2, 1) lies in both
  // {0, 0, 2, 2} and {2, 0, 2, 2}.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
  // Inverse of center(): center (5, 5) with size (4, 2) gives the corner (3, 4).
  static constexpr Rect FromCenter(Vec2 c, Vec2 size) { return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y}; }
};

namespace math {
// NaN fails both comparisons and comes back unchanged.
constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// `t` is not limited to 0..1: from 2 to 4 with t = 1.5 gives 5. Pass it through Clamp01 to stay
// between the ends.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Returning the target itself prevents overshoot and lets callers test for arrival with ==.
  // Toward 5 with maxDelta 1, 2 becomes 3 and 4.5 becomes 5.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + Sign(target - cur) * maxDelta;
}
}  // namespace math

}  // namespace vt
