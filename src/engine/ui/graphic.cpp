/*
 * Holds a drawable's colour and material, builds its mesh on demand and decides whether a hit is
 * let through. Setters store the value and at most mark the mesh dirty; mesh() does the work when
 * asked. It lets OnPopulateMesh fill the shared buffer, then passes that buffer through the active
 * modifiers in component order, so a later modifier sees the result of an earlier one. Raycast
 * does not touch the mesh and walks up the parents instead.
 */
#include "engine/ui/graphic.h"

#include "engine/base/color.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::set_color(Color color) {
  if (color == color_) return;
  color_ = color;
  SetVerticesDirty();
}

void Graphic::set_material(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  SetMaterialDirty();
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

Canvas* Graphic::canvas() const {
  for (const GameObject* go = &gameObject(); go; go = go->parent()) {
    if (auto* c = go->GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

Rect Graphic::GetPixelAdjustedRect() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect{};
}

const VertexHelper& Graphic::mesh() {
  const Rect r = GetPixelAdjustedRect();
  if (vertices_dirty_ || !(r == built_rect_)) {
    built_rect_ = r;
    // Cleared before the build, so a SetVerticesDirty call made while the mesh is being filled or
    // modified survives and the next mesh() call builds again.
    vertices_dirty_ = false;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    for (const auto& c : gameObject().components()) {
      if (c->destroy_pending()) continue;
      auto* modifier = dynamic_cast<IMeshModifier*>(c.get());
      auto* behaviour = dynamic_cast<Behaviour*>(c.get());
      if (modifier && (!behaviour || behaviour->isActiveAndEnabled())) modifier->ModifyMesh(mesh_);
    }
  }
  return mesh_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = to_color32(color_);
  const UIVertex quad[4] = {
      {{r.xMin(), r.yMin(), 0}, c, {0, 0}},
      {{r.xMin(), r.yMax(), 0}, c, {0, 1}},
      {{r.xMax(), r.yMax(), 0}, c, {1, 1}},
      {{r.xMax(), r.yMin(), 0}, c, {1, 0}},
  };
  vh.AddUIVertexQuad(quad);
}

bool Graphic::Raycast(Vector2 screenPoint, const UICamera* eventCamera) {
  for (const GameObject* go = &gameObject(); go; go = go->parent()) {
    bool stop = false;
    for (const auto& c : go->components()) {
      if (c->destroy_pending()) continue;
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled() && canvas->overrideSorting) {
        // The walk stops only after the remaining components of this object were asked, so filters
        // beside such a canvas still count while those on its parents do not.
        stop = true;
      }
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
      if (!filter) continue;
      auto* behaviour = dynamic_cast<Behaviour*>(c.get());
      if (behaviour && !behaviour->enabled()) continue;
      if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
    if (stop) break;
  }
  return true;
}

}  // namespace engine
