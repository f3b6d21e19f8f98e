// An ASCIIScene's "obstacle" and "ids" as scripts see them: host arrays over the scene's own data,
// so a script that marks a cell blocked changes the scene, and AStar.Init reads what it wrote.
// Each view keeps its scene alive and checks its index at every access (a column may have been
// replaced meanwhile).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "ascii/ascii_scene.h"

namespace kel::bindings {

// scene.obstacle: the columns, indexed [column][row] from 0.
struct SceneObstacle {
  std::shared_ptr<ASCIIScene> scene;
  std::vector<std::vector<int32_t>>& columns() const;  // throws when the scene's map was removed
};
// scene.obstacle[column]: one column's cells.
struct SceneObstacleColumn {
  std::shared_ptr<ASCIIScene> scene;
  size_t column = 0;
  std::vector<int32_t>& cells() const;  // throws when the column is gone
};
// scene.ids: the cells with content.
struct SceneCells {
  std::shared_ptr<ASCIIScene> scene;
  std::vector<GridInfo>& items() const;  // throws when the scene's cells were removed
};
// scene.ids[i]: one of them, its fields written through to the scene.
struct SceneCell {
  std::shared_ptr<ASCIIScene> scene;
  size_t index = 0;
  GridInfo& item() const;  // throws when the cell is gone
};

}  // namespace kel::bindings
