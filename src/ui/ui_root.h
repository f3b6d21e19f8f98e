// The UI root: the five drawing layers panels are placed on, the camera that draws the UI and the
// UI's event system. Every field is set in the root's template (the built-in resource "UIRoot");
// code only reads them. The layers' drawing order comes with the template; within a layer the
// last child is drawn on top.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"

namespace K4Engine {

class UIRoot : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "K4Engine.UIRoot";
  std::string type_name() const override { return kTypeName; }

  engine::Ref<engine::RectTransform> NormalCanvas;
  engine::Ref<engine::RectTransform> ModalCanvas;
  engine::Ref<engine::RectTransform> TipsCanvas;
  engine::Ref<engine::RectTransform> SystemCanvas;
  engine::Ref<engine::RectTransform> LoadingCanvas;
  engine::Ref<engine::UICamera> UICamera;
  engine::Ref<engine::EventSystem> EventSystem;
};

}  // namespace K4Engine
