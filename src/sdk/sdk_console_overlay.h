// The platform console on screen, for development runs: F12 shows and hides the newest lines of
// the console (SdkConsole: the log and UniversalSDK.LogScreen, secrets masked) over the lower
// half of the screen, drawn in the immediate-mode GUI pass. Lives on its own object, kept across
// scene loads; while it exists, the console listens to the log.
#pragma once

#include "engine/object/component.h"

namespace engine {
class Runtime;
}

namespace kel::sdk {

class SdkConsoleOverlay final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "kel.sdk.SdkConsoleOverlay";
  std::string type_name() const override { return kTypeName; }

  // Makes the overlay (hidden) on the object "SdkConsole".
  static SdkConsoleOverlay& Install(engine::Runtime& runtime);

  bool visible() const { return visible_; }
  void Awake() override;
  void Update() override;
  void OnGUI() override;
  void OnDestroy() override;

 private:
  bool visible_ = false;
};

}  // namespace kel::sdk
