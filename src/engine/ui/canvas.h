// Canvases: the roots of UI drawing. A root canvas sizes its RectTransform to the screen (in UI
// units, divided by its scale) and gives its subtree a drawing order (sortingOrder); a nested
// canvas draws inline with its parent unless it overrides the sorting.
#pragma once

#include "engine/base/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {

class RectTransform;
class Runtime;
class UICamera;

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
 public:
  ~Canvas() override;
  std::string type_name() const override { return "Canvas"; }

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Higher orders draw later (on top). Root canvases and overriding nested ones are sorted.
  int32_t sortingOrder = 0;
  bool overrideSorting = false;
  // The camera of a ScreenSpaceCamera canvas (none: the canvas maps straight to the screen).
  Ref<UICamera> worldCamera;
  // The scale of a root canvas without a CanvasScaler.
  float scaleFactor = 1;

  // True when no ancestor has a canvas.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Whether this canvas starts a drawing group of its own (a root, or one that overrides sorting).
  bool sorts() const { return overrideSorting || isRootCanvas(); }
  // The camera used to convert screen points for this canvas (nullptr for overlay).
  UICamera* eventCamera() const;

  // For an enabled root canvas: the size of its rectangle (screen size / scale), the rectangle's
  // centre on the screen, and the scale. False for nested or disabled canvases.
  bool rootLayout(Vector2& size, Vector2& center, float& scale) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  RectTransform* driven_ = nullptr;
};

// The screen's size in UI units (pixels of the half-block raster): columns x (rows * 2) of the
// runtime's frontend; 80 x 50 without a frontend.
Vector2 ui_screen_size(const Runtime& runtime);

}  // namespace engine
