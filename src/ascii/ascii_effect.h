// A short one-shot ASCII animation on the UI (the tap effect is one): one controller per motion
// name, clip 0 played from the start each time the effect is shown; when a clip ends the effect
// goes back to ASCIIEffectManager's pool.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ascii/ascii_renderer.h"

class ASCIIEffect : public ASCIIRenderer {
 public:
  static constexpr const char* kTypeName = "ASCIIEffect";
  std::string type_name() const override { return kTypeName; }

  std::vector<std::string> resName;  // the motions it plays, one controller each

  void Awake() override;
  void OnEnable() override;
  void Update() override { Tick(); }
  void LateUpdate() override { Render(); }
  void OnDestroy() override;

  // A new controller for the motion `name` playing clip 0 once, drawn above the others.
  std::shared_ptr<ASCIIMotionController> Load(std::string_view name);

 private:
  // Any controller's clip ended: back to the pool.
  void OnMotionEnd();
};
