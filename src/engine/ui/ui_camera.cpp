/*
 * Reports the whole UI screen, starting at the origin, as the camera's area.
 */
#include "engine/ui/ui_camera.h"

#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

Rect UICamera::pixelRect() const {
  const Vector2 s = ui_screen_size(gameObject().runtime());
  return {0, 0, s.x, s.y};
}

}  // namespace engine
