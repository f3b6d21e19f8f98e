// Data for the offline build of animations: which clips make up each animator state. Nothing
// reads it while the game runs.
#pragma once

#include <string>
#include <vector>

#include "engine/content/asset.h"

namespace K4Engine::GpuAnimation {

class AnimatorBuildConfig final : public engine::Asset {
 public:
  struct ClipConfig {
    std::string stateName;
    std::vector<std::string> clipNames;
  };
  std::string type_name() const override { return "K4Engine.GpuAnimation.AnimatorBuildConfig"; }
  std::vector<ClipConfig> clipConfigs;
};

}  // namespace K4Engine::GpuAnimation
