/*
 * Makes the controller and the baker known to the component registry, so data files can name them
 * and set the controller's fields. The animation and mesh are given as text files, which the
 * setters parse at once into the objects the controller uses. The file is kept beside the result,
 * so reading the property gives back what was set.
 */
#include "gpuanim/gpuanim_registration.h"

#include "engine/base/logger.h"
#include "engine/content/component_registry.h"
#include "gpuanim/baked_animation_format.h"
#include "gpuanim/baker.h"
#include "gpuanim/gpu_animation_controller.h"

namespace kel::gpuanim {

namespace {

using K4Engine::GpuAnimation::GpuAnimationController;
using TextRef = std::shared_ptr<engine::TextAsset>;

// A baked file named by a data file: read when set; a bad one leaves the field empty, with the
// reason in the log (the controller then says it lacks the asset).
template <class T, class Read>
std::shared_ptr<T> read_baked(const TextRef& file, Read read, const char* what) {
  // An unset file is no error: it clears the field without a log entry.
  if (!file) return nullptr;
  std::string error;
  auto out = read(file->text(), file->name(), &error);
  if (!out)
    engine::log().error(std::string("GpuAnimationController: the ") + what + " '" + file->name() +
                        "' is not valid: " + error);
  return out;
}

}  // namespace

void set_animation_file(GpuAnimationController& c, std::shared_ptr<engine::TextAsset> file) {
  c.m_GpuAnimation = read_baked<K4Engine::GpuAnimation::GpuAnimation>(file, read_gpu_animation, "animation");
  // Moved only after the read above, which still needs the pointer. The file is kept even when
  // parsing failed, so the property still reports it.
  c.m_GpuAnimationFile = std::move(file);
}

void set_mesh_file(GpuAnimationController& c, std::shared_ptr<engine::TextAsset> file) {
  c.m_Mesh = read_baked<engine::Mesh>(file, read_mesh, "mesh");
  c.m_MeshFile = std::move(file);
}

void register_gpuanim_components(engine::ComponentRegistry& r) {
  // The first two go through getters and setters because their data type, a text file, differs
  // from the member's type; the others bind straight to their members.
  r.add<GpuAnimationController>(GpuAnimationController::kTypeName)
      .property<TextRef>(
          "m_GpuAnimation", [](const GpuAnimationController& c) { return c.m_GpuAnimationFile; },
          [](GpuAnimationController& c, TextRef file) { set_animation_file(c, std::move(file)); })
      .property<TextRef>(
          "m_Mesh", [](const GpuAnimationController& c) { return c.m_MeshFile; },
          [](GpuAnimationController& c, TextRef file) { set_mesh_file(c, std::move(file)); })
      .field("m_Mat", &GpuAnimationController::m_Mat)
      .field("m_TextureRawData", &GpuAnimationController::m_TextureRawData)
      .field("m_DefaultClipIndex", &GpuAnimationController::m_DefaultClipIndex);
  // Registered by type name alone, with no properties bound.
  r.add<K4Engine::GpuAnimation::Baker>(K4Engine::GpuAnimation::Baker::kTypeName);
}

}  // namespace kel::gpuanim
