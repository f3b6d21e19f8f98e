/*
 * Converts vectors, rectangles and colours between JSON and engine values. Readers seed a float
 * array with the present values, let one shared routine overwrite it from a JSON array or object,
 * and assign the result only when all of it was valid, so a failed read reports an error and
 * leaves the target as it was. Hex colour strings take a separate path. Writers produce arrays,
 * with floats shortened to the digits a person would type.
 */
#include "engine/content/field_codec.h"

#include <cstdio>
#include <limits>

namespace engine {

namespace detail {

std::string got(const Json& value) {
  if (value.is_null()) return "got null";
  return "got " + describe_json_kind(value) + " " + json_excerpt(value);
}

// Casting 0.1f straight to double would write 0.10000000149011612. Printing the float in its
// shortest form and parsing that text as a double gives 0.1 instead.
Json float_json(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);  // written as null by the dumper
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return static_cast<double>(value);
  double shortest = 0;
  std::from_chars(buf, end, shortest);
  // Whole doubles below 1e15 fit int64_t exactly, so the cast keeps the value; larger ones stay
  // doubles.
  if (std::trunc(shortest) == shortest && std::fabs(shortest) < 1e15) {
    return static_cast<int64_t>(shortest);  // 1 rather than 1.0: files stay as people write them
  }
  return shortest;
}

namespace {
// A JSON number a float holds without becoming infinite.
bool as_float(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // Tested as a double before the cast: 1e39 is finite here but lies above the largest float.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}
}  // namespace

// An array of `required`..`count` numbers, or an object with the given names (missing names keep
// their value). Reports and leaves `out` unchanged on failure.
bool read_floats(const Json& j, float* out, size_t count, size_t required, const char* const* names, ReadContext& ctx,
                 const char* what) {
  // `count` may be at most 4. Working on a copy lets names that an object omits keep their value,
  // and a failure halfway leaves `out` untouched.
  float tmp[4];
  for (size_t i = 0; i < count; ++i) tmp[i] = out[i];
  std::string shape = "[";
  for (size_t i = 0; i < count; ++i) shape += std::string(i ? ", " : "") + names[i];
  shape += "]";
  if (j.is_array()) {
    if (j.size() < required || j.size() > count) {
      ctx.error(std::string("expected ") + what + " as " + shape + ", " + got(j));
      return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      if (!as_float(j[i], tmp[i])) {
        ctx.error(std::string("expected ") + what + " as " + shape + " of finite numbers, " + got(j));
        return false;
      }
    }
  } else if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      size_t k = 0;
      while (k < count && it.key() != names[k]) ++k;
      // k == count means an unknown name, and testing it first keeps tmp[k] within bounds. One
      // misspelt key therefore fails the whole value.
      if (k == count || !as_float(it.value(), tmp[k])) {
        ctx.error(std::string("expected ") + what + " as " + shape + " or an object of those finite numbers, " +
                  got(j));
        return false;
      }
    }
  } else {
    ctx.error(std::string("expected ") + what + " as " + shape + ", " + got(j));
    return false;
  }
  for (size_t i = 0; i < count; ++i) out[i] = tmp[i];
  return true;
}

namespace {
const char* const kXY[] = {"x", "y"};
const char* const kXYZ[] = {"x", "y", "z"};
const char* const kRect[] = {"x", "y", "width", "height"};
const char* const kRGBA[] = {"r", "g", "b", "a"};

// "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool parse_hex_colour(const std::string& s, uint8_t out[4]) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  out[3] = 255;
  // "#FF8000" has 7 characters, so i takes 0, 2 and 4 and yields 255, 128 and 0; alpha keeps the
  // 255 set above unless a fourth pair follows.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + 1 + i, s.data() + 3 + i, v, 16);
    // from_chars stops at the first character that is not a hex digit, so "1G" would pass as 1 if
    // the end were not checked. `out` may be partly filled by then, which is why callers pass a
    // scratch array.
    if (ec != std::errc() || p != s.data() + 3 + i) return false;
    out[i / 2] = static_cast<uint8_t>(v);
  }
  return true;
}
}  // namespace

}  // namespace detail

bool FieldCodec<Vector2>::read(const Json& j, Vector2& out, ReadContext& ctx) {
  float v[2] = {out.x, out.y};
  if (!detail::read_floats(j, v, 2, 2, detail::kXY, ctx, "a 2-vector")) return false;
  out = {v[0], v[1]};
  return true;
}
Json FieldCodec<Vector2>::write(const Vector2& v, WriteContext&) {
  return Json::array({detail::float_json(v.x), detail::float_json(v.y)});
}

bool FieldCodec<Vector3>::read(const Json& j, Vector3& out, ReadContext& ctx) {
  // The third number is optional in an array: [1, 2] means z = 0, while the object {"x": 1} keeps
  // the old y and z.
  float v[3] = {out.x, out.y, j.is_array() ? 0.0f : out.z};
  if (!detail::read_floats(j, v, 3, 2, detail::kXYZ, ctx, "a 3-vector")) return false;
  out = {v[0], v[1], v[2]};
  return true;
}
Json FieldCodec<Vector3>::write(const Vector3& v, WriteContext&) {
  return Json::array({detail::float_json(v.x), detail::float_json(v.y), detail::float_json(v.z)});
}

bool FieldCodec<Rect>::read(const Json& j, Rect& out, ReadContext& ctx) {
  float v[4] = {out.x, out.y, out.width, out.height};
  if (!detail::read_floats(j, v, 4, 4, detail::kRect, ctx, "a rectangle")) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}
Json FieldCodec<Rect>::write(const Rect& v, WriteContext&) {
  return Json::array(
      {detail::float_json(v.x), detail::float_json(v.y), detail::float_json(v.width), detail::float_json(v.height)});
}

bool FieldCodec<Color>::read(const Json& j, Color& out, ReadContext& ctx) {
  if (j.is_string()) {
    uint8_t c[4];
    if (!detail::parse_hex_colour(j.get<std::string>(), c)) {
      ctx.error("expected a colour as \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], " + detail::got(j));
      return false;
    }
    // Bytes become 0..1: "#FF8000" reads as about (1, 0.502, 0, 1).
    out = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
    return true;
  }
  // An array without alpha is opaque; an object without "a" keeps the present alpha.
  float v[4] = {out.r, out.g, out.b, j.is_array() ? 1.0f : out.a};
  if (!detail::read_floats(j, v, 4, 3, detail::kRGBA, ctx, "a colour")) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}
Json FieldCodec<Color>::write(const Color& v, WriteContext&) {
  return Json::array(
      {detail::float_json(v.r), detail::float_json(v.g), detail::float_json(v.b), detail::float_json(v.a)});
}

bool FieldCodec<Color32>::read(const Json& j, Color32& out, ReadContext& ctx) {
  if (j.is_string()) {
    uint8_t c[4];
    if (!detail::parse_hex_colour(j.get<std::string>(), c)) {
      ctx.error("expected a colour as \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], " + detail::got(j));
      return false;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  // Numeric channels run from 0 to 255 here, not on the 0..1 scale hex strings give Color: [1, 1,
  // 1] is white there and nearly black here.
  float v[4] = {float(out.r), float(out.g), float(out.b), j.is_array() ? 255.0f : float(out.a)};
  if (!detail::read_floats(j, v, 4, 3, detail::kRGBA, ctx, "a colour")) return false;
  // read_floats only ensures finite numbers, while the uint8_t casts below need whole ones in
  // range; 0.5 and 256 are refused.
  for (float f : v) {
    if (f < 0 || f > 255 || std::trunc(f) != f) {
      ctx.error("expected colour channels from 0 to 255, " + detail::got(j));
      return false;
    }
  }
  out = {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
  return true;
}
// The channels are integers already, so they skip float_json; alpha is written even when it is
// 255.
Json FieldCodec<Color32>::write(const Color32& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }

}  // namespace engine
