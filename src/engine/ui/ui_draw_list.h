// The UI's graphics in drawing order: root canvases (and nested canvases that override sorting)
// by sortingOrder, ties in hierarchy order, each walked depth first in sibling order, inactive
// subtrees and disabled graphics left out. Each graphic carries the clip rectangle of the
// RectMask2D / Mask components above it. The compositor draws the list front to back's reverse;
// the event system hit-tests it from the end (the top) down. Building the list also writes each
// RectTransform's layout into its fields (RectTransform::SyncLayout), top down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class Canvas;
class Graphic;
class Runtime;

struct UIDrawItem {
  Graphic* graphic;
  Canvas* canvas;  // the canvas whose drawing group holds the graphic
  Rect clip;       // screen pixels; meaningful when `clipped`
  bool clipped;
};

class UIDrawList {
 public:
  // Allocates nothing once its lists have grown to the scene's size.
  void collect(Runtime& runtime);
  const std::vector<UIDrawItem>& items() const { return items_; }

 private:
  struct Walker;
  struct Group {
    Canvas* canvas;
    int32_t order;
  };
  struct Staged {
    UIDrawItem item;
    size_t group;
    size_t seq;  // the order it was met in, for a sort that keeps ties in place without a buffer
  };
  std::vector<UIDrawItem> items_;
  std::vector<Group> groups_;  // collect's, kept for their capacity
  std::vector<Staged> staged_;
};

}  // namespace engine
