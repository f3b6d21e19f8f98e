// Small value types of the engine: vectors, rectangles, colours.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Equality here and in the types below is exact, with no tolerance: 0 equals -0, and a NaN
// component makes a vector unequal to itself.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

// The x (axis 0) or y (axis 1) component, for layout code written once for both axes.
inline float& component_of(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
// Returns a copy, where the overload above returns a reference that layout code can assign
// through. Both treat an axis other than 0 as y.
inline float component_of(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Multiplies component by component, unlike operator* with its single factor: {1, 2, 3} scaled
  // by {2, 2, 0} is {2, 4, 0}.
  constexpr Vector3 scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  constexpr bool operator==(const Vector3&) const = default;
  static constexpr Vector3 one() { return {1, 1, 1}; }
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
};

// Stored as a low corner and a size; the max edges are computed on each call, so changing x moves
// the rectangle and does not stretch it.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // Low edges are inside and high edges outside, so two rectangles that share an edge do not both
  // claim a point on it. {0, 0, 10, 10} contains (0, 0) but not (10, 5), and a zero or negative
  // size contains nothing.
  constexpr bool contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr Vector2 size() const { return {width, height}; }
  // The corners are not sorted: (2, 3, 10, 8) gives {2, 3, 8, 5}, while x1 below x0 gives a
  // negative width.
  static constexpr Rect MinMaxRect(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

// The default is opaque white, so growing a vector of these fills it with white, not with
// transparent black.
struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color32&) const = default;
};

}  // namespace engine
