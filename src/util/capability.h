// A frame-rate overlay: counts frames and, every m_Interval real seconds, works out the rate.
// The label's text is kept in labelText(); drawing it waits for the UI's text labels.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

class Capability : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "Capability";
  std::string type_name() const override { return kTypeName; }

  // How the label is drawn.
  struct FontStyle {
    bool background = true;
    engine::Color textColor{};
    int fontSize = 0;
  };
  // Where the label is drawn: (5, 5), 100 x 200.
  static constexpr engine::Rect kLabelRect{5, 5, 100, 200};

  float m_Interval = 1;  // seconds of real time between measurements
  double m_LastSyncTime = 0;
  int m_FrameCount = 0;
  float m_Fps = 0;
  FontStyle fontStyle;

  void Start() override;
  void Update() override;
  void OnGUI() override;

  // The label as last drawn: "FPS:" and the rate with two decimals.
  const std::string& labelText() const { return m_LabelText; }

 private:
  std::string m_LabelText;
};
