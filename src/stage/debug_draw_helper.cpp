/*
 * Hands each triangle edge to the engine's debug lines, the last one closing back to the first
 * corner; circles and balls have empty bodies.
 */
#include "stage/debug_draw_helper.h"

#include "engine/object/debug_lines.h"

void DebugDrawHelper::DrawTriangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Color color) {
  engine::Debug::DrawLine(a, b, color);
  engine::Debug::DrawLine(b, c, color);
  engine::Debug::DrawLine(c, a, color);
}

void DebugDrawHelper::DrawCircle(engine::Vector3, float, engine::Color) {}

void DebugDrawHelper::DrawBall(engine::Vector3, float, engine::Color) {}
