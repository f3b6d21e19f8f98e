// The frontend without a screen: it composes every frame into a CellBuffer that tests and
// screenshots read, and no input arrives except what is queued on it (an input script).
#pragma once

#include <cstdint>

#include "engine/object/frontend.h"
#include "frontend/cell_buffer.h"
#include "frontend/compositor.h"

namespace kel::frontend {

class HeadlessFrontend : public engine::Frontend {
 public:
  explicit HeadlessFrontend(engine::ScreenSize size = {80, 25}) : size_(size) {}

  engine::ScreenSize screen_size() const override { return size_; }
  // A resize, as a terminal window would have it; the next frame is composed at the new size.
  void set_screen_size(engine::ScreenSize size) { size_ = size; }
  void poll_input(engine::Input&) override {}
  void present(engine::Runtime& runtime) override;

  // The last frame presented (empty before the first).
  const CellBuffer& frame() const { return frame_; }
  int64_t frames_presented() const { return presented_; }

 private:
  engine::ScreenSize size_;
  Compositor compositor_;
  CellBuffer frame_;
  int64_t presented_ = 0;
};

}  // namespace kel::frontend
