/*
 * Works out the rectangle and scale of a root canvas, and lets one canvas at a time claim a
 * RectTransform. Awake makes the claim, and OnDestroy or the destructor gives it back. rootLayout
 * measures the screen, then takes the scale from an enabled CanvasScaler or else from the canvas
 * itself.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"

namespace engine {

Vector2 ui_screen_size(const Runtime& runtime) {
  ScreenSize size;
  if (const Frontend* f = runtime.frontend()) size = f->screen_size();
  // The floor of one column and one row keeps later divisions and logarithms off zero: 0 x 0 cells
  // give 1 x 2 units.
  return {static_cast<float>(std::max(1, size.columns)), static_cast<float>(std::max(1, size.rows) * 2)};
}

float CanvasScaler::scale_for(Vector2 screen) const {
  float scale = scaleFactor;
  if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending the logarithms averages ratios: a 160 x 50 screen against 80 x 50 has w = 1 and h =
    // 0, so a match of 0.5 gives 2^0.5, about 1.41.
    scale = std::exp2(w + (h - w) * m);
  }
  return std::isfinite(scale) && scale > 1e-4f ? scale : 1.0f;
}

Canvas::~Canvas() {
  if (driven_ && driven_->driving_canvas_ == this) driven_->driving_canvas_ = nullptr;
}

void Canvas::Awake() {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (!rt) {
    log().warning("Canvas on '" + gameObject().name() + "' needs a RectTransform; it draws nothing");
    return;
  }
  driven_ = rt;
  // The first canvas to claim the rectangle keeps it; the same comparison at teardown stops a
  // later one from clearing that claim.
  if (!rt->driving_canvas_) rt->driving_canvas_ = this;
}

void Canvas::OnDestroy() {
  if (driven_ && driven_->driving_canvas_ == this) driven_->driving_canvas_ = nullptr;
  driven_ = nullptr;
}

bool Canvas::isRootCanvas() const {
  for (const GameObject* go = gameObject().parent(); go; go = go->parent()) {
    // Disabled ancestors are passed over, so a canvas below one can still be the root.
    if (auto* c = go->GetComponent<Canvas>(); c && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const GameObject* go = gameObject().parent(); go; go = go->parent()) {
    if (auto* c = go->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

UICamera* Canvas::eventCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  return worldCamera.get();
}

bool Canvas::rootLayout(Vector2& size, Vector2& center, float& scale) const {
  if (!enabled() || renderMode == RenderMode::WorldSpace || !isRootCanvas()) return false;
  const Vector2 screen = ui_screen_size(gameObject().runtime());
  const auto* scaler = GetComponent<CanvasScaler>();
  scale = scaler && scaler->enabled() ? scaler->scale_for(screen) : (scaleFactor > 1e-4f ? scaleFactor : 1.0f);
  // The size is in scaled units but the centre stays in screen units: 80 x 50 at scale 4 gives a
  // size of 20 x 12.5 around (40, 25).
  size = {screen.x / scale, screen.y / scale};
  center = {screen.x / 2, screen.y / 2};
  return true;
}

}  // namespace engine
