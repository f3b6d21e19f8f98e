// The host's one concrete stage: it has nothing of its own to set up or tear down, and never
// reports either as finished, so a load of it waits (one check a frame) for as long as it runs.
#pragma once

#include <string>

#include "stage/stage.h"

class DungeonStage : public Stage {
 public:
  static constexpr const char* kTypeName = "DungeonStage";
  std::string type_name() const override { return kTypeName; }

  void Init() override {}
  void UnInit() override {}
};
