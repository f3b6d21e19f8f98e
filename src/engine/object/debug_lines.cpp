/*
 * Keeps one list of lines per runtime, as a subsystem made on first use, and thins it from a
 * callback registered for frame starts.
 */
#include "engine/object/debug_lines.h"

#include <algorithm>
#include <memory>

#include "engine/object/runtime.h"

namespace engine {

DebugLines& DebugLines::of(Runtime& runtime) {
  if (auto* found = runtime.find_subsystem<DebugLines>()) return *found;
  return runtime.add_subsystem(std::make_unique<DebugLines>(runtime));
}

DebugLines::DebugLines(Runtime& runtime) : runtime_(runtime) {
  runtime_.add_frame_start([this] { prune(); });
}

void DebugLines::Add(Vector3 start, Vector3 end, Color color, double duration) {
  const Time& t = runtime_.time();
  DebugLine line{start, end, color, t.time + duration, t.frameCount, duration > 0};
  lines_.push_back(line);
}

void DebugLines::prune() {
  const Time& t = runtime_.time();
  // A line added at time 2.0 for 0.5 s goes at the first prune at 2.5 or later; an untimed one
  // from frame 7 goes once the count reaches 8.
  std::erase_if(lines_, [&](const DebugLine& l) { return l.timed ? t.time >= l.until : l.frame < t.frameCount; });
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration) {
  if (Runtime* rt = Runtime::current()) DebugLines::of(*rt).Add(start, end, color, duration);
}

}  // namespace engine
