// Builds UI trees in code for tests: a screen of a chosen size, root canvases and rectangles
// placed by anchors, pivot, size and position.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/object/frontend.h"
#include "engine/object/runtime.h"
#include "engine/ui/rect_transform.h"

namespace kel::test {

// A frontend that only gives a screen size (engine tests need no drawing).
class FixedScreen : public engine::Frontend {
 public:
  explicit FixedScreen(engine::ScreenSize size) : size_(size) {}
  engine::ScreenSize screen_size() const override { return size_; }
  void set_size(engine::ScreenSize size) { size_ = size; }
  void poll_input(engine::Input&) override {}
  void present(engine::Runtime&) override {}

 private:
  engine::ScreenSize size_;
};

struct RectSpec {
  engine::Vector2 anchorMin{0.5f, 0.5f};
  engine::Vector2 anchorMax{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 sizeDelta{0, 0};
  engine::Vector2 position{0, 0};  // anchored position
};

// Stretched over the whole parent.
inline RectSpec fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
// Pinned by its lower-left corner at `position` from the parent's lower-left corner.
inline RectSpec at(engine::Vector2 position, engine::Vector2 size) { return {{0, 0}, {0, 0}, {0, 0}, size, position}; }

// A root object with a canvas (drawn in `sortingOrder`).
engine::RectTransform& make_canvas(engine::Runtime& runtime, const std::string& name = "Canvas", int sortingOrder = 0);
// A UI object under `parent`, placed by `layout`.
engine::RectTransform& make_rect(engine::Runtime& runtime, const std::string& name, engine::Transform& parent,
                                 const RectSpec& layout);

}  // namespace kel::test
