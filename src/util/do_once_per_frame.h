// A guard for work that should happen at most once per engine frame.
#pragma once

#include <cstdint>

class DoOncePerFrame {
 public:
  // False when MarkAsDid() was called during the current frame.
  bool CanDo() const;
  void MarkAsDid();

 private:
  int64_t m_FrameCount = -1;
};
