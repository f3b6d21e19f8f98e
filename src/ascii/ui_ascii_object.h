// An ASCII picture inside a UI panel: one motion controller per motion name, each addressed by its
// name from the panel's script (play a clip, listen, loop, move). The same name may be loaded
// more than once; per-name operations act on the first controller of that name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ascii/ascii_renderer.h"

class UIASCIIObject : public ASCIIRenderer {
 public:
  static constexpr const char* kTypeName = "UIASCIIObject";
  std::string type_name() const override { return kTypeName; }

  std::vector<std::string> resName;  // motions loaded at creation
  bool loop = false;                 // the Loop of each controller loaded

  void Awake() override;
  void Update() override { Tick(); }
  void LateUpdate() override { Render(); }
  void OnDestroy() override;

  // A new controller for the motion `name` playing clip 0, Loop = loop, drawn above the others.
  std::shared_ptr<ASCIIMotionController> Load(std::string_view name);
  // Removes the last controller of that name (it is not disposed); nothing when none has it.
  void UnLoad(std::string_view name);

  void PlayWithName(std::string_view rName, std::string_view motionName);
  void AddEventListener(std::string_view rName, const ASCIIMotionController::EventListener& callback);
  void RemoveEventListener(std::string_view rName, const ASCIIMotionController::EventListener& callback);
  void AddMotionEndListener(std::string_view rName, const ASCIIMotionController::MotionEndListener& callback);
  void RemoveMotionEndListener(std::string_view rName, const ASCIIMotionController::MotionEndListener& callback);
  void SetLoop(std::string_view rName, bool loop);
  void ClearAllListeners(std::string_view rName);
  void SetX(std::string_view rName, int32_t x);
  void SetY(std::string_view rName, int32_t y);
  // 0 when no controller has that name.
  int32_t GetX(std::string_view rName) const;
  int32_t GetY(std::string_view rName) const;

 private:
  // The first controller of that name in list order; nullptr when none.
  ASCIIMotionController* Find(std::string_view rName) const;
};
