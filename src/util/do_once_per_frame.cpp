#include "util/do_once_per_frame.h"

#include "engine/object/runtime.h"

namespace {
// Before the first frame (or without an engine) the frame number is 0.
int64_t current_frame() {
  const engine::Runtime* rt = engine::Runtime::current();
  return rt ? rt->time().frameCount : 0;
}
}  // namespace

bool DoOncePerFrame::CanDo() const { return m_FrameCount != current_frame(); }

void DoOncePerFrame::MarkAsDid() { m_FrameCount = current_frame(); }
