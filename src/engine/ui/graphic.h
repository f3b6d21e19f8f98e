// The base of everything the UI draws: a colour, a material, a mesh built in the rectangle's
// local space (rebuilt when marked dirty or when the rectangle changes), optional mesh modifiers
// on the same object, and the hit test the event system asks ("raycast target").
#pragma once

#include <memory>

#include "engine/base/math.h"
#include "engine/object/component.h"
#include "engine/ui/vertex_helper.h"

namespace engine {

class Canvas;
class Material;
class RectTransform;
class Texture2D;
class UICamera;

// A component that rewrites the mesh of the graphic on its object after the graphic built it.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// A component (the graphic itself, or one on it or on a parent) that can refuse a hit.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const UICamera* eventCamera) = 0;
};

class Graphic : public Behaviour {
 public:
  std::string type_name() const override { return "Graphic"; }

  Color color() const { return color_; }
  void set_color(Color color);
  // Whether the event system may hit this graphic.
  bool raycastTarget = true;
  // The material drawn with; nullptr draws with the default.
  const std::shared_ptr<Material>& material() const { return material_; }
  void set_material(std::shared_ptr<Material> material);
  // The texture the mesh's UVs refer to; nullptr draws the vertex colours alone.
  virtual const Texture2D* mainTexture() const { return nullptr; }

  // The canvas renderer's tint, multiplied into everything drawn: selectables tint their target
  // graphic by state, toggles fade their check mark with its alpha.
  Color canvasColor() const { return canvas_color_; }
  void set_canvasColor(Color color) { canvas_color_ = color; }
  float canvasAlpha() const { return canvas_color_.a; }
  void set_canvasAlpha(float alpha) { canvas_color_.a = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha; }
  // The cell raster has no fades: these take effect at once.
  void CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) { set_canvasAlpha(alpha); }
  void CrossFadeColor(Color color, float /*duration*/, bool /*ignoreTimeScale*/, bool useAlpha) {
    canvas_color_ = {color.r, color.g, color.b, useAlpha ? color.a : canvas_color_.a};
  }

  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above this object; nullptr when none.
  Canvas* canvas() const;

  // Asks for the mesh to be built again before it is next drawn or read. Graphics that keep an
  // invariant of their own with each rebuild (a shaped image that needs a sliced type) extend it.
  virtual void SetVerticesDirty() { vertices_dirty_ = true; }
  void SetMaterialDirty() {}
  void SetAllDirty() { SetVerticesDirty(); }
  bool verticesDirty() const { return vertices_dirty_; }
  // The mesh, rebuilt first when dirty or when the rectangle changed since the last build.
  const VertexHelper& mesh();
  // The rectangle the mesh is built in (the transform's rect; the raster needs no snapping).
  Rect GetPixelAdjustedRect() const;

  // Whether a screen point inside the rectangle really hits: every raycast filter on this object
  // and on its parents (up to a canvas that overrides sorting) must accept it.
  virtual bool Raycast(Vector2 screenPoint, const UICamera* eventCamera);

  void OnEnable() override { SetAllDirty(); }

 protected:
  // Fills the mesh; the default is one quad over the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);

 private:
  Color color_{1, 1, 1, 1};
  std::shared_ptr<Material> material_;
  Color canvas_color_{1, 1, 1, 1};
  bool vertices_dirty_ = true;
  Rect built_rect_{};
  VertexHelper mesh_;
};

}  // namespace engine
