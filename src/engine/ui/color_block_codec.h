// How a selectable's colour block travels between JSON and C++: an object of its colours, for
// every component type that has one (the engine's controls and the host's own).
#pragma once

#include "engine/content/field_codec.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace detail {

struct ColorBlockFields {
  static const FieldTable<ColorBlock>& table() {
    static const FieldTable<ColorBlock> t = [] {
      FieldTable<ColorBlock> f;
      f.field("normalColor", &ColorBlock::normalColor)
          .field("highlightedColor", &ColorBlock::highlightedColor)
          .field("pressedColor", &ColorBlock::pressedColor)
          .field("selectedColor", &ColorBlock::selectedColor)
          .field("disabledColor", &ColorBlock::disabledColor)
          .field("colorMultiplier", &ColorBlock::colorMultiplier)
          .field("fadeDuration", &ColorBlock::fadeDuration);
      return f;
    }();
    return t;
  }
};

}  // namespace detail

template <>
struct FieldCodec<ColorBlock> {
  static bool read(const Json& j, ColorBlock& out, ReadContext& ctx) {
    if (!j.is_object()) {
      ctx.error("expected an object of colours, " + detail::got(j));
      return false;
    }
    return detail::ColorBlockFields::table().read(j, out, ctx);
  }
  static Json write(const ColorBlock& v, WriteContext& ctx) {
    Json j = Json::object();
    detail::ColorBlockFields::table().write(v, j, ctx);
    return j;
  }
  static void copy(const ColorBlock& from, ColorBlock& to, CopyContext&) { to = from; }
};

}  // namespace engine
