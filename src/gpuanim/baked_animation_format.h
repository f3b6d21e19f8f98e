// The files of a baked animation (docs/asset-formats.md, "Baked animation"): NAME.gpuanim.json
// (the GpuAnimation: guid, bones with bind poses, clips with their first pixels, the texture's
// size), NAME.mesh.json (the skinned mesh) and NAME_matrices.bytes (the matrix texture's pixels,
// as the controller's m_TextureRawData). Readers check everything a file from outside could get
// wrong and say what; writers give what the readers take.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"
#include "gpuanim/gpu_animation.h"

namespace kel::gpuanim {

inline constexpr std::string_view kAnimationSuffix = ".gpuanim.json";
inline constexpr std::string_view kMeshSuffix = ".mesh.json";
inline constexpr std::string_view kMatricesSuffix = "_matrices.bytes";

std::string write_gpu_animation(const K4Engine::GpuAnimation::GpuAnimation& animation);
// nullptr with `error` set when the text is not such a file.
std::shared_ptr<K4Engine::GpuAnimation::GpuAnimation> read_gpu_animation(std::string_view text, std::string name,
                                                                         std::string* error);

std::string write_mesh(const engine::Mesh& mesh);
std::shared_ptr<engine::Mesh> read_mesh(std::string_view text, std::string name, std::string* error);

}  // namespace kel::gpuanim
