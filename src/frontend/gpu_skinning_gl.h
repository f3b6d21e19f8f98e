// The skinning shader ("GPUSkinning/Unlit" in the shader registry, gpu_skinning_shader.h) as an
// OpenGL 3.3 core program: the vertex stage reads a bone's three matrix rows from the half-float
// matrix texture at the pixels the shader values name, exactly as GpuSkinningReference does on
// the CPU, and moves the vertex by the weighted bones. skin() runs it with transform feedback and reads the moved
// positions back, so the two paths can be compared; draw() puts a scene mesh on the screen with it. The fragment stage
// is unlit (colour times "_MainTex"), cutting out what is less than half opaque.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/gpu_skinning_reference.h"
#include "engine/render/gpu_skinning_shader.h"
#include "engine/render/mesh.h"
#include "engine/render/scene_view.h"

namespace engine {
class Texture2D;
}

namespace kel::frontend {

class GpuSkinningGl {
 public:
  using GlLookup = void* (*)(const char*);
  // Compiles and links `shader`'s GLSL in the current context, its functions found with
  // `lookup`; the shader keeps the skinning shader's inputs and its "skinned" output. Throws
  // std::runtime_error naming a missing function, a shader without GLSL, or quoting the
  // compiler's log.
  explicit GpuSkinningGl(GlLookup lookup, const engine::Shader& shader = engine::gpu_skinning_shader());
  ~GpuSkinningGl();
  GpuSkinningGl(const GpuSkinningGl&) = delete;
  GpuSkinningGl& operator=(const GpuSkinningGl&) = delete;

  // Makes `matrices` (RGBAHalf) the matrix texture: RGBA16F, nearest, one level. False with
  // `error` set for another format or an empty texture.
  bool upload(const engine::Texture2D& matrices, std::string& error);
  // The mesh's positions moved by the shader for `frame` (its texture the uploaded one; only its
  // numbers are read), read back through transform feedback. Empty with `error` set when the
  // mesh has no bone weights or nothing was uploaded.
  std::vector<engine::Vector3> skin(const engine::Mesh& mesh, const engine::SkinningFrame& frame, std::string& error);

  // Draws one scene item into the bound framebuffer with the program, placed by `object_to_clip`
  // (column-major): skinned when its material has the skinning shader and its matrix texture
  // can be read, else in its bind pose, as the CPU reference draws it. Its textures are uploaded
  // once and kept while later frames draw them. False when the item has no triangles.
  bool draw(const engine::SceneDrawItem& item, const float object_to_clip[16]);
  // Ends a frame of draws: textures no draw used since the last call are released.
  void end_frame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kel::frontend
