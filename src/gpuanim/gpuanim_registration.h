// The GPU animation components data files can name: K4Engine.GpuAnimation.GpuAnimationController
// (its animation and mesh given as the baked .gpuanim.json and .mesh.json files of its bundle)
// and K4Engine.GpuAnimation.Baker.
#pragma once

#include <memory>

namespace engine {
class ComponentRegistry;
class TextAsset;
}  // namespace engine

namespace K4Engine::GpuAnimation {
class GpuAnimationController;
}

namespace kel::gpuanim {

// Gives the controller its animation (or mesh) read from a baked file, as a data file naming the
// file does (scripts do the same): a bad file leaves the field empty, with the reason in the log.
void set_animation_file(K4Engine::GpuAnimation::GpuAnimationController& controller,
                        std::shared_ptr<engine::TextAsset> file);
void set_mesh_file(K4Engine::GpuAnimation::GpuAnimationController& controller, std::shared_ptr<engine::TextAsset> file);

void register_gpuanim_components(engine::ComponentRegistry& registry);

}  // namespace kel::gpuanim
