// Drawing aids for debugging, on the engine's debug lines (shown by kel run --debug-lines). They
// take no part in the game flow.
#pragma once

#include "engine/base/math.h"

class DebugDrawHelper {
 public:
  // The triangle a, b, c as three debug lines (a-b, b-c, c-a) for this frame.
  static void DrawTriangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c,
                           engine::Color color = engine::Color{1, 1, 1, 1});
  // Kept for the scripts that call them; they draw nothing.
  static void DrawCircle(engine::Vector3 center, float radius, engine::Color color = engine::Color{1, 1, 1, 1});
  static void DrawBall(engine::Vector3 center, float radius, engine::Color color = engine::Color{1, 1, 1, 1});
};
