// The GPU animation components data files can name: K4Engine.GpuAnimation.GpuAnimationController
// (its animation and mesh given as the baked .gpuanim.json and .mesh.json files of its bundle)
// and K4Engine.GpuAnimation.Baker.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::gpuanim {

void register_gpuanim_components(engine::ComponentRegistry& registry);

}  // namespace kel::gpuanim
