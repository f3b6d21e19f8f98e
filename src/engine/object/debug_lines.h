// Lines drawn for debugging (the engine's Debug.DrawLine): kept per engine instance for the frame
// they are drawn in, or for a given time, and drawn over the screen by the compositor when shown
// (kel run --debug-lines). Coordinates are UI world units: the screen's lower-left corner is the
// origin, y upwards, one unit the width of a cell (the space of a root canvas at scale 1).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class Runtime;

struct DebugLine {
  Vector3 start;
  Vector3 end;
  Color color;
  double until = 0;   // game time after which a timed line is gone
  int64_t frame = 0;  // the frame it was drawn in (lines of no duration last that frame)
  bool timed = false;
};

class DebugLines {
 public:
  // The instance of `runtime`, made on first use.
  static DebugLines& of(Runtime& runtime);

  explicit DebugLines(Runtime& runtime);
  void Add(Vector3 start, Vector3 end, Color color, double duration);
  // The lines to show now.
  const std::vector<DebugLine>& lines() const { return lines_; }
  // Whether frontends draw them (they are collected either way).
  bool shown() const { return shown_; }
  void set_shown(bool shown) { shown_ = shown; }

 private:
  void prune();
  Runtime& runtime_;
  std::vector<DebugLine> lines_;
  bool shown_ = false;
};

class Debug {
 public:
  // A line from `start` to `end` for this frame (duration 0) or for `duration` seconds of game
  // time, on the current engine instance; nothing without one.
  static void DrawLine(Vector3 start, Vector3 end, Color color = Color{1, 1, 1, 1}, float duration = 0);
};

}  // namespace engine
