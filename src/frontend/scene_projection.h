// The scene camera's projection as a GPU takes it: the column-major object-to-clip matrix that
// puts an item where the CPU raster puts it (the same orthographic view, y up, a smaller z
// nearer, the camera's near and far planes mapped to the clip range).
#pragma once

#include <array>

#include "engine/render/scene_view.h"

namespace kel::frontend {

// `aspect` is the view's width over its height. False when the view has no depth range
// (far not beyond near): nothing is drawn then, as on the CPU.
bool scene_object_to_clip(const engine::SceneView& view, const engine::SceneDrawItem& item, float aspect,
                          std::array<float, 16>& out);

}  // namespace kel::frontend
