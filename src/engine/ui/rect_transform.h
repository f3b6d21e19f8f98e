// The transform of UI objects: a rectangle placed in its parent's rectangle by anchors, a pivot,
// an anchored position and a size delta. Units are UI units: a character cell is 1 wide, 2 tall;
// y grows upwards, as on the screen's pixel raster.
//
// The anchored position is the source of truth, so a child keeps its place relative to its
// anchors when the parent is resized; a direct write to localPosition (or a world position) is
// noticed and turned into the matching anchored position the next time either is used.
#pragma once

#include <array>

#include "engine/base/affine2d.h"
#include "engine/object/game_object.h"

namespace engine {

class Canvas;

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  std::string type_name() const override { return "RectTransform"; }

  // Fractions of the parent's rectangle; min == max pins a corner, min != max stretches.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // The rectangle's size minus the span between its anchors.
  Vector2 sizeDelta{100, 100};
  // The point of the rectangle (0..1 of its size) that sits at the anchored position and that
  // rotation and scale turn around.
  Vector2 pivot{0.5f, 0.5f};

  // The pivot's position relative to the anchors' reference point.
  Vector2 anchoredPosition() const;
  void set_anchoredPosition(Vector2 position);
  Vector3 anchoredPosition3D() const;
  void set_anchoredPosition3D(Vector3 position);
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 offsetMin() const;
  void set_offsetMin(Vector2 offset);
  Vector2 offsetMax() const;
  void set_offsetMax(Vector2 offset);

  // The rectangle in its own local space, relative to the pivot.
  Rect rect() const;
  // Makes the rectangle `size` long on `axis`, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rectangle to one edge of the parent, `inset` from it, `size` long.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The local position the layout gives (anchors' reference point + anchored position).
  Vector3 layoutLocalPosition() const;
  // Local space -> screen pixels (parents applied, rotation and scale included).
  Affine2D localToWorld() const;
  Affine2D worldToLocal() const { return localToWorld().inverse(); }
  // Corners in local / world space: lower left, upper left, upper right, lower right.
  std::array<Vector2, 4> GetLocalCorners() const;
  std::array<Vector2, 4> GetWorldCorners() const;
  // The smallest axis-aligned screen rectangle holding the world corners.
  Rect worldBounds() const;

  // Writes the layout into localPosition/localScale (and a root canvas's size) so that plain
  // reads of those fields match what is drawn. The UI walk calls it every frame, top down.
  void SyncLayout();

  // The canvas that drives this rectangle (a root canvas sizes it to the screen); set by Canvas.
  Canvas* drivingCanvas() const { return driving_canvas_; }

 private:
  friend class Canvas;
  struct Driven {
    Vector2 size, position, scale;
  };
  const RectTransform* parent_rect() const;
  // The parent's rectangle in the parent's local space (zero at the origin without one).
  Rect parent_rect_local() const;
  Vector2 anchor_reference() const;
  Vector2 effective_anchored_position() const;
  bool driven(Driven& out) const;

  Vector2 anchored_{0, 0};
  Vector2 written_{0, 0};  // localPosition as the layout last wrote it
  Canvas* driving_canvas_ = nullptr;
};

// The transform of `transform` to screen pixels for any transform (a plain parent chain composes
// position, z rotation and scale).
Affine2D local_to_world(const Transform& transform);

}  // namespace engine
