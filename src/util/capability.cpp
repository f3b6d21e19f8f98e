/*
 * Measures the rate in Update and draws the last measured value in OnGUI, so the label changes
 * once per interval.
 */
#include "util/capability.h"

#include <cstdio>

#include "engine/object/runtime.h"

void Capability::Start() {
  m_LastSyncTime = runtime().realtime_now();
  m_FrameCount = 0;
  fontStyle = engine::GUIStyle{engine::Color{1, 0, 0, 1}, 40, false};
}

void Capability::Update() {
  ++m_FrameCount;
  const double now = runtime().realtime_now();
  const double passed = now - m_LastSyncTime;
  // Dividing by the time really passed allows for a late frame: 60 frames over 1.2 seconds give
  // 50.
  if (passed > m_Interval) {
    m_Fps = static_cast<float>(m_FrameCount / passed);
    m_FrameCount = 0;
    m_LastSyncTime = now;
  }
}

void Capability::OnGUI() {
  char text[48];
  std::snprintf(text, sizeof text, "FPS:%.2f", static_cast<double>(m_Fps));
  m_LabelText = text;
  runtime().gui().Label(kLabelRect, m_LabelText, fontStyle);
}
