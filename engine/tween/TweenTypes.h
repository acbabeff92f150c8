#pragma once
// Small shared types of the tween service: loop and path kinds, callback storage, and the value
// types a tween can animate (packed into up to four floats).
#include <concepts>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/tween/InplaceFunction.h"

namespace vt {

enum class LoopType : std::uint8_t {
  Restart,  // every loop runs start -> end
  Yoyo,     // odd loops run back end -> start
};

enum class PathType : std::uint8_t {
  Linear,      // straight segments between the points
  CatmullRom,  // a smooth curve through every point
};

using TweenCallback = InplaceFunction<void()>;

// Packing of an animated value into floats; `kDims` floats are used.
template <class T> struct TweenValue;

template <> struct TweenValue<float> {
  static constexpr int kDims = 1;
  static void Pack(float v, float* out) { out[0] = v; }
  static float Unpack(const float* in) { return in[0]; }
};
template <> struct TweenValue<Vec2> {
  static constexpr int kDims = 2;
  static void Pack(Vec2 v, float* out) { out[0] = v.x; out[1] = v.y; }
  static Vec2 Unpack(const float* in) { return {in[0], in[1]}; }
};
template <> struct TweenValue<Vec3> {
  static constexpr int kDims = 3;
  static void Pack(Vec3 v, float* out) { out[0] = v.x; out[1] = v.y; out[2] = v.z; }
  static Vec3 Unpack(const float* in) { return {in[0], in[1], in[2]}; }
};
template <> struct TweenValue<Color> {
  static constexpr int kDims = 4;
  static void Pack(Color v, float* out) { out[0] = v.r; out[1] = v.g; out[2] = v.b; out[3] = v.a; }
  static Color Unpack(const float* in) { return {in[0], in[1], in[2], in[3]}; }
};

template <class T>
concept TweenValueType = requires { TweenValue<T>::kDims; };

// Positions (shakes, paths) may be 2D or 3D.
template <class T>
concept TweenPositionType = std::same_as<T, Vec2> || std::same_as<T, Vec3>;

}  // namespace vt
