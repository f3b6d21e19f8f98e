// The scene's camera: orthographic, looking down +z from its object's position, so a smaller z
// is nearer. orthographicSize is half the height of the view in world units; the width follows
// the screen's shape. The active camera of least depth shows the scene meshes, under the UI.
#pragma once

#include <string>

#include "engine/object/component.h"

namespace engine {

class Camera final : public Behaviour {
 public:
  std::string type_name() const override { return "Camera"; }
  float orthographicSize = 5;
  float nearClipPlane = -1000;  // view depths outside [near, far] are not drawn
  float farClipPlane = 1000;
  float depth = 0;
};

}  // namespace engine
