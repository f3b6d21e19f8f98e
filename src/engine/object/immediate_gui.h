// The immediate-mode GUI: behaviours draw labels during the GUI pass (OnGUI), and the
// compositor shows them above the UI tree that frame. Positions are screen pixels of the
// half-block raster, top-left origin: a cell is 1 pixel wide and 2 tall, so (5, 5) is column 5,
// row 2. One glyph per cell; the font size is kept for frontends that can scale text.
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {

struct GUIStyle {
  Color textColor{1, 1, 1, 1};
  int fontSize = 0;
  bool background = false;  // a black box behind the text
};

struct GUILabel {
  Rect rect;
  std::string text;  // UTF-8
  GUIStyle style;
};

class ImmediateGui {
 public:
  // The labels of the GUI pass now running (or of the last one, once it is over).
  void Label(const Rect& rect, std::string text, const GUIStyle& style = {});
  const std::vector<GUILabel>& labels() const { return labels_; }
  // Called by the Runtime right before the GUI pass.
  void begin_pass() { labels_.clear(); }

 private:
  std::vector<GUILabel> labels_;
};

}  // namespace engine
