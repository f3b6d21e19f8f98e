// A frame-rate overlay: counts frames and, every m_Interval real seconds, works out the rate.
// It draws "FPS:" and the rate in a red label in the immediate-mode GUI pass.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/object/component.h"
#include "engine/object/immediate_gui.h"

class Capability : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "Capability";
  std::string type_name() const override { return kTypeName; }

  // Where the label is drawn: (5, 5), 100 x 200.
  static constexpr engine::Rect kLabelRect{5, 5, 100, 200};

  float m_Interval = 1;  // seconds of real time between measurements
  double m_LastSyncTime = 0;
  int m_FrameCount = 0;
  float m_Fps = 0;
  engine::GUIStyle fontStyle;

  void Start() override;
  void Update() override;
  void OnGUI() override;

  // The label as last drawn: "FPS:" and the rate with two decimals.
  const std::string& labelText() const { return m_LabelText; }

 private:
  std::string m_LabelText;
};
