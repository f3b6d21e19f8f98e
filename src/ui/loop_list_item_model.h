// One row's data in the recycling list: a sprite and its text. The empty model (no sprite, no
// text) stands for "no data at this index".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/content/asset.h"

struct LoopListItemModel {
  std::shared_ptr<engine::Sprite> Icon;
  std::optional<std::string> Describe;

  bool empty() const { return !Icon && !Describe; }
};
