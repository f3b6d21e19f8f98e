// A small baked animation made in code for the GPU-animation tests: a strip of quads skinned to a
// chain of bones, each clip's frames rotating and moving the bones differently, baked into the
// matrix texture by the same code the bake tool uses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/material.h"
#include "engine/render/mesh.h"
#include "gpuanim/gpu_animation.h"

namespace kel::test {

struct ClipSpec {
  std::string name;
  float length;
  float frameRate;
  engine::WrapMode wrapMode;
};

struct BakedAnimation {
  std::shared_ptr<K4Engine::GpuAnimation::GpuAnimation> animation;
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Material> material;
  std::shared_ptr<engine::TextAsset> raw;  // the matrix texture's bytes
};

// `bones` bones in a chain along x; the mesh a strip of one quad a bone, each vertex weighted
// between its bone and the next.
BakedAnimation make_baked_animation(const std::string& guid, const std::vector<ClipSpec>& clips, int bones = 3);

}  // namespace kel::test
