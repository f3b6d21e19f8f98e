// Mirrored art from a half-size sprite: a mesh modifier on an image that squeezes the image's
// mesh into the lower-left half (or quarter) of its rectangle and appends the mirrored copy
// (copies). A sliced image keeps its borders; a tiled one shows every other tile mirrored; a
// filled one is drawn unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Tolvo::UI {

class MirrorImage : public engine::Behaviour, public engine::IMeshModifier {
 public:
  enum class MirrorType : int32_t { Horizontal = 0, Vertical = 1, Quarter = 2 };
  static constexpr const char* kTypeName = "Tolvo.UI.MirrorImage";
  std::string type_name() const override { return kTypeName; }

  MirrorType m_MirrorType = MirrorType::Horizontal;

  MirrorType mirrorType() const { return m_MirrorType; }
  // A new value marks the graphic's vertices dirty.
  void set_mirrorType(MirrorType type);
  // Sizes the rectangle to the sprite doubled along the mirrored axes (pinned by its lower
  // anchor); nothing without an image and a sprite.
  void SetNativeSize();

  void ModifyMesh(engine::VertexHelper& vh) override;
  void OnEnable() override { dirty_graphic(); }
  void OnDisable() override { dirty_graphic(); }

 private:
  engine::RectTransform* rect_transform();
  void dirty_graphic() const;
  void mirror_simple(std::vector<engine::UIVertex>& verts, engine::Rect rect) const;
  void mirror_sliced(std::vector<engine::UIVertex>& verts, engine::Rect rect, const engine::Image& image) const;
  void mirror_tiled(std::vector<engine::UIVertex>& verts, engine::Rect rect, const engine::Image& image) const;
  // Appends the mirrored copies of the vertices in `verts` (two or four times as many then).
  void append_mirrored(std::vector<engine::UIVertex>& verts, engine::Rect rect) const;

  engine::RectTransform* m_RectTransform = nullptr;
};

}  // namespace Tolvo::UI
