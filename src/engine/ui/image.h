// The UI image: a sprite (a whole texture or a rectangle of an atlas) drawn simple, sliced by its
// nine-slice borders, tiled, or filled (horizontally, vertically or radially by fillAmount), tinted
// by its colour, with an optional material. Without a sprite it is a plain coloured rectangle.
#pragma once

#include <memory>

#include "engine/content/asset.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic, public ICanvasRaycastFilter {
 public:
  enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // fillOrigin values by method: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial90
  // BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 Bottom 0, Left 1, Top 2, Right 3;
  // Radial360 Bottom 0, Right 1, Top 2, Left 3.
  std::string type_name() const override { return "Image"; }

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void set_sprite(std::shared_ptr<Sprite> sprite);
  // The sprite drawn instead of `sprite` while set (a swapped look).
  std::shared_ptr<Sprite> overrideSprite;

  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  bool fillClockwise = true;
  int32_t fillOrigin = 0;
  float pixelsPerUnitMultiplier = 1;
  // Hits need at least this alpha (0..1) in the sprite under the pointer; 0 hits the whole rect.
  float alphaHitTestMinimumThreshold = 0;

  const Sprite* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite_.get(); }
  bool hasBorder() const;
  // Sprite pixels per UI unit, with the multiplier.
  float pixelsPerUnit() const;
  // Sizes the rectangle to the sprite's size in UI units.
  void SetNativeSize();

  const Texture2D* mainTexture() const override;
  bool IsRaycastLocationValid(Vector2 screenPoint, const UICamera* eventCamera) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void simple(VertexHelper& vh, Rect r, Rect uv, Color32 c) const;
  void sliced(VertexHelper& vh, Rect r, Color32 c) const;
  void tiled(VertexHelper& vh, Rect r, Color32 c) const;
  void filled(VertexHelper& vh, Rect r, Rect uv, Color32 c) const;
  Rect drawing_rect() const;

  std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine
